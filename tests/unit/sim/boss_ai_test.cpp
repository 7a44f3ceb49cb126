/*
 * Checks a boss on small open maps: the change to phase 2 with its summons, the stomp, the charge
 * and giving up a chase. A test builds the world with make(), adds the boss and players, then
 * either runs whole ticks through step() or calls BossAi::pre, BossAi::act or MonsterAi::update
 * directly to isolate one decision. Results are read from the boss's own fields, from the event
 * list and from the hits the fixture records.
 */
#include "game/sim/boss_ai.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "game/sim/monster_ai.hpp"
#include "game/sim/sim_const.hpp"
#include "step_fixture.hpp"

namespace simtest {
namespace {

using sim::BossAi;
using sim::Entity;

class BossAiTest : public StepWorld {
  protected:
    // Needs make() to have run, since the boss goes into the world held in w. Tests keep the
    // returned reference while players and summons are added, so they rely on the world not moving
    // its entities.
    Entity& boss(Vector2 pos) {
        Entity* b = w->add_boss("orc-warlord", pos);
        return *b;
    }
};

TEST_F(BossAiTest, EnragesOnceWithSummonsBeforeTheirSpawnEvents) {
    make(open_map(40, 40));
    Entity& b = boss({20.0f, 20.0f});
    Entity* p = w->add_player({21.5f, 20.0f});
    // The events of this step are dropped, so the later count of four spawns covers just the step
    // in which the boss enrages.
    w->step();
    b.hp = b.hp_max * 0.5;
    sim::EventList ev = w->step();
    EXPECT_EQ(b.phase, 2);
    EXPECT_DOUBLE_EQ(b.speed, 2.4 * 1.5);
    // ev.size() stands for "not found": the loop keeps the first index of each kind, and the
    // ASSERT_LT checks fail if one never appeared.
    size_t fase = ev.size(), inv = ev.size(), first_spawn = ev.size();
    for (size_t i = 0; i < ev.size(); ++i) {
        std::string t = ev[i].get_string("t");
        if (t == "fase" && fase == ev.size()) fase = i;
        if (t == "invocacao" && inv == ev.size()) inv = i;
        if (t == "spawn" && first_spawn == ev.size()) first_spawn = i;
    }
    ASSERT_LT(fase, ev.size());
    ASSERT_LT(inv, ev.size());
    ASSERT_LT(first_spawn, ev.size());
    EXPECT_LT(fase, inv);
    EXPECT_LT(inv, first_spawn);
    EXPECT_EQ(of_kind(ev, "spawn").size(), 4u);

    engine::Array ids = of_kind(ev, "invocacao")[0].get_array("ids");
    ASSERT_EQ(ids.size(), 4u);
    for (const auto& id : ids) {
        Entity* s = w->get_entity(id.as_int());
        ASSERT_NE(s, nullptr);
        EXPECT_TRUE(s->summoned);
        EXPECT_EQ(s->target_id, p->id);
    }

    // Health falls further below the threshold, but phase is already 2. A second trigger would
    // send another "fase" and could raise the speed again, from 3.6 to 5.4.
    b.hp = 1.0;
    sim::EventList later = run(5);
    EXPECT_TRUE(of_kind(later, "fase").empty());
    EXPECT_DOUBLE_EQ(b.speed, 2.4 * 1.5);
}

TEST_F(BossAiTest, SummonRingInTheOpen) {
    make(open_map(40, 40));
    Entity& b = boss({20.0f, 20.0f});
    // No entity with this id is added here; the summons must simply take over whatever target the
    // boss holds.
    b.target_id = 99;
    b.hp = 1000.0;
    sim::EventList ev;
    BossAi::pre(*w, b, ev);
    auto inv = of_kind(ev, "invocacao");
    ASSERT_EQ(inv.size(), 1u);
    engine::Array pts = inv[0].get_array("posicoes");
    ASSERT_EQ(pts.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        Vector2 a = pts[i].as_vector2() - b.pos;
        // The modulo wraps round, so the last point is also compared with the first. Four
        // neighbouring pairs at right angles, each arm 3 long, make an even ring whatever its
        // starting angle.
        Vector2 c = pts[(i + 1) % 4].as_vector2() - b.pos;
        EXPECT_NEAR(a.length(), 3.0, 1e-4);
        EXPECT_NEAR(a.dot(c), 0.0, 1e-3);  // right angles
        // "ids" and "posicoes" run in parallel: entry i of one belongs to entry i of the other.
        Entity* s = w->get_entity(inv[0].get_array("ids")[i].as_int());
        EXPECT_EQ(s->ai_state, sim::AI_CHASE);
        EXPECT_EQ(s->target_id, 99);
        EXPECT_EQ(s->pos, pts[i].as_vector2());
    }
}

TEST_F(BossAiTest, SummonsMoveInNextToWalls) {
    make(open_map(12, 12));
    // Near the corner most ring points fall in the walls.
    Entity& b = boss({2.0f, 2.0f});
    b.hp = 1.0;
    sim::EventList ev;
    BossAi::pre(*w, b, ev);
    engine::Array pts = of_kind(ev, "invocacao")[0].get_array("posicoes");
    bool moved_in = false;
    for (const auto& v : pts) {
        double d = static_cast<double>(v.as_vector2().distance_to(b.pos));
        bool allowed = false;
        // The ring distance shrinks in quarters of 3.0 until a spot is free, ending on the boss
        // itself.
        for (double r : {3.0, 2.25, 1.5, 0.75, 0.0}) allowed = allowed || std::fabs(d - r) < 1e-4;
        EXPECT_TRUE(allowed) << d;
        moved_in = moved_in || d < 2.9;
        // Distance 0 is the last resort and is accepted without a free-space check, so just the
        // points away from the boss are tested.
        if (d > 1e-4) {
            EXPECT_TRUE(w->col.is_free(v.as_vector2(), 0.45));
        }
    }
    EXPECT_TRUE(moved_in);
}

TEST_F(BossAiTest, NoSummonEntryOrCountZeroSummonsNothing) {
    // The nil entry means "erase the summon key"; the other keeps the key with a count of zero.
    for (const engine::Variant& summon :
         {engine::Variant(), engine::Variant(Dictionary{{"type", "orc"}, {"count", 0}})}) {
        Dictionary t = step_balance();
        Dictionary bosses = t.get_dict("boss");
        Dictionary d = bosses.get_dict("orc-warlord");
        if (summon.is_nil()) {
            d.erase("summon");
        } else {
            d.set("summon", summon);
        }
        // The edited records go back from the inside out, and the balance is set before make() and
        // boss() so that the new boss is built from it.
        bosses.set("orc-warlord", d);
        t.set("boss", bosses);
        sim::set_balance(t);
        make(open_map(40, 40));
        Entity& b = boss({20.0f, 20.0f});
        b.hp = 1.0;
        uint32_t before = w->rng.state;
        size_t count = w->entities.size();
        sim::EventList ev;
        BossAi::pre(*w, b, ev);
        ASSERT_EQ(ev.size(), 1u);
        EXPECT_EQ(ev[0].get_string("t"), "fase");
        // An unchanged generator state shows that no random number was drawn, so later random
        // results stay the same as without the phase change.
        EXPECT_EQ(w->rng.state, before);
        EXPECT_EQ(w->entities.size(), count);
    }
}

TEST_F(BossAiTest, StompAfterFortyEngagedTicksLandsTwentyTicksLaterAtItsCentre) {
    make(open_map(40, 40));
    Entity& b = boss({20.0f, 20.0f});
    Entity* p = w->add_player({22.0f, 20.0f});
    int64_t telegraph_at = -1, landed_at = -1;
    Vector2 centre, landed;
    for (int i = 0; i < 80; ++i) {
        // Tick 50 falls between the telegraph at 41 and the landing at 61. The stomp must still
        // land on the announced centre, not where the boss now stands.
        if (w->tick == 50) b.pos = {21.0f, 21.0f};  // pushed during the wind-up
        sim::EventList ev = w->step();
        for (const auto& e : ev) {
            if (e.get_string("t") == "telegraph" && telegraph_at < 0) {
                telegraph_at = w->tick;
                EXPECT_EQ(e.get_string("kind"), "circle");
                EXPECT_DOUBLE_EQ(e.get_float("time"), 1.0);
                centre = e.get_vector2("pos");
            }
            if (e.get_string("t") == "fx" && e.get_string("kind") == "pisao" && landed_at < 0) {
                landed_at = w->tick;
                landed = e.get_vector2("pos");
            }
        }
    }
    EXPECT_EQ(telegraph_at, 41);
    EXPECT_EQ(landed_at, telegraph_at + 20);
    EXPECT_EQ(landed, centre);
    bool stomped = false;
    for (const Hit& h : hits) stomped = stomped || (h.dst == p->id && h.mult == 1.6);
    EXPECT_TRUE(stomped);
    // The cooldown starts at the landing: with the landing at tick 61 and the loop ending at 80,
    // 19 ticks have already been counted off.
    EXPECT_EQ(b.boss_sp_tk, sim::tk(7.0) - (80 - landed_at));
}

TEST_F(BossAiTest, SpecialSelection) {
    struct Case {
        int64_t phase;
        int64_t count;
        float dist;
        // Expected boss_act afterwards; an empty string means no special was started and act()
        // returns false.
        const char* act;
    };
    const Case cases[] = {
        {2, 1, 5.0f, "charge_wind"},  // odd and far: charge
        {2, 0, 2.0f, "stomp"},        // even and near: stomp
        {2, 1, 2.0f, "stomp"},        // odd but near: stomp
        {2, 1, 3.0f, ""},             // between trigger_dist and min_dist: nothing
        {2, 0, 5.0f, ""},             // even and far: nothing
        {1, 1, 5.0f, ""},             // phase 1 never charges
    };
    for (const Case& c : cases) {
        make(open_map(40, 40));
        Entity& b = boss({20.0f, 20.0f});
        Entity* p = w->add_player({20.0f + c.dist, 20.0f});
        b.phase = c.phase;
        b.boss_count = c.count;
        // A cooldown of zero lets a special start now, leaving phase, count and distance to
        // decide.
        b.boss_sp_tk = 0;
        sim::EventList ev;
        bool used = BossAi::act(*w, b, *p, ev);
        EXPECT_EQ(b.boss_act, c.act) << c.phase << " " << c.count << " " << c.dist;
        EXPECT_EQ(used, std::string(c.act) != "");
        if (std::string(c.act) == "charge_wind") {
            auto tg = of_kind(ev, "telegraph");
            ASSERT_EQ(tg.size(), 1u);
            EXPECT_EQ(tg[0].get_string("kind"), "line");
            // The line runs the full 8 units from the boss at x = 20, past the player at x = 25.
            EXPECT_EQ(tg[0].get_vector2("to"), Vector2(28.0f, 20.0f));
            EXPECT_EQ(b.boss_tk, sim::tk(0.8));
        }
        if (used) {
            // The count goes up when a special starts, which flips the odd or even choice for the
            // next one.
            EXPECT_EQ(b.boss_count, c.count + 1);
        }
    }
}

TEST_F(BossAiTest, ChargeStopsAtAWallAndStrikesEachPlayerOnce) {
    make(open_map(20, 20));
    Entity& b = boss({12.0f, 10.0f});
    Entity* near = w->add_player({14.0f, 10.5f});
    Entity* off = w->add_player({14.0f, 13.0f});
    b.boss_act = "charging";
    b.boss_dir = {1.0f, 0.0f};
    // A full run would end at x = 20, the edge of the map, so the wall has to stop it first. One
    // player stands 0.5 off the path and is hit; the other stands 3 off and is not.
    b.boss_left = 8.0;
    sim::EventList ev;
    int calls = 0;
    // The cap on calls keeps a charge that never ends from hanging the test.
    while (b.boss_act == "charging" && calls < 50) {
        BossAi::act(*w, b, *near, ev);
        ++calls;
    }
    EXPECT_EQ(b.boss_act, "recover");
    EXPECT_EQ(b.boss_tk, sim::tk(1.2));
    EXPECT_GT(b.boss_left, 0.001);  // the wall ended it, not the length
    EXPECT_LT(b.pos.x, 19.0f);
    int struck = 0;
    for (const Hit& h : hits) {
        EXPECT_NE(h.dst, off->id);
        if (h.dst == near->id) ++struck;
    }
    EXPECT_EQ(struck, 1);
}

TEST_F(BossAiTest, GivingUpDropsTheWindUpButKeepsTheCooldown) {
    make(open_map(40, 40));
    Entity& b = boss({20.0f, 20.0f});
    Entity* p = w->add_player({21.0f, 20.0f});
    b.ai_state = sim::AI_ATTACK;
    b.target_id = p->id;
    b.boss_act = "stomp";
    b.boss_tk = 5;
    b.boss_sp_tk = 17;
    p->pos = {36.0f, 20.0f};  // beyond lose
    sim::EventList ev;
    sim::MonsterAi::update(*w, b, ev);
    EXPECT_EQ(b.ai_state, sim::AI_RETURN);
    EXPECT_EQ(b.boss_act, "");
    EXPECT_EQ(b.boss_sp_tk, 17);
    // Ten more updates outlast the 5 ticks that were left of the wind-up, so a stomp that had not
    // been dropped would land and show up in ev.
    for (int i = 0; i < 10; ++i) sim::MonsterAi::update(*w, b, ev);
    for (const auto& e : ev) EXPECT_NE(e.get_string("kind"), "pisao");
}

}  // namespace
}  // namespace simtest
