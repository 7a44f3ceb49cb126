/*
 * Drives a small world one tick at a time and checks what the tick leaves in entities, queues and
 * returned events. Most tests follow one path: build a map, place entities, write their fields
 * directly, step, then compare exact tick counts or positions. Tests that need one stage alone
 * replace entries of `w->rules` with stubs or recorders, so the rest of the tick still runs around
 * them. Death tests call `on_death` themselves and step afterwards only to see removal or respawn.
 * Separation tests skip the tick and run the pass directly, at the end against a plain pair search
 * used as a reference. One tick is 0.05 s, which the expected numbers build on.
 */
#include "game/sim/world_step.hpp"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <map>
#include <string>

#include "game/sim/death.hpp"
#include "game/sim/separation.hpp"
#include "game/sim/sim_const.hpp"
#include "step_fixture.hpp"

namespace simtest {
namespace {

using sim::Entity;

class WorldStepTest : public StepWorld {};

// The boss is placed while the world is being built, before there is a step to return events from,
// so its "spawn" has to wait in a queue. The first step must put it at the front, and the second
// must return nothing, which shows that the queue is emptied and not replayed.
TEST_F(WorldStepTest, QueuedSpawnEventsLeadTheFirstStep) {
    Dictionary map = open_map(30, 30);
    map.set("boss", Dictionary{{"type", "orc-warlord"}, {"x", 15.0}, {"y", 15.0}});
    make(map);
    sim::EventList ev = w->step();
    ASSERT_FALSE(ev.empty());
    EXPECT_EQ(ev[0].get_string("t"), "spawn");
    EXPECT_EQ(ev[0].get_int("alvo"), 1);
    EXPECT_TRUE(w->step().empty());
}

TEST_F(WorldStepTest, PlayerWithoutCommandKeepsFacingAndSeq) {
    make(open_map(30, 30));
    Entity* p = w->add_player({10.0f, 10.0f});
    sim::Cmd c = sim::make_cmd(7, {1.0f, 0.0f}, false, 0, 0, {}, {12.0f, 3.0f});
    w->step({{p->id, c}});
    EXPECT_EQ(p->last_seq, 7);
    EXPECT_EQ(p->facing, Vector2(1.0f, 0.0f));
    EXPECT_EQ(p->aim_pt, Vector2(12.0f, 3.0f));
    // One tick of walking covers 4.0 tiles/s x 0.05 s = 0.2 tiles, so x ends at 10.2.
    EXPECT_NEAR(p->pos.x, 10.0f + 4.0f * 0.05f, 1e-5);
    w->step();
    EXPECT_EQ(p->last_seq, 7);
    EXPECT_EQ(p->facing, Vector2(1.0f, 0.0f));
    // Facing and sequence number survive a tick without a command, but the aim point does not: it
    // goes back to the zero vector, so a stale target is not carried into later ticks.
    EXPECT_EQ(p->aim_pt, Vector2());
}

// Each row gives the distance covered in one tick by a single command. The command's direction has
// length 2 but still counts as one step of 0.2, so length buys no speed. In the "extra moves" row,
// (1, 0) and (3, 0) each add one more step and (0.0005, 0) is too short to count, which makes 3 x
// 0.2 = 0.6.
TEST_F(WorldStepTest, PlayerWalking) {
    struct Case {
        const char* name;
        double slow_pct;
        int64_t dash_tk;
        std::vector<Vector2> extra;
        float dx;
    };
    const float step = 4.0f * 0.05f;
    const Case cases[] = {
        {"plain", 0.0, 0, {}, step},
        {"slowed by half", 50.0, 0, {}, step * 0.5f},
        {"extra moves", 0.0, 0, {{1.0f, 0.0f}, {3.0f, 0.0f}, {0.0005f, 0.0f}}, step * 3.0f},
        {"dashing: no walking", 0.0, 5, {{1.0f, 0.0f}}, 0.0f},
    };
    for (const Case& c : cases) {
        make(open_map(30, 30));
        // With the dash step stubbed out, the dashing player has no source of movement left, so
        // the expected 0 proves that both the main move and the extra ones are skipped during a
        // dash.
        w->rules.dash_step = [](sim::WorldSim&, Entity&, sim::EventList&) {};
        Entity* p = w->add_player({10.0f, 10.0f});
        p->slow_pct = c.slow_pct;
        p->dash_tk = c.dash_tk;
        p->stats_dirty = false;
        sim::Cmd cmd = sim::make_cmd(1, {2.0f, 0.0f});
        cmd.move_extra = c.extra;
        // No entity has id 999. A command for an unknown id must be passed over without disturbing
        // the player's own.
        w->step({{p->id, cmd}, {999, sim::make_cmd(5, {1.0f, 0.0f})}});
        EXPECT_NEAR(p->pos.x - 10.0f, c.dx, 1e-5) << c.name;
    }
}

TEST_F(WorldStepTest, TimersAndCharges) {
    make(open_map(30, 30));
    Entity* p = w->add_player({10.0f, 10.0f});
    p->atk_cd_tk = 3;
    p->skill_cd_tk = {9, 2, 0, 1, 1, 1, 1};
    p->potion_cd_tk = 1;
    p->guard_tk = 2;
    p->resolved[3] = sim::make_spell_rec(Dictionary{{"charge_cd", 2.0}});
    // The three numbers are charges held, the most that can be held, and ticks until the next one.
    // Here the timer runs out in this tick, so 1 becomes 2, and because 2 is still below 3 the
    // timer is armed again with the slot's own 2.0 s, which is 40 ticks.
    p->charges.get_or_add(3, sim::ChargeState{1, 3, 1});
    p->charges.get_or_add(4, sim::ChargeState{0, 2, 1});  // no definition: 6 s
    p->charges.get_or_add(5, sim::ChargeState{2, 2, 0});  // full
    w->step();
    EXPECT_EQ(p->atk_cd_tk, 2);
    // Slot 0 keeps its 9 because the countdown leaves that entry alone. The others lose one tick
    // and stop at zero: 2 becomes 1, 1 becomes 0, and 0 stays 0.
    EXPECT_EQ(p->skill_cd_tk, (std::array<int64_t, 7>{9, 1, 0, 0, 0, 0, 0}));
    EXPECT_EQ(p->potion_cd_tk, 0);
    EXPECT_EQ(p->guard_tk, 1);
    EXPECT_EQ(*p->charges.find(3), (sim::ChargeState{2, 3, sim::tk(2.0)}));
    EXPECT_EQ(*p->charges.find(4), (sim::ChargeState{1, 2, sim::tk(6.0)}));
    // A full slot must not start a timer, otherwise it would go on to gain a third charge out of
    // two.
    EXPECT_EQ(*p->charges.find(5), (sim::ChargeState{2, 2, 0}));
}

// Checks which entities reach the status hook by recording their ids. Each `add` changes one field
// from its default, so a row that fails points to the single condition behind it. The lists are
// compared whole, so the order of visits, which is the order of creation, is checked too.
TEST_F(WorldStepTest, StatusStageVisitsOnlyWhatNeedsIt) {
    make(open_map(30, 30));
    std::vector<int64_t> seen;
    w->rules.status_update = [&](sim::WorldSim&, Entity& e, sim::EventList&) {
        seen.push_back(e.id);
    };
    std::vector<int64_t> expect;
    auto add = [&](void (*set)(Entity&), bool visited) {
        // The x position grows with the entity count, which puts the monsters one tile apart. The
        // reference stays usable while more monsters are added, because the world's list holds
        // pointers to entities.
        Entity& m = monster("orc", {5.0f + static_cast<float>(w->entities.size()), 25.0f});
        set(m);
        if (visited) expect.push_back(m.id);
    };
    add([](Entity&) {}, false);
    add([](Entity& m) { m.status.push_back(Dictionary{{"t", "dot"}}); }, true);
    add([](Entity& m) { m.invuln_tk = 1; }, true);
    add([](Entity& m) { m.shield_tk = 1; }, true);
    add([](Entity& m) { m.slow_pct = 10.0; }, true);
    add([](Entity& m) { m.inc_taken = -5.0; }, true);
    add([](Entity& m) { m.dealt_mult = 0.8; }, true);
    add([](Entity& m) { m.res_mod = 3.0; }, true);
    add([](Entity& m) { m.slow_tk = 9; }, false);  // the monster stage counts it
    add(
        [](Entity& m) {
            m.alive = false;
            m.fear_tk = 4;
        },
        false);
    w->step();
    EXPECT_EQ(seen, expect);
}

// The same walking command is sent in every tick, dead or alive. While the player is dead its
// sequence number must stay at 0, so the command is not even acknowledged.
TEST_F(WorldStepTest, DeadPlayerIgnoresCommandsAndRespawnsAfterTheDelay) {
    make(open_map(30, 30));
    Entity* p = w->add_player({10.0f, 10.0f});
    p->hp_max = p->hp = 100.0;
    p->mana_max = 50.0;
    p->mana = 3.0;
    p->checkpoint = {5.0f, 5.0f};
    w->step();
    int64_t died = w->tick;
    sim::EventList ev;
    p->hp = 0.0;
    w->on_death(*p, ev);
    ASSERT_EQ(of_kind(ev, "morte").size(), 1u);
    EXPECT_TRUE(of_kind(ev, "morte")[0].get_bool("jogador"));
    EXPECT_TRUE(of_kind(ev, "morte")[0].has("xp_perdida"));
    sim::Cmd c = sim::make_cmd(42, {1.0f, 0.0f});
    int64_t back = -1;
    // 80 rounds leave room beyond the expected 60, so a late respawn shows up as a wrong tick and
    // a missing one as -1, and the loop ends either way.
    for (int i = 0; i < 80 && back < 0; ++i) {
        sim::EventList e = w->step({{p->id, c}});
        if (!of_kind(e, "respawn").empty()) back = w->tick;
        if (back < 0) {
            EXPECT_EQ(p->last_seq, 0);
        }
    }
    EXPECT_EQ(back, died + 60);
    EXPECT_TRUE(p->alive);
    // The match is exact although a walking command arrived in the same tick, so the tick that
    // revives the player does not also move it.
    EXPECT_EQ(p->pos, Vector2(5.0f, 5.0f));
    EXPECT_DOUBLE_EQ(p->hp, 100.0);
    EXPECT_DOUBLE_EQ(p->mana, 50.0);
}

TEST_F(WorldStepTest, EchoFiresSevenTicksAfterTheCastAtItsPointAndFacing) {
    sim::RuleHooks h = sim::RuleHooks::defaults();
    make(open_map(30, 30));
    Entity* p = w->add_player({10.0f, 10.0f});
    struct Call {
        int64_t tick;
        double mult;
        bool eco;
        Vector2 aim, face;
    };
    std::vector<Call> calls;
    // Stands in for the real cast and notes what an echo hands over: the tick, the record's
    // fields, and the aim and facing the player has at the moment of the call.
    w->rules.cast = [&](sim::WorldSim& ww, Entity& pl, int64_t, const sim::SpellRec& d,
                        sim::EventList&) {
        calls.push_back(
            {ww.tick, d->get_float("mult"), d->get_bool("_eco_run"), pl.aim_pt, pl.facing});
        return true;
    };
    p->resolved[2] =
        sim::make_spell_rec(Dictionary{{"forma", "area"}, {"mult", 1.5}, {"_extra", 1}});
    // As a cast in the player stage of the next tick would leave it.
    w->echoes.push_back(sim::EchoRecord{p->id, 2, sim::tk(0.4), 0.6, {3.0f, 4.0f}, {0.0f, -1.0f}});
    // The record is placed between steps, so the coming step already counts it down once. 0.4 s is
    // 8 ticks: the first is taken at `cast_tick` and the eighth at `cast_tick` + 7, when the echo
    // fires.
    int64_t cast_tick = w->tick + 1;
    run(10);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].tick, cast_tick + 7);
    // The slot's multiplier is scaled by the echo's own factor: 1.5 x 0.6 = 0.9. The scaling and
    // the "_eco_run" mark belong to a copy of the record. If they were written to the slot itself,
    // every later normal cast would be weakened and taken for an echo.
    EXPECT_NEAR(calls[0].mult, 0.9, 1e-12);
    EXPECT_TRUE(calls[0].eco);
    EXPECT_EQ(calls[0].aim, Vector2(3.0f, 4.0f));
    EXPECT_EQ(calls[0].face, Vector2(0.0f, -1.0f));
    EXPECT_FALSE(p->resolved[2]->has("_eco_run"));  // the slot's record is untouched
    EXPECT_TRUE(w->echoes.empty());
}

TEST_F(WorldStepTest, LegacyZoneTiming) {
    make(open_map(30, 30));
    Entity* p = w->add_player({25.0f, 25.0f});  // far enough not to be fought
    Entity& m = monster("orc", {12.0f, 10.0f});
    sim::ZoneSpec z;
    z.spec = Dictionary{{"kind", "chuva"}, {"pos", Vector2(12.0f, 10.0f)},
                        {"radius", 1.0},   {"pulses", 3},
                        {"every", 0.5},    {"delay", 0.3},
                        {"mult", 0.7},     {"slow", 1.0}};
    w->add_zone(p->id, z);
    // The first step after the zone is added is tick `made`, and it already uses up one tick of
    // the delay.
    int64_t made = w->tick + 1;
    std::vector<int64_t> pulses;
    for (int i = 0; i < 40; ++i) {
        sim::EventList ev = w->step();
        for (const auto& e : of_kind(ev, "pulso")) {
            pulses.push_back(w->tick);
            EXPECT_EQ(e.get_string("zona"), "chuva");
            EXPECT_EQ(e.get_int("n"), 3);
            // A zone without "fx" shows an empty record.
            EXPECT_EQ(e.get("fx"), engine::Variant(Dictionary()));
        }
    }
    // The delay of 0.3 s is 6 ticks, counted from `made` itself, so the first pulse falls on
    // `made` + 5. The others follow every 0.5 s, which is 10 ticks. After the third pulse the zone
    // must be gone.
    EXPECT_EQ(pulses, (std::vector<int64_t>{made + 5, made + 15, made + 25}));
    ASSERT_EQ(hits.size(), 3u);
    EXPECT_EQ(hits[0].dst, m.id);
    EXPECT_DOUBLE_EQ(hits[0].mult, 0.7);
    EXPECT_TRUE(w->zones.empty());
}

// Counts how often a monster gets to think in 8 ticks. A 50 percent slow lets it through every
// other tick, `slow_tk` one tick in four, and stun or sleep not at all.
TEST_F(WorldStepTest, DispatchGates) {
    struct Case {
        const char* name;
        void (*set)(Entity&);
        int thinks;  // of 8 ticks
    };
    const Case cases[] = {
        {"free", [](Entity&) {}, 8},
        {"slow_pct 50", [](Entity& m) { m.slow_pct = 50.0; }, 4},
        {"slow_tk", [](Entity& m) { m.slow_tk = 100; }, 2},
        {"stunned", [](Entity& m) { m.stun_tk = 100; }, 0},
        {"asleep", [](Entity& m) { m.sleep_tk = 100; }, 0},
    };
    for (const Case& c : cases) {
        make(open_map(30, 30));
        int thinks = 0;
        w->rules.monster_update = [&](sim::WorldSim&, Entity&, sim::EventList&) { ++thinks; };
        // The status hook does nothing here, so the fields set by each row stay as they are and
        // only the gate in front of `monster_update` decides the count.
        w->rules.status_update = [](sim::WorldSim&, Entity&, sim::EventList&) {};
        w->add_player({10.0f, 10.0f});  // within cull, beyond aggro
        Entity& m = monster("orc", {20.0f, 20.0f});
        c.set(m);
        run(8);
        EXPECT_EQ(thinks, c.thinks) << c.name;
        if (std::string(c.name) == "stunned") {
            // A stunned monster does not think, but its stun still runs down: 100 - 8 = 92. If the
            // gate also held back the countdown, the stun would never end.
            EXPECT_EQ(m.stun_tk, 92);
        }
    }
}

// `ai_tk` shows whether a monster was handled at all. The one 19.5 tiles away loses a tick in each
// of the 3 steps, from 50 to 47, while the one at 21 tiles is left entirely untouched, timers
// included.
TEST_F(WorldStepTest, CalmMonsterBeyondCullDoesNothing) {
    make(open_map(60, 30));
    w->add_player({2.0f, 15.0f});
    Entity& far = monster("orc", {23.0f, 15.0f});   // 21 tiles: beyond cull 20
    Entity& near = monster("orc", {21.5f, 15.0f});  // within
    far.ai_tk = near.ai_tk = 50;
    run(3);
    EXPECT_EQ(far.ai_tk, 50);
    EXPECT_EQ(near.ai_tk, 47);
}

TEST_F(WorldStepTest, PullDragsTowardThePullerThenChases) {
    make(open_map(30, 30));
    Entity* p = w->add_player({5.0f, 10.0f});
    Entity& m = monster("orc", {10.0f, 10.0f});
    m.pull_tk = sim::tk(0.35);
    m.pull_to = p->id;
    w->step();
    // One tick of pull moves the monster 0.9 tiles toward the puller, from x 10 to 9.1.
    EXPECT_NEAR(m.pos.x, 9.1f, 1e-4);
    // The pull lasts 0.35 s, 7 ticks in all, and one is already spent. Ten more steps finish it
    // and leave a few ticks in which the monster can take the puller as its target.
    run(10);
    EXPECT_EQ(m.pull_tk, 0);
    EXPECT_GE(m.ai_state, sim::AI_CHASE);
    EXPECT_EQ(m.target_id, p->id);
}

TEST_F(WorldStepTest, FleeRunsFromTheFearer) {
    make(open_map(30, 30));
    Entity* p = w->add_player({10.0f, 10.0f});
    Entity& m = monster("orc", {12.0f, 10.0f});
    m.fear_tk = 10;
    // Fear has no field of its own for its source: the monster runs from the entity named in
    // `taunt_by`. The player stands to the left, so the flight goes to the right, and 2.6 x 0.05 =
    // 0.13 tiles in one tick.
    m.taunt_by = p->id;
    w->rules.status_update = [](sim::WorldSim&, Entity&, sim::EventList&) {};
    w->step();
    EXPECT_NEAR(m.pos.x, 12.0f + 2.6f * 0.05f, 1e-5);
    EXPECT_EQ(m.facing, Vector2(1.0f, 0.0f));
}

// Replaces the reward hooks with fixed, recorded ones, so that tests can tell who was credited
// without depending on reward tables. Each kill is worth 100, and `rolls` lists the killer passed
// to each loot roll, or -1 for none. Events gather in `ev` over all kills of a test until it
// clears them.
class DeathTest : public StepWorld {
  protected:
    void SetUp() override {
        StepWorld::SetUp();
        make(open_map(80, 30));
        w->rules.xp_value = [](const Entity&) { return int64_t{100}; };
        w->rules.grant_xp = [this](Entity& p, int64_t amount, sim::EventList&) {
            xp[p.id] += amount;
        };
        w->rules.roll = [this](sim::WorldSim&, const Entity&, const Entity* k) {
            rolls.push_back(k ? k->id : -1);
            return Dictionary{{"gold", 3}};
        };
    }
    // Sets the fields that `on_death` reads and calls it directly, without a step. The body
    // therefore stays in the entity list, and the returned reference stays usable, until the next
    // step removes it.
    Entity& kill(Entity& m, int64_t killer) {
        m.last_hit_by = killer;
        m.hp = 0.0;
        w->on_death(m, ev);
        return m;
    }
    std::map<int64_t, int64_t> xp;
    std::vector<int64_t> rolls;
    sim::EventList ev;
};

TEST_F(DeathTest, PartyShares) {
    struct Case {
        std::vector<float> mates;  // x of each party mate; the killer stands at 10
        int64_t each;
    };
    // A party shares 120 rather than 100: two members in range get 60 each and three get 40 each.
    // The mate at x 29 is about 19 tiles from the body and counts. Those at 31 and 40 are beyond
    // 20, so the killer is treated as alone and keeps the full 100.
    const Case cases[] = {{{12.0f}, 60}, {{12.0f, 29.0f}, 40}, {{31.0f, 40.0f}, 100}, {{}, 100}};
    for (const Case& c : cases) {
        // Builds a new world for each row. The recorders belong to the test object and not to the
        // world, so they have to be cleared by hand.
        SetUp();
        xp.clear();
        rolls.clear();
        ev.clear();
        Entity* k = w->add_player({10.0f, 10.0f});
        k->grupo = 3;
        std::vector<Entity*> mates;
        for (float x : c.mates) {
            mates.push_back(w->add_player({x, 10.0f}));
            mates.back()->grupo = 3;
        }
        Entity* stranger = w->add_player({11.0f, 10.0f});
        Entity& m = monster("orc", {10.0f, 11.0f});
        kill(m, k->id);
        EXPECT_EQ(xp[k->id], c.each) << c.mates.size();
        for (Entity* mate : mates) {
            bool in = mate->pos.distance_to(m.pos) <= 20.0f;
            EXPECT_EQ(xp[mate->id], in ? c.each : 0) << mate->pos.x;
        }
        EXPECT_EQ(xp[stranger->id], 0);
        EXPECT_EQ(rolls, std::vector<int64_t>{k->id});  // only the credited get loot
    }
}

// The window of 15 s is 300 ticks and includes its edge: at tick 1000 a hit from tick 700 earns
// credit, while one from 680 does not. The killer comes first in the list even without an entry in
// `dano_por`. The two are not in a party, so each gets the full 100 instead of a share.
TEST_F(DeathTest, SharedCreditWindowAndOrder) {
    w->credito_compartilhado = true;
    Entity* a = w->add_player({10.0f, 10.0f});
    Entity* b = w->add_player({11.0f, 10.0f});
    Entity* c = w->add_player({12.0f, 10.0f});
    Entity& m = monster("orc", {10.0f, 12.0f});
    w->tick = 1000;
    m.dano_por[c->id] = 1000 - sim::tk(16.0);  // too long ago
    m.dano_por[b->id] = 1000 - sim::tk(15.0);  // just inside the window
    kill(m, a->id);
    auto morte = of_kind(ev, "morte");
    ASSERT_EQ(morte.size(), 1u);
    EXPECT_EQ(morte[0].get_array("creditos"), (engine::Array{a->id, b->id}));
    EXPECT_EQ(xp[a->id], 100);
    EXPECT_EQ(xp[b->id], 100);
    // Uses `count` because reading with `[]` would insert a zero entry and hide whether a grant
    // was ever made.
    EXPECT_EQ(xp.count(c->id), 0u);
    EXPECT_EQ(rolls, (std::vector<int64_t>{a->id, b->id}));
}

// A body stays in the world until the next step, so it can be reported dead twice within a tick.
// The second call must add no event, corpse, removal, reward or log entry.
TEST_F(DeathTest, SecondDeathDoesNothing) {
    Entity* p = w->add_player({10.0f, 10.0f});
    Entity& m = monster("orc", {12.0f, 10.0f});
    kill(m, p->id);
    kill(m, p->id);
    EXPECT_EQ(of_kind(ev, "morte").size(), 1u);
    EXPECT_EQ(w->corpses.size(), 1u);
    EXPECT_EQ(w->remove_.size(), 1u);
    EXPECT_EQ(xp[p->id], 100);
    EXPECT_EQ(w->kill_log[p->id].size(), 1u);
    // The id is copied first because the step destroys the entity, after which `m` must not be
    // read.
    int64_t id = m.id;
    w->step();  // the record goes with the removal
    EXPECT_EQ(w->get_entity(id), nullptr);
    EXPECT_EQ(w->entities.size(), 1u);
    EXPECT_TRUE(w->removidos().empty());  // deaths are announced by "morte"
}

// Both lists drop their oldest entries first. Of 61 kills the last 24 corpses remain, so the front
// one is kill 61 - 24 = 37, counted from 0. The log keeps 60 entries, so only the kill at tick 0
// is lost and the front is tick 1.
TEST_F(DeathTest, CorpseAndKillLogLimits) {
    Entity* p = w->add_player({10.0f, 10.0f});
    std::vector<Vector2> at;
    for (int i = 0; i < 61; ++i) {
        w->tick = i;
        Entity& m = monster("orc", {static_cast<float>(5 + i % 60), 20.0f});
        at.push_back(m.pos);
        kill(m, p->id);
    }
    ASSERT_EQ(w->corpses.size(), 24u);
    EXPECT_EQ(w->corpses.front().pos, at[61 - 24]);
    // The last kill happens at tick 60, and a corpse's `tk` is the tick of death plus 100.
    EXPECT_EQ(w->corpses.back().tk, 60 + 100);
    ASSERT_EQ(w->kill_log[p->id].size(), 60u);
    EXPECT_EQ(w->kill_log[p->id].front(), 1);
}

TEST_F(DeathTest, MarkRefundsOnlySkillSlots) {
    Entity* p = w->add_player({10.0f, 10.0f});
    p->skill_cd_tk[2] = 100;
    Entity& m = monster("orc", {12.0f, 10.0f});
    auto mark = [&](int64_t slot) {
        return Dictionary{
            {"t", "mark"},
            {"key", "mark"},
            {"tk", 50},
            {"inc", 25.0},
            {"refund",
             Dictionary{{"owner", p->id}, {"slot", slot}, {"pct", 50.0}, {"cooldown", 4.0}}}};
    };
    m.status = {mark(2), mark(100), mark(0)};
    kill(m, p->id);
    // The refund is 50 percent of a 4.0 s cooldown, 2.0 s or 40 ticks, which takes slot 2 from 100
    // to 60. Slots 100 and 0 give nothing back. Slot 100 lies outside the array of seven, so it
    // must be turned away before it is used as an index.
    EXPECT_EQ(p->skill_cd_tk[2], 100 - sim::tk(2.0));
    Entity& n = monster("orc", {14.0f, 10.0f});
    n.status = {mark(2), mark(2), mark(2)};
    kill(n, p->id);
    // Three refunds of 40 ticks come to 120 against the 60 left, so the result has to be held at
    // zero.
    EXPECT_EQ(p->skill_cd_tk[2], 0);  // not below 0
}

TEST_F(DeathTest, RespawnScheduling) {
    Dictionary map = open_map(40, 30);
    map.set("spawns", engine::Array{Dictionary{{"type", "orc"},
                                               {"x", 10.0},
                                               {"y", 10.0},
                                               {"qty", 2},
                                               {"radius", 2.0},
                                               {"respawn_s", 7.0}}});
    map.set("boss", Dictionary{{"type", "orc-warlord"}, {"x", 30.0}, {"y", 20.0}});
    make(map);
    w->respawn_monstros = true;
    w->add_player({10.0f, 14.0f});
    w->step();
    // The list holds the boss from world creation, then the player, then the two group members
    // spawned by the first step. The indexes used below depend on this order.
    ASSERT_EQ(w->entities.size(), 4u);
    Entity& member = *w->entities[2];
    EXPECT_EQ(member.group, 0);
    Entity& boss = *w->entities[0];
    ASSERT_EQ(boss.kind, "boss");
    Entity* summon = w->add_monster("orc", {20.0f, 20.0f}, true);
    w->step();
    w->tick = 500;
    kill(member, -1);
    kill(boss, -1);
    kill(*summon, -1);
    // Only the group member puts a time in `pend`, 500 + 140 = 640. The summoned orc belongs to no
    // group and must not schedule anything, or each summon would come back for good.
    EXPECT_EQ(w->spawn_groups[0].pend, std::vector<int64_t>{500 + sim::tk(7.0)});
    EXPECT_EQ(w->boss_def_->pend, 500 + sim::tk(120.0));

    // The member comes back when due, away from the player.
    w->tick = 500 + sim::tk(7.0) - 1;
    // The tick was set to one short of the due time, because the step advances it before
    // comparing: 639 becomes 640.
    sim::EventList e = w->step();
    EXPECT_TRUE(w->spawn_groups[0].pend.empty());
    auto spawns = of_kind(e, "spawn");
    ASSERT_EQ(spawns.size(), 1u);
    Vector2 at = spawns[0].get_vector2("pos");
    EXPECT_LE(at.distance_to({10.0f, 10.0f}), 2.0f);
    // The spawn circle reaches y 12, only 2 tiles from the player at y 14, so a point drawn
    // without regard to the player could fall too close. The spawn has to keep more than 3 tiles
    // away.
    EXPECT_GT(at.distance_to({10.0f, 14.0f}), 3.0f);

    // So does the boss, within 2 tiles of its place.
    w->tick = w->boss_def_->pend - 1;
    e = w->step();
    // A `pend` of -1 means that no return is scheduled. It has to be reset here, otherwise the
    // boss would be due again in the next tick.
    EXPECT_EQ(w->boss_def_->pend, -1);
    spawns = of_kind(e, "spawn");
    ASSERT_EQ(spawns.size(), 1u);
    EXPECT_EQ(spawns[0].get_string("tipo"), "orc-warlord");
    EXPECT_LE(spawns[0].get_vector2("pos").distance_to({30.0f, 20.0f}), 2.0f);
}

TEST_F(WorldStepTest, SpawnGroupWakesWhenAPlayerComesNear) {
    Dictionary map = open_map(60, 30);
    map.set("spawns", engine::Array{Dictionary{
                          {"type", "orc"},
                          {"x", 40.0},
                          {"y", 10.0},
                          {"qty", 3},
                          {"radius", 2.0},
                          {"pts", engine::Array{Vector2(41.0f, 10.0f), Vector2(0.2f, 0.2f)}}}});
    make(map);
    Entity* p = w->add_player({21.0f, 10.0f});  // 19 tiles away
    w->step();
    EXPECT_FALSE(w->spawn_groups[0].spawned);
    // Moving the player by hand is enough, since the distance is measured anew in each step. It
    // goes from 40 - 21 = 19 to 40 - 22 = 18 tiles.
    p->pos = {22.0f, 10.0f};  // 18: inclusive
    sim::EventList ev = w->step();
    EXPECT_TRUE(w->spawn_groups[0].spawned);
    auto spawns = of_kind(ev, "spawn");
    ASSERT_EQ(spawns.size(), 3u);
    // The first listed point is used exactly as given. The third member has no point of its own.
    EXPECT_EQ(spawns[0].get_vector2("pos"), Vector2(41.0f, 10.0f));
    // The second point is in a wall: drawn inside the radius instead.
    EXPECT_LE(spawns[1].get_vector2("pos").distance_to({40.0f, 10.0f}), 2.0f);
    for (size_t i = 1; i < w->entities.size(); ++i) EXPECT_EQ(w->entities[i]->group, 0);
}

TEST_F(WorldStepTest, Separation) {
    struct Case {
        const char* name;
        Vector2 a, b;
        bool b_dead;
        float min_gap_change;
    };
    // Two orcs touch when closer than 0.9 tiles, the sum of their radii, so a gap of 1.0 is
    // "apart". In the second row the bodies lie on either side of x = 12, a border of the 2-tile
    // grid, and are found only if neighbouring cells are searched. A `min_gap_change` of 0 asks
    // for positions that are exactly unchanged.
    const Case cases[] = {
        {"overlap", {10.0f, 10.0f}, {10.5f, 10.0f}, false, 0.01f},
        {"across a cell edge", {11.9f, 10.0f}, {12.1f, 10.0f}, false, 0.01f},
        {"dead never pushes", {10.0f, 10.0f}, {10.2f, 10.0f}, true, 0.0f},
        {"apart", {10.0f, 10.0f}, {11.0f, 10.0f}, false, 0.0f},
    };
    for (const Case& c : cases) {
        make(open_map(30, 30));
        Entity& a = monster("orc", c.a);
        Entity& b = monster("orc", c.b);
        b.alive = !c.b_dead;
        sim::Separation::run(*w);
        float before = c.a.distance_to(c.b);
        float after = a.pos.distance_to(b.pos);
        if (c.min_gap_change > 0.0f) {
            EXPECT_GT(after - before, c.min_gap_change) << c.name;
        } else {
            EXPECT_EQ(a.pos, c.a) << c.name;
            EXPECT_EQ(b.pos, c.b) << c.name;
        }
    }
}

TEST_F(WorldStepTest, CoincidentBodiesSplitAlongTheEarlierIndexAngle) {
    make(open_map(30, 30));
    // Takes index 0, so that the earlier body of the coincident pair has index 1 and a direction
    // that differs from plain +x. It stands far enough away not to push anyone.
    w->add_player({3.0f, 3.0f});
    Entity& a = monster("orc", {10.0f, 10.0f});  // index 1
    Entity& b = monster("orc", {10.0f, 10.0f});
    sim::Separation::run(*w);
    Vector2 dir = Vector2::from_angle(0.7f);
    // Overlap 0.9 x strength 0.5 = 0.45, capped at max_push 0.2.
    EXPECT_NEAR(a.pos.x, 10.0f + dir.x * 0.2f, 1e-5);
    EXPECT_NEAR(a.pos.y, 10.0f + dir.y * 0.2f, 1e-5);
    EXPECT_NEAR(b.pos.x, 10.0f - dir.x * 0.2f, 1e-5);
    EXPECT_NEAR(b.pos.y, 10.0f - dir.y * 0.2f, 1e-5);
}

TEST_F(WorldStepTest, PlayersArePushedLessThanMonsters) {
    make(open_map(30, 30));
    Entity* p = w->add_player({10.0f, 10.0f});
    Entity& m = monster("orc", {10.4f, 10.0f});
    sim::Separation::run(*w);
    // Overlap 0.4 x 0.5 = 0.2: the player takes 0.5 of it, the monster all.
    EXPECT_NEAR(p->pos.x, 10.0f - 0.1f, 1e-5);
    EXPECT_NEAR(m.pos.x, 10.4f + 0.2f, 1e-5);
}

// The pushes of a plain search over every pair, in the order the grid pass
// promises (entities by index; around each, the nine cells of the 2-tile
// grid in row order; within a cell the higher indices first), applied the
// way the pass applies them.
void separate_by_every_pair(sim::WorldSim& w) {
    const double strength = sim::bal_real("separation", "strength");
    const double max_push = sim::bal_real("separation", "max_push");
    const int32_t gw = static_cast<int32_t>(w.col.cols / 2 + 3);
    const int32_t gh = static_cast<int32_t>(w.col.rows / 2 + 3);
    // Cells are 2 tiles wide and shifted by one, with everything off the map clamped into the
    // border cells. On a 30-tile map `gw` is 18: x 11.9 falls in cell 6 and 12.1 in cell 7, -3.0
    // gives -1 and is clamped to 0, and 80.0 gives 41 and is clamped to 17. The negated test also
    // sends NaN to cell 0, and the upper clamp comes before the cast so that a huge value cannot
    // overflow it.
    auto cell = [](double v, int32_t size) {
        double c = std::floor(v / 2.0) + 1.0;
        if (!(c >= 0.0)) return 0;
        return static_cast<int32_t>(std::min(c, static_cast<double>(size - 1)));
    };
    auto factor = [](const Entity& e) {
        return e.is_player() ? sim::bal_real("separation", "player_factor")
               : e.is_boss() ? sim::bal_real("separation", "boss_factor")
                             : 1.0;
    };
    const size_t n = w.entities.size();
    std::vector<Vector2> push(n);
    bool any = false;
    for (size_t i = 0; i < n; ++i) {
        const Entity& a = *w.entities[i];
        if (!a.alive) continue;
        const int32_t cx = cell(a.pos.x, gw), cy = cell(a.pos.y, gh);
        for (int32_t y = std::max(cy - 1, 0); y <= std::min(cy + 1, gh - 1); ++y) {
            for (int32_t x = std::max(cx - 1, 0); x <= std::min(cx + 1, gw - 1); ++x) {
                // Taking only `j` above `i` meets each pair once. The downward order matters
                // because float sums depend on the order of their terms, and the results are later
                // compared bit for bit.
                for (size_t j = n - 1; j > i; --j) {
                    const Entity& b = *w.entities[j];
                    if (!b.alive || cell(b.pos.x, gw) != x || cell(b.pos.y, gh) != y) continue;
                    Vector2 dir;
                    double amount = 0.0;
                    // The index `i` is passed along because two bodies on the same spot have no
                    // direction between them, so one is derived from the earlier index.
                    if (!sim::Separation::contact(a.pos - b.pos, a.radius + b.radius, strength, i,
                                                  dir, amount))
                        continue;
                    // Pushes are only added up here and applied after the search, so every contact
                    // is judged from the positions at the start of the round.
                    push[i] += dir * amount * factor(a);
                    push[j] -= dir * amount * factor(b);
                    any = true;
                }
            }
        }
    }
    if (!any) return;
    for (size_t i = 0; i < n; ++i) {
        // Pushes shorter than about 0.0003 tiles are dropped. A NaN push fails this comparison and
        // is still applied, so such a body has to end the same way in both versions.
        if (push[i].length_squared() <= 1e-7f) continue;
        Entity& e = *w.entities[i];
        Vector2 delta = push[i].limit_length(static_cast<float>(max_push));
        Vector2 np = e.pos + delta;
        // A free destination is taken directly. Otherwise `move_entity` settles how much of the
        // push the walls allow.
        e.pos = w.col.is_free(np, e.radius) ? np : w.move_entity(e, delta);
    }
}

// Separates two worlds built alike, one by the grid pass and one by the plain
// search, for some rounds: where their bodies first part ("" if never). The
// positions are compared bit for bit, so that two NaN count as the same.
std::string first_parting(sim::WorldSim& grid, sim::WorldSim& plain, int rounds) {
    if (grid.entities.size() != plain.entities.size()) return "entity counts";
    // Comparing after each round, and not just at the end, names the round and body where the two
    // first differ, before the difference spreads to the neighbours.
    for (int round = 0; round < rounds; ++round) {
        sim::Separation::run(grid);
        separate_by_every_pair(plain);
        for (size_t i = 0; i < plain.entities.size(); ++i) {
            if (std::bit_cast<uint64_t>(grid.entities[i]->pos) !=
                std::bit_cast<uint64_t>(plain.entities[i]->pos))
                return "entity " + std::to_string(i) + " after round " + std::to_string(round);
        }
    }
    return "";
}

TEST_F(WorldStepTest, ACrowdIsSeparatedExactlyAsByAPlainSearchOverEveryPair) {
    // A tight crowd of mixed kinds and sizes that spans cell edges and
    // touches a wall, coincident bodies, the dead, and bodies off the map,
    // where the grid's border cells take them.
    auto fill = [](sim::WorldSim& world) {
        // Positions come from multiples of `k` modulo a prime, which scatters the bodies yet gives
        // the same crowd on every call, as the comparison needs. They span x 2.2 to 14.8 and y 1.3
        // to about 11.9.
        for (int k = 0; k < 240; ++k) {
            const float x = 2.2f + static_cast<float>((k * 37) % 61) * 0.21f;
            const float y = 1.3f + static_cast<float>((k * 53) % 47) * 0.23f;
            Entity* e = world.add_monster("orc", {x, y});
            e->radius = 0.3 + 0.05 * static_cast<double>(k % 7);
            if (k % 11 == 0) e->kind = "player";
            if (k % 13 == 0) e->kind = "boss";
            if (k % 17 == 0) e->alive = false;
            // Copies the position of a body about halfway down the list. The copies chain into
            // piles: entity 19 lands on 10, then 38 lands on 19 and 76 on 38, so several bodies
            // share a single spot.
            if (k % 19 == 0) e->pos = world.entities[world.entities.size() / 2]->pos;
        }
        for (Vector2 off : {Vector2{-3.0f, 5.0f}, Vector2{-3.2f, 5.1f}, Vector2{4.0f, -2.5f},
                            Vector2{4.3f, -2.4f}, Vector2{80.0f, 80.0f}, Vector2{80.1f, 80.2f}})
            world.add_monster("orc", off)->radius = 0.5;
    };
    // Builds a world in the fixture and moves it out, leaving `w` empty until the next `make`.
    // Each call thus hands over a world of its own, and both live until the comparison that uses
    // them has finished.
    auto world = [&] {
        make(open_map(30, 30));
        fill(*w);
        return std::move(w);
    };
    EXPECT_EQ(first_parting(*world(), *world(), 6), "");
}

TEST_F(WorldStepTest, BodiesOfEverySizeAreSeparatedAsByAPlainSearch) {
    // The pass bounds how far a contact reaches by the widest body: a few wide
    // ones among small ones must still meet bodies two cells away, bodies
    // wider than the cells around reach no further, and radii that are not
    // plain lengths must not lose a contact.
    struct Case {
        const char* name;
        double odd;  // the radius of every 29th body
    };
    // Small bodies have radii from 0.25 to 0.37. Two wide ones of 1.6 touch at up to 3.2 tiles,
    // more than one cell. At 3.5 two bodies 5 tiles apart would overlap by 2, but their cells are
    // at least two apart, so neither version may count them.
    const Case cases[] = {
        {"wide bodies", 1.6},
        {"wider than the cells around", 3.5},
        {"a radius that is not a number", std::nan("")},
        {"a negative radius", -0.5},
        {"an endless radius", std::numeric_limits<double>::infinity()},
    };
    for (const Case& c : cases) {
        auto fill = [&c](sim::WorldSim& world) {
            for (int k = 0; k < 200; ++k) {
                const float x = 3.1f + static_cast<float>((k * 41) % 67) * 0.33f;
                const float y = 2.7f + static_cast<float>((k * 59) % 43) * 0.37f;
                Entity* e = world.add_monster("orc", {x, y});
                e->radius = k % 29 == 0 ? c.odd : 0.25 + 0.03 * static_cast<double>(k % 5);
                if (k % 31 == 0) e->kind = "player";
            }
        };
        auto world = [&] {
            make(open_map(30, 30));
            fill(*w);
            return std::move(w);
        };
        EXPECT_EQ(first_parting(*world(), *world(), 4), "") << c.name;
    }
}

class ProjectileTest : public StepWorld {
  protected:
    // Adds a projectile straight to the world, without a monster launching it. Ids come from the
    // world's own counter in order of calls, which is why `Flight` can look up its four shots as 1
    // to 4.
    sim::MonsterProjectile& shot(Vector2 pos, Vector2 vel, int64_t owner) {
        sim::MonsterProjectile pr;
        pr.id = w->next_proj_++;
        pr.owner = owner;
        pr.atk = 20.0;
        pr.pos = pos;
        pr.vel = vel;
        pr.ttl = 10;
        pr.r = 0.2;
        w->projectiles.push_back(pr);
        return w->projectiles.back();
    }
};

TEST_F(ProjectileTest, Flight) {
    // The players' centres are 0.62 apart and their radii add up to 0.6, so separation leaves them
    // in place. A shot of radius 0.2 along y = 10 reaches both, 0.31 to either side against a
    // reach of 0.5, and must hit only the one listed first.
    make(open_map(30, 30), true);
    // Side by side, both within reach of the same sub-step, not overlapping.
    Entity* first = w->add_player({14.0f, 10.31f});
    Entity* second = w->add_player({14.0f, 9.69f});
    Entity& m = monster("orc-shaman", {5.0f, 10.0f});
    first->hp = first->hp_max = second->hp = second->hp_max = 100.0;
    first->radius = second->radius = 0.3;

    // With no velocity this shot can end only through its lifetime of 10 ticks, so it has to end
    // where it started and without a hit.
    shot({10.0f, 20.0f}, {0.0f, 0.0f}, m.id);   // never moves
    shot({12.0f, 27.0f}, {0.0f, 20.0f}, m.id);  // into the wall
    shot({12.0f, 10.0f}, {20.0f, 0.0f}, m.id);  // at both players
    shot({12.0f, 10.1f}, {20.0f, 0.0f}, 999);   // shooter unknown
    std::map<int64_t, sim::SimEvent> ends;
    sim::EventList all;
    // Ten steps match the lifetime given by `shot`, so each projectile must have ended by then,
    // whatever stopped it.
    for (int i = 0; i < 10; ++i) {
        sim::EventList ev = w->step();
        for (const auto& e : of_kind(ev, "projetil_fim")) ends[e.get_int("id")] = e;
        all.insert(all.end(), ev.begin(), ev.end());
    }
    ASSERT_EQ(ends.size(), 4u);
    EXPECT_FALSE(ends[1].get_bool("acertou"));
    EXPECT_EQ(ends[1].get_vector2("pos"), Vector2(10.0f, 20.0f));
    EXPECT_FALSE(ends[2].get_bool("acertou"));
    EXPECT_TRUE(ends[3].get_bool("acertou"));
    EXPECT_TRUE(ends[4].get_bool("acertou"));
    auto dano = of_kind(all, "dano");
    ASSERT_EQ(dano.size(), 2u);
    EXPECT_EQ(dano[0].get_int("alvo"), first->id);
    EXPECT_EQ(dano[0].get_int("src"), m.id);
    EXPECT_EQ(dano[1].get_int("alvo"), first->id);
    // A shot whose owner is not in the world still does its damage, but the event names -1 as its
    // source instead of the stale id.
    EXPECT_EQ(dano[1].get_int("src"), -1);
    EXPECT_DOUBLE_EQ(second->hp, 100.0);
    EXPECT_TRUE(w->projectiles.empty());
}

// State and target are set by hand so that the monster fires in the very first step. Start and end
// of the shot in a single event list show that projectiles are moved after the monsters act, so a
// shot at close range lands without a tick of delay.
TEST_F(ProjectileTest, LaunchedInTheMonsterStageHitsThatTick) {
    make(open_map(30, 30), true);
    Entity* p = w->add_player({10.0f, 10.0f});
    p->hp = p->hp_max = 100.0;
    Entity& m = monster("orc-shaman", {10.0f, 11.0f});  // nearer than keep_min
    m.ai_state = sim::AI_ATTACK;
    m.target_id = p->id;
    sim::EventList ev = w->step();
    ASSERT_EQ(of_kind(ev, "projetil").size(), 1u);
    auto fim = of_kind(ev, "projetil_fim");
    ASSERT_EQ(fim.size(), 1u);
    EXPECT_TRUE(fim[0].get_bool("acertou"));
    EXPECT_LT(p->hp, 100.0);
}

}  // namespace
}  // namespace simtest
