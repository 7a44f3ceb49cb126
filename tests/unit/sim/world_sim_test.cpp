/*
 * Tests the services of WorldSim by calling them directly, without stepping a tick: construction
 * from a map, adding and removing entities, movement masks, spell casting, pathfinding, hashing
 * and death. The fixture installs the shared balance and captures log lines. Several tests replace
 * hooks in rules to count calls or force an outcome, then look at the world's own lists, such as
 * pending_ for waiting events and remove_ for entities due to leave. Durations given in seconds
 * are expected back as ticks, at 20 a second.
 */
#include "game/sim/world_sim.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/log.hpp"
#include "game/sim/cmd.hpp"
#include "game/sim/sim_const.hpp"
#include "world_fixture.hpp"

using namespace sim;
using engine::Dictionary;
using simtest::ascii_map;

namespace {

class WorldTest : public ::testing::Test {
  protected:
    void SetUp() override {
        set_balance(simtest::test_balance());
        // Keeps log lines in log_, so a test can assert that a warning appeared, or that none did.
        engine::set_log_sink(
            [this](engine::LogLevel, const std::string& line) { log_.push_back(line); });
    }
    void TearDown() override {
        // The sink holds this fixture's address, so it must be taken out before the fixture is
        // destroyed.
        engine::set_log_sink({});
        set_balance({});
    }
    std::vector<std::string> log_;
};

// The protection zone covers columns 3 and 4 of rows 2 and 3, the monster veto columns 7 and 8 of
// rows 3 and 4. Positions ending in .5 are tile centres, so (3.5, 2.5) is in the zone and (7.5,
// 4.5) in the veto.
Dictionary room_map() {
    return ascii_map({
        "##########",
        "#........#",
        "#..PP....#",
        "#..PP..VV#",
        "#......VV#",
        "#........#",
        "##########",
    });
}

}  // namespace

TEST_F(WorldTest, EmptyMapIsAWalledSquare) {
    WorldSim w;
    EXPECT_EQ(w.seed_value, 1);
    EXPECT_EQ(w.col.cols, 32);
    EXPECT_EQ(w.col.rows, 32);
    EXPECT_TRUE(w.col.is_solid(0, 5));
    EXPECT_TRUE(w.col.is_solid(31, 31));
    EXPECT_FALSE(w.col.is_solid(1, 1));
    EXPECT_EQ(w.player_start, Vector2(16, 16));
    EXPECT_TRUE(w.entities.empty());
    EXPECT_TRUE(w.pending_.empty());
    EXPECT_TRUE(w.spawn_groups.empty());
    EXPECT_FALSE(w.boss_def_.has_value());
    // Building an empty world takes nothing from the generator, so it still stands where seed 1
    // puts it.
    EXPECT_EQ(w.rng.state, Rng(1).state);
}

TEST_F(WorldTest, MapWithBossAddsItFirst) {
    Dictionary map = room_map();
    map.set("boss",
            Dictionary{{"type", "orc-warlord"}, {"x", 5.5}, {"y", 4.5}, {"respawn_s", 2.0}});
    map.set("spawns", engine::Array{Dictionary{{"type", "orc"},
                                               {"x", 2.5},
                                               {"y", 1.5},
                                               {"qty", 3},
                                               {"radius", 2.0},
                                               {"respawn_s", 9000.0}},
                                    Dictionary{{"type", "wolf"},
                                               {"x", 6.5},
                                               {"y", 1.5},
                                               {"qty", 1},
                                               {"radius", 1.0},
                                               {"pts", engine::Array{Vector2(6.5f, 1.5f)}}}});
    // A second generator with the same seed shows whether construction drew a number: one draw
    // would make the two states differ.
    Rng twin(1);
    WorldSim w(1, map);
    // The boss is the one entity present. The spawn groups are recorded but have not produced
    // their monsters yet.
    ASSERT_EQ(w.entities.size(), 1u);
    Entity* b = w.get_entity(1);
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->kind, "boss");
    EXPECT_EQ(b->boss_sp_tk, 40);
    // The boss starts with a fixed wait, whereas add_monster draws one between 20 and 60 ticks.
    // This is why the generator can stay untouched.
    EXPECT_EQ(b->ai_tk, 20);
    EXPECT_EQ(b->hp_max, 2400.0);
    EXPECT_EQ(b->team, "monster");
    EXPECT_EQ(w.rng.state, twin.state);  // no draw
    ASSERT_EQ(w.pending_.size(), 1u);
    EXPECT_EQ(w.pending_[0].get_string("t"), "spawn");
    EXPECT_EQ(w.pending_[0].get_int("alvo"), 1);
    ASSERT_TRUE(w.boss_def_);
    EXPECT_EQ(w.boss_def_->pend, -1);
    EXPECT_EQ(w.boss_def_->respawn_s, 5.0);  // clamped to respawn_min_s
    ASSERT_EQ(w.spawn_groups.size(), 2u);
    // The 9000 s asked for is cut to an upper limit of 600.
    EXPECT_EQ(w.spawn_groups[0].respawn_s, 600.0);
    EXPECT_FALSE(w.spawn_groups[0].pts.has_value());
    // A group that gives no respawn time keeps the field empty instead of receiving a number, so
    // the two cases stay distinct.
    EXPECT_FALSE(w.spawn_groups[1].respawn_s.has_value());
    ASSERT_TRUE(w.spawn_groups[1].pts.has_value());
    EXPECT_EQ(w.spawn_groups[1].pts->size(), 1u);
    EXPECT_FALSE(w.spawn_groups[0].spawned);
}

TEST_F(WorldTest, UnknownBossTypeIsNotAdded) {
    Dictionary map = room_map();
    // The name holds printf conversions. It has to reach the log unchanged, which would not happen
    // if it were used as a format string.
    map.set("boss", Dictionary{{"type", "%s%n"}, {"x", 5.5}, {"y", 4.5}});
    WorldSim w(1, map);
    EXPECT_TRUE(w.entities.empty());
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("add_boss: tipo desconhecido '%s%n'"), std::string::npos);
}

TEST_F(WorldTest, MasksOfTheWrongKindAreIgnored) {
    Dictionary map = room_map();
    // A plain array and a string stand where packed byte masks belong. Both masks stay empty and
    // the world is still built.
    map.set("pz", engine::Array{1, 1, 1});
    map.set("mon_veto", "x");
    map.set("segura", true);
    WorldSim w(1, map);
    EXPECT_TRUE(w.pz.empty());
    EXPECT_TRUE(w.mon_veto.empty());
    EXPECT_TRUE(w.em_pz({100.0f, -3.0f}));  // a safe map is protected everywhere
}

TEST_F(WorldTest, CreateChecksTheTableOnce) {
    Dictionary t = simtest::test_balance();
    Dictionary monsters = t.get_dict("monsters");
    monsters.erase("orc");
    t.set("monsters", monsters);
    set_balance(t);
    WorldSim::Created bad = WorldSim::create();
    // A table without a required entry gives no world, and the error names the path of the absent
    // key.
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.world, nullptr);
    EXPECT_NE(bad.error.find("monsters.orc"), std::string::npos);
    set_balance(simtest::test_balance());
    // The check reads the table installed at the time of the call, so putting the full one back is
    // enough.
    WorldSim::Created good = WorldSim::create(4);
    ASSERT_TRUE(good.ok);
    EXPECT_EQ(good.world->seed_value, 4);
}

TEST_F(WorldTest, AddPlayer) {
    WorldSim w;
    int stats_calls = 0;
    // Installed before the first player joins, since add_player calls it. It also has to set hp,
    // because it takes the place of the normal stats calculation.
    w.rules.apply_stats = [&](Entity& p, bool full) {
        EXPECT_TRUE(full);
        p.hp_max = p.hp = 100;
        ++stats_calls;
    };
    // A negative x sends the player to player_start. A negative y alone does not: b stays at (3,
    // -1).
    Entity* a = w.add_player({-1.0f, 5.0f});
    Entity* b = w.add_player({3.0f, -1.0f}, "sorcerer");
    // An unknown class falls back to "knight".
    Entity* c = w.add_player({4.0f, 4.0f}, "bard");
    EXPECT_EQ(a->pos, w.player_start);
    EXPECT_EQ(a->checkpoint, w.player_start);
    EXPECT_EQ(b->pos, Vector2(3.0f, -1.0f));
    EXPECT_EQ(b->type, "sorcerer");
    EXPECT_EQ(c->type, "knight");
    EXPECT_EQ(a->kind, "player");
    EXPECT_EQ(a->team, "player");
    EXPECT_DOUBLE_EQ(a->radius, 0.35);
    EXPECT_DOUBLE_EQ(a->speed, 4.0);
    // The tier list in the table is empty and the first slot holds 0; the 5 "vida" and 3 "mana"
    // potions fill the other two.
    EXPECT_EQ(a->potions, (std::array<int64_t, 3>{0, 5, 3}));
    EXPECT_EQ(stats_calls, 3);
    EXPECT_EQ(a->hp, 100);
    ASSERT_EQ(w.players().size(), 3u);
    EXPECT_EQ(w.players()[2].get(), c);
    EXPECT_EQ(w.get_entity(b->id), b);
    EXPECT_EQ(w.get_entity(99), nullptr);
    EXPECT_TRUE(w.pending_.empty());  // no event
    EXPECT_EQ(c->id, 3);
}

TEST_F(WorldTest, AddMonsterKnownAndUnknown) {
    WorldSim w;
    Entity* s = w.add_monster("orc-shaman", {5.5f, 5.5f});
    EXPECT_TRUE(s->ranged);
    EXPECT_EQ(s->hp_max, 70.0);
    EXPECT_TRUE(log_.empty());

    // A copy of the generator moved on by one draw. If the states match after add_monster, the
    // call took one number, which sets the idle wait.
    Rng twin = w.rng;
    twin.next_u32();
    Entity* m = w.add_monster("%s-dragon", {6.5f, 5.5f}, true);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find("add_monster: tipo desconhecido '%s-dragon'"), std::string::npos);
    EXPECT_EQ(w.rng.state, twin.state);  // exactly one draw
    EXPECT_EQ(m->type, "%s-dragon");
    // An unknown type keeps its own name but gets the orc's stats from the table, down to the
    // resistances.
    EXPECT_EQ(m->hp, 90.0);
    EXPECT_EQ(m->hp_max, 90.0);
    EXPECT_EQ(m->atk, 11.0);
    EXPECT_EQ(m->def, 4.0);
    EXPECT_DOUBLE_EQ(m->radius, 0.45);
    EXPECT_DOUBLE_EQ(m->speed, 2.6);
    EXPECT_EQ(m->res.at("fisico"), 5.0);
    EXPECT_TRUE(m->summoned);
    EXPECT_FALSE(m->ranged);
    EXPECT_EQ(m->spawn, Vector2(6.5f, 5.5f));
    EXPECT_EQ(m->prev_pos, Vector2(6.5f, 5.5f));
    EXPECT_EQ(m->ai_state, AI_IDLE);
    // The range is idle_min to idle_max, 1.0 to 3.0 s, in ticks with both ends included.
    EXPECT_TRUE(m->ai_tk >= 20 && m->ai_tk <= 60);
    // The shaman's spawn event comes first, so the dragon's is at index 1.
    ASSERT_EQ(w.pending_.size(), 2u);
    EXPECT_EQ(w.pending_[1].get_string("tipo"), "%s-dragon");
    EXPECT_EQ(w.pending_[1].get_vector2("pos"), Vector2(6.5f, 5.5f));

    // A type the catalogue knows comes from it.
    w.rules.monster_def = [](const std::string& slug) {
        return slug == "bat" ? Dictionary{{"hp", 7.0}, {"radius", 0.3}} : Dictionary();
    };
    Entity* bat = w.add_monster("bat", {2.5f, 2.5f});
    EXPECT_EQ(bat->hp, 7.0);
    // The count is still the one warning from the dragon, so "bat" was found without a complaint.
    EXPECT_EQ(log_.size(), 1u);
}

TEST_F(WorldTest, MoveEntityMasks) {
    WorldSim w(1, room_map());
    struct Case {
        const char* kind;
        Vector2 from, delta;
        bool refused;
    };
    // For monsters and bosses the tile they would end on decides. From (2.5, 2.5) a step of 1 ends
    // at (3.5, 2.5), inside the zone, and is refused whole. A start inside the same kind of area
    // lifts the ban, so a monster that is already there can walk out. Players and allies are not
    // held by either mask.
    const Case cases[] = {
        {"monster", {2.5f, 2.5f}, {1.0f, 0.0f}, true},  // into the protection zone
        {"boss", {2.5f, 2.5f}, {1.0f, 0.0f}, true},
        {"monster", {6.5f, 4.5f}, {1.0f, 0.0f}, true},   // into the veto
        {"monster", {3.5f, 2.5f}, {0.5f, 0.0f}, false},  // inside moves freely
        {"monster", {3.5f, 2.5f}, {0.0f, 2.0f}, false},  // and out
        {"monster", {7.5f, 4.5f}, {-1.0f, 0.0f}, false},
        {"player", {2.5f, 2.5f}, {1.0f, 0.0f}, false},
        {"ally", {6.5f, 4.5f}, {1.0f, 0.0f}, false},
    };
    for (const Case& c : cases) {
        Entity e;
        e.kind = c.kind;
        e.pos = c.from;
        e.radius = 0.3;
        Vector2 np = w.move_entity(e, c.delta);
        if (c.refused) {
            EXPECT_EQ(np, c.from) << c.kind << " " << c.from.x;
        } else {
            // A move the masks allow must equal the plain wall collision result, so the masks add
            // no change of their own.
            EXPECT_EQ(np, w.col.move_circle(c.from, c.delta, 0.3)) << c.kind << " " << c.from.x;
        }
    }
    EXPECT_TRUE(w.em_pz({3.5f, 2.5f}));
    EXPECT_FALSE(w.em_pz({2.5f, 2.5f}));
    EXPECT_FALSE(w.em_pz({-0.5f, 2.5f}));
    // NaN lies on no tile. It has to be turned away before conversion to a tile index, which is
    // undefined for NaN.
    EXPECT_FALSE(w.em_pz({std::nanf(""), 2.5f}));
    EXPECT_FALSE(w.vetoed({12.5f, 3.5f}));
}

TEST_F(WorldTest, ProtectionBlocksHits) {
    WorldSim w(1, room_map());
    Entity* p = w.add_player({3.5f, 2.5f});
    Entity* q = w.add_player({1.5f, 1.5f});
    Entity* m = w.add_monster("orc", {1.5f, 5.5f});
    // Here p stands in the zone while q and m are outside. A target in the zone is protected
    // whether the source is a monster or null, and a player in the zone cannot hit a monster
    // outside either.
    EXPECT_TRUE(w.pz_bloqueia(m, *p));
    EXPECT_TRUE(w.pz_bloqueia(nullptr, *p));
    EXPECT_TRUE(w.pz_bloqueia(p, *m));
    EXPECT_FALSE(w.pz_bloqueia(q, *m));
    EXPECT_FALSE(w.pz_bloqueia(m, *q));
    EXPECT_FALSE(w.pz_bloqueia(p, *q));  // a player in a zone hitting a player outside
}

TEST_F(WorldTest, NearestPlayer) {
    WorldSim w(1, room_map());
    Entity* a = w.add_player({2.5f, 1.5f});
    Entity* b = w.add_player({4.5f, 1.5f});
    Entity* c = w.add_player({3.5f, 5.5f});
    // Both a and b are exactly 1 away, and c is 4 away.
    EXPECT_EQ(w.nearest_player({3.5f, 1.5f}, 5.0), b);  // tie: the later-joined
    b->alive = false;
    EXPECT_EQ(w.nearest_player({3.5f, 1.5f}, 5.0), a);
    // The limit is inclusive: a distance of 1.0 passes with maxd 1.0, and 0.5 finds nobody. The
    // fallen b is skipped.
    EXPECT_EQ(w.nearest_player({3.5f, 1.5f}, 1.0), a);  // exactly at maxd
    EXPECT_EQ(w.nearest_player({3.5f, 1.5f}, 0.5), nullptr);
    c->pos = {3.5f, 2.5f};  // into the protection zone
    EXPECT_EQ(w.nearest_player({3.5f, 2.6f}, 5.0), c);
    // The last argument leaves out players in a protection zone, so c, only 0.1 away, loses to a
    // at about 1.5.
    EXPECT_EQ(w.nearest_player({3.5f, 2.6f}, 5.0, true), a);
}

TEST_F(WorldTest, CastSpellWithCharges) {
    WorldSim w;
    Entity* p = w.add_player();
    int casts = 0;
    bool allow = true;
    // Takes the place of the spell effect: it counts the calls that get through, and allow decides
    // whether the cast counts as done.
    w.rules.cast = [&](WorldSim&, Entity&, int64_t, const SpellRec&, EventList&) {
        ++casts;
        return allow;
    };
    SpellRec d = make_spell_rec(Dictionary{{"charges", 3}, {"charge_cd", 4.0}, {"cooldown", 2.0}});
    EventList ev;
    w.cast_spell(*p, 2, d, ev);
    const ChargeState* cs = p->charges.find(2);
    ASSERT_NE(cs, nullptr);
    // Three charges less this one leave 2 of 3, and charge_cd of 4.0 s is 80 ticks until one
    // returns.
    EXPECT_EQ(*cs, (ChargeState{2, 3, 80}));
    // A spell with charges puts a short lock of 7 ticks on its slot instead of its cooldown of 2.0
    // s, which would be 40.
    EXPECT_EQ(p->skill_cd_tk[2], 7);
    w.cast_spell(*p, 2, d, ev);  // the slot cooldown does not hold a gated slot
    EXPECT_EQ(*p->charges.find(2), (ChargeState{1, 3, 80}));
    w.cast_spell(*p, 2, d, ev);
    EXPECT_EQ(casts, 3);
    EXPECT_TRUE(ev.empty());
    // With no charges left the cast hook is not reached, so casts stays at 3 and the refusal shows
    // up as an event.
    w.cast_spell(*p, 2, d, ev);
    EXPECT_EQ(casts, 3);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0],
              (SimEvent{{"t", "cast_fail"}, {"src", p->id}, {"skill", 2}, {"motivo", "recarga"}}));

    // A refused cast spends nothing.
    allow = false;
    // The charges were used up above, so some are put back. Otherwise the cast would stop at the
    // empty count and not reach the refusing hook.
    p->charges.find(2)->n = 2;
    w.cast_spell(*p, 2, d, ev);
    EXPECT_EQ(p->charges.find(2)->n, 2);

    // A recovery of 0 in the data still brings the charge back.
    allow = true;
    SpellRec zero = make_spell_rec(Dictionary{{"charges", 2}, {"charge_cd", 0.0}});
    w.cast_spell(*p, 3, zero, ev);
    // The wait is raised to at least 1 tick.
    EXPECT_EQ(p->charges.find(3)->tk, 1);
    SpellRec fallback = make_spell_rec(Dictionary{{"charges", 2}});
    w.cast_spell(*p, 4, fallback, ev);
    // Without charge_cd the wait is 6 s, 120 ticks.
    EXPECT_EQ(p->charges.find(4)->tk, 120);
}

TEST_F(WorldTest, CastSpellCooldownAndEcho) {
    WorldSim w;
    Entity* p = w.add_player();
    w.rules.cast = [](WorldSim&, Entity&, int64_t, const SpellRec&, EventList&) { return true; };
    p->aim_pt = {9.0f, 8.0f};
    p->facing = {1.0f, 0.0f};
    // The empty "eco" record is enough to ask for an echo, which then takes its default delay of 8
    // ticks and multiplier of 0.6.
    SpellRec d = make_spell_rec(Dictionary{{"cooldown", 1.5}, {"eco", Dictionary()}});
    EventList ev;
    w.cast_spell(*p, 1, d, ev);
    EXPECT_EQ(p->skill_cd_tk[1], 30);
    ASSERT_EQ(w.echoes.size(), 1u);
    const EchoRecord& e = w.echoes[0];
    EXPECT_EQ(e.owner, p->id);
    EXPECT_EQ(e.slot, 1);
    EXPECT_EQ(e.tk, 8);
    EXPECT_DOUBLE_EQ(e.mult, 0.6);
    // Aim point and facing are stored with the echo, so it does not depend on where the caster
    // looks when it goes off.
    EXPECT_EQ(e.point, Vector2(9.0f, 8.0f));
    EXPECT_EQ(e.face, Vector2(1.0f, 0.0f));
    w.cast_spell(*p, 1, d, ev);  // on cooldown
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].get_string("motivo"), "recarga");

    // A spell marked as an echo run queues no further echo even though it carries "eco"; otherwise
    // each echo would breed another without end.
    SpellRec run =
        make_spell_rec(Dictionary{{"eco", Dictionary{{"delay", 1.0}}}, {"_eco_run", true}});
    w.cast_spell(*p, 5, run, ev);
    EXPECT_EQ(w.echoes.size(), 1u);
    EXPECT_EQ(p->skill_cd_tk[5], 20);  // default 1 s

    // Slots outside 1..6 never write past the cooldown list.
    w.cast_spell(*p, 100, d, ev);
    w.cast_spell(*p, 7, make_spell_rec(Dictionary{{"charges", 2}}), ev);
    EXPECT_EQ(p->skill_cd_tk[0], 0);
}

TEST_F(WorldTest, SmallServices) {
    WorldSim w;
    w.tick = 100;
    // Each corpse holds a position, hp_max and the last tick on which it can be taken. At tick 100
    // the first is still good and the second, ending at 99, is not.
    w.corpses = {Corpse{{5.0f, 5.0f}, 50.0, 100}, Corpse{{6.0f, 5.0f}, 60.0, 99},
                 Corpse{{7.0f, 5.0f}, 70.0, 140}};
    EXPECT_FALSE(w.take_corpse({6.0f, 5.0f}, 0.5).has_value());  // expired one only
    // The first and third corpse are both exactly 1.0 away, which is within reach because the
    // limit is inclusive.
    std::optional<Corpse> c = w.take_corpse({6.0f, 5.0f}, 1.0);  // equal distance: the later
    ASSERT_TRUE(c);
    EXPECT_EQ(c->hp_max, 70.0);
    // Taking a corpse removes it from the list, so the same call now gives the other one.
    c = w.take_corpse({6.0f, 5.0f}, 1.0);
    ASSERT_TRUE(c);
    EXPECT_EQ(c->hp_max, 50.0);
    // The expired corpse is passed over but not cleared out by take_corpse.
    EXPECT_EQ(w.corpses.size(), 1u);

    w.kill_log[3] = {10, 40, 90, 100};
    // At tick 100 a window of 10 starts at tick 90 and includes it, so 90 and 100 count. A window
    // of 60 starts at 40 and gives three.
    EXPECT_EQ(w.kills_recent(3, 10), 2);
    EXPECT_EQ(w.kills_recent(3, 60), 3);
    // A player with no entry in the log has zero kills.
    EXPECT_EQ(w.kills_recent(4, 60), 0);

    EXPECT_EQ(w.next_pproj(), 1);
    EXPECT_EQ(w.next_pproj(), 2);

    ZoneSpec z;
    z.spec = Dictionary{{"delay", 0.3}, {"pulses", 4}};
    w.add_zone(7, z);
    w.add_zone(8, ZoneSpec{});
    EXPECT_EQ(w.zones[0].owner, 7);
    // A delay of 0.3 s is 6 ticks. The zone without a spec below gets the smallest values, one
    // pulse on the next tick.
    EXPECT_EQ(w.zones[0].next, 6);
    EXPECT_EQ(w.zones[0].left, 4);
    EXPECT_EQ(w.zones[1].next, 1);
    EXPECT_EQ(w.zones[1].left, 1);

    Entity* m = w.add_monster("orc-shaman", {5.5f, 5.5f});
    EventList ev;
    w.spawn_projectile(*m, {1.0f, 0.0f}, ev);
    ASSERT_EQ(w.projectiles.size(), 1u);
    const MonsterProjectile& pr = w.projectiles[0];
    EXPECT_EQ(pr.id, 1);
    EXPECT_EQ(pr.owner, m->id);
    EXPECT_EQ(pr.atk, 13.0);
    // The shot starts at the shooter's edge, one radius of 0.42 along the direction, and not at
    // its centre.
    EXPECT_EQ(pr.pos, Vector2(5.5f + 0.42f, 5.5f));
    EXPECT_EQ(pr.vel, Vector2(8.0f, 0.0f));
    EXPECT_EQ(pr.ttl, 40);
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].get_string("t"), "projetil");
    EXPECT_EQ(ev[0].get_float("speed"), 8.0);
}

TEST_F(WorldTest, AlliesComeAndGo) {
    WorldSim w;
    Entity* p = w.add_player();
    p->hp_max = 200;
    p->atk = 50;
    p->def = 10;
    EventList ev;
    Entity* a =
        w.add_ally(*p, "lobo", {5.5f, 5.5f}, Dictionary{{"id", "lobos"}, {"hp_pct", 50.0}}, ev);
    EXPECT_EQ(a->kind, "ally");
    EXPECT_EQ(a->owner, p->id);
    // Half of the owner's 200 hp, from hp_pct. The record says nothing about the rest, so defaults
    // apply: attack 20 from the owner's 50, defence 5 from 10, and a life of 10 s, which is 200
    // ticks.
    EXPECT_DOUBLE_EQ(a->hp_max, 100.0);
    EXPECT_DOUBLE_EQ(a->atk, 20.0);
    EXPECT_DOUBLE_EQ(a->def, 5.0);
    EXPECT_DOUBLE_EQ(a->speed, 3.4);
    EXPECT_EQ(a->life_tk, 200);
    EXPECT_EQ(a->summon_spell, "lobos");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].get_string("t"), "invoca");
    EXPECT_EQ(ev[0].get_int("dono"), p->id);
    EXPECT_EQ(ev[0].get("fx"), engine::Variant(Dictionary()));  // none given: an empty record
    EXPECT_TRUE(w.pending_.back().get_bool("aliado"));
    ev.clear();
    // The first call reports two events and queues the ally in remove_ once; the repeat must add
    // neither.
    w.remove_ally(*a, ev);
    w.remove_ally(*a, ev);  // already gone: nothing
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[1].get_string("t"), "morte");
    EXPECT_TRUE(ev[1].get_bool("invocado"));
    EXPECT_EQ(w.remove_.size(), 1u);
}

TEST_F(WorldTest, RemovePlayerCleansUp) {
    WorldSim w;
    Entity* p = w.add_player();
    Entity* q = w.add_player();
    // The ids are copied first, because p and a may not be used once remove_player has dropped
    // them from the world.
    int64_t pid = p->id;
    EventList ev;
    Entity* a = w.add_ally(*p, "lobo", {5.5f, 5.5f}, Dictionary(), ev);
    int64_t aid = a->id;
    Entity* m = w.add_monster("orc", {8.5f, 8.5f});
    // The monster now refers to the leaving player in each field the test checks. One left behind
    // would go on naming a player who no longer exists.
    m->target_id = pid;
    m->taunt_by = pid;
    m->taunt_tk = 9;
    m->pull_to = pid;
    m->pull_tk = 3;
    m->last_hit_by = pid;
    // The damage credit of q sits beside that of p, to show that only the leaver's share is struck
    // out.
    m->dano_por = {{pid, 5}, {q->id, 6}};
    w.zones.push_back(ZoneSpec{Dictionary(), nullptr, pid, 1, 1, 0});
    w.echoes.push_back(EchoRecord{pid, 1, 3, 0.6, {}, {}});
    w.echoes.push_back(EchoRecord{q->id, 1, 3, 0.6, {}, {}});
    SpellProjectile shot;
    shot.id = 1;
    shot.owner = pid;
    w.pprojs.push_back(shot);
    w.kill_log[pid] = {1};
    // The ally is already waiting for removal when its owner leaves, so the clean-up has to take
    // it off this list too.
    w.remove_.push_back(w.by_id[aid]);
    ev.clear();
    w.remove_player(p, ev);
    EXPECT_EQ(w.get_entity(pid), nullptr);
    EXPECT_EQ(w.get_entity(aid), nullptr);
    EXPECT_EQ(w.players().size(), 1u);
    // What stays is q and the orc.
    EXPECT_EQ(w.entities.size(), 2u);
    EXPECT_TRUE(w.remove_.empty());
    EXPECT_TRUE(w.zones.empty());
    EXPECT_EQ(w.echoes.size(), 1u);
    EXPECT_TRUE(w.pprojs.empty());
    EXPECT_FALSE(w.kill_log.count(pid));
    EXPECT_EQ(m->target_id, -1);
    EXPECT_EQ(m->taunt_by, -1);
    EXPECT_EQ(m->taunt_tk, 0);
    EXPECT_EQ(m->pull_to, -1);
    EXPECT_EQ(m->pull_tk, 0);
    EXPECT_EQ(m->last_hit_by, -1);
    EXPECT_EQ(m->dano_por.size(), 1u);
    // The ally goes without a "morte" event of its own; the departure of the player is the single
    // event.
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0], (SimEvent{{"t", "saiu"}, {"alvo", pid}}));
    // The ids come in the order of removal, ally before owner, and reading the list empties it, as
    // the next line shows.
    EXPECT_EQ(w.removidos(), (std::vector<int64_t>{aid, pid}));
    EXPECT_TRUE(w.removidos().empty());
    w.remove_player(nullptr, ev);
    // A player is recognised by its address and not by its id, so this look-alike must not remove
    // q.
    Entity stranger;
    stranger.id = q->id;  // same id, not this world's record
    w.remove_player(&stranger, ev);
    EXPECT_EQ(w.players().size(), 1u);
}

TEST_F(WorldTest, StateHashFollowsTheState) {
    // Two worlds built alike from one seed must agree in both hashes, which makes them a base for
    // changing a single field at a time below.
    auto build = [](int64_t seed) {
        auto w = std::make_unique<WorldSim>(seed);
        w->add_player();
        w->add_monster("orc", {5.5f, 5.5f});
        return w;
    };
    auto a = build(1), b = build(1), c = build(2);
    EXPECT_EQ(a->state_hash(), b->state_hash());
    EXPECT_EQ(a->full_hash(), b->full_hash());
    EXPECT_NE(a->state_hash(), c->state_hash());

    // The digest of a bare world by hand: tick 0, then the generator.
    WorldSim bare;
    uint32_t h = 2166136261u;
    // Each value goes in as a whole 32-bit word, xor first and then multiply, with the wraparound
    // that uint32_t defines. Tick and generator state must keep this order, or the digest changes.
    h = (h ^ 0u) * 16777619u;
    h = (h ^ bare.rng.state) * 16777619u;
    EXPECT_EQ(bare.state_hash(), h);

    // Entity 1 is the orc with 90 hp. 89.9996 rounds to 90.000 and leaves the digest alone, while
    // 89.9994 rounds to 89.999 and changes it.
    b->entities[1]->hp = 89.9996;  // rounds to the same thousandth
    EXPECT_EQ(a->state_hash(), b->state_hash());
    b->entities[1]->hp = 89.9994;
    EXPECT_NE(a->state_hash(), b->state_hash());
    // Health goes back to 90 first, so that stun_tk is the one difference left between a and b.
    b->entities[1]->hp = 90.0;
    b->entities[1]->stun_tk = 3;  // outside the server digest, inside the full one
    EXPECT_EQ(a->state_hash(), b->state_hash());
    EXPECT_NE(a->full_hash(), b->full_hash());
}

TEST_F(WorldTest, SetPlayerLevelAndEquipment) {
    WorldSim w;
    w.rules.xp_at_level = [](int64_t lvl) { return lvl * 100; };
    int full_heals = 0, partial = 0;
    // Set before add_player so that the join is counted as well.
    w.rules.apply_stats = [&](Entity&, bool full) { (full ? full_heals : partial)++; };
    Entity* p = w.add_player();
    struct Case {
        int64_t asked, level;
    };
    // Levels are held between 1 and max_level, 30 in this table: 0 and -3 become 1, and 31 becomes
    // 30. Experience then follows the level reached, so asking for 31 gives 3000.
    for (Case c : {Case{5, 5}, Case{0, 1}, Case{-3, 1}, Case{31, 30}}) {
        w.set_player_level(*p, c.asked);
        EXPECT_EQ(p->level, c.level);
        EXPECT_EQ(p->xp, c.level * 100);
    }
    // One call comes from add_player and four from the level changes, each a full refill.
    EXPECT_EQ(full_heals, 5);
    EventList ev;
    w.rules.equip = [](Entity&, const std::string& id, EventList&) { return id == "espada"; };
    // A refused item leaves the stats alone. An accepted one recalculates them without the full
    // refill, so changing gear is no way to heal.
    EXPECT_FALSE(w.equip_item(*p, "nada", ev));
    EXPECT_EQ(partial, 0);
    EXPECT_TRUE(w.equip_item(*p, "espada", ev));
    EXPECT_EQ(partial, 1);
}

TEST_F(WorldTest, AstarPaths) {
    WorldSim w(1, ascii_map({
                      "#######",
                      "#.....#",
                      "#.##..#",
                      "#.#...#",
                      "#######",
                  }));
    EXPECT_TRUE(w.astar_path({1.5f, 1.5f}, {2.5f, 2.5f}).empty());  // solid end
    EXPECT_TRUE(w.astar_path({1.5f, 1.5f}, {std::nanf(""), 2.5f}).empty());
    // Both points lie on tile (1, 1), so the path is that tile's centre alone.
    std::vector<Vector2> same = w.astar_path({1.2f, 1.7f}, {1.9f, 1.1f});
    EXPECT_EQ(same, (std::vector<Vector2>{{1.5f, 1.5f}}));
    // Down the left column: no diagonal past the corner of (2, 2).
    std::vector<Vector2> p = w.astar_path({1.5f, 3.5f}, {4.5f, 1.5f});
    ASSERT_FALSE(p.empty());
    EXPECT_EQ(p.front(), Vector2(1.5f, 3.5f));
    EXPECT_EQ(p.back(), Vector2(4.5f, 1.5f));
    for (size_t i = 1; i < p.size(); ++i) {
        int dx = static_cast<int>(p[i].x - p[i - 1].x), dy = static_cast<int>(p[i].y - p[i - 1].y);
        EXPECT_LE(std::abs(dx), 1);
        EXPECT_LE(std::abs(dy), 1);
        EXPECT_FALSE(w.col.is_solid(static_cast<int64_t>(p[i].x), static_cast<int64_t>(p[i].y)));
        // A diagonal step needs both tiles beside it free, or the path would squeeze past a wall
        // corner.
        if (dx && dy) {
            EXPECT_FALSE(w.col.is_solid(static_cast<int64_t>(p[i - 1].x + dx),
                                        static_cast<int64_t>(p[i - 1].y)));
            EXPECT_FALSE(w.col.is_solid(static_cast<int64_t>(p[i - 1].x),
                                        static_cast<int64_t>(p[i - 1].y + dy)));
        }
    }
    // (1,2) -> (2,1) would cut the corner of (2,2), so the path turns at (1,1).
    EXPECT_EQ(p.size(), 6u);
    EXPECT_EQ(p[2], Vector2(1.5f, 1.5f));
    // Start and end are clamped into the grid.
    std::vector<Vector2> clamped = w.astar_path({-5.0f, 1.5f}, {1.5f, 1.5f});
    EXPECT_TRUE(clamped.empty());  // (0, 1) is solid
}

TEST_F(WorldTest, AstarVetoCosts) {
    // A vetoed one-tile gap, and a detour whose length decides for players.
    auto corridor = [](int detour_rows) {
        // Builds a ring: a top corridor with the veto tile at x = 4, two shafts at x = 1 and x = 7
        // that are detour_rows long, and a bottom corridor joining them.
        std::vector<std::string> rows = {"#########", "#...V...#", "####.####"};
        for (int i = 0; i < detour_rows; ++i) rows.push_back("####.####");
        rows.back() = "#.......#";
        rows.push_back("#########");
        // Connect the detour's ends to the corridor ends.
        for (size_t r = 2; r + 2 < rows.size(); ++r) {
            rows[r][1] = '.';
            rows[r][7] = '.';
            rows[r][4] = '#';
        }
        return ascii_map(rows);
    };
    WorldSim shortd(1, corridor(3));
    // The last argument plans the route for a monster, for which vetoed tiles are closed and not
    // merely expensive.
    std::vector<Vector2> mon = shortd.astar_path({1.5f, 1.5f}, {7.5f, 1.5f}, true);
    ASSERT_FALSE(mon.empty());
    for (Vector2 v : mon) EXPECT_FALSE(shortd.vetoed(v));
    // The detour is 4 steps down, 6 across and 4 up, 14 in all. Going straight is 6 steps, one of
    // them charged 40 times over.
    std::vector<Vector2> ply = shortd.astar_path({1.5f, 1.5f}, {7.5f, 1.5f});
    bool through = false;
    for (Vector2 v : ply) through = through || shortd.vetoed(v);
    EXPECT_FALSE(through);  // the short detour is cheaper than 40x one cell

    // Sealed detour: monsters have no route, players cross the veto.
    WorldSim sealed(1, ascii_map({"#########", "#...V...#", "#########"}));
    EXPECT_TRUE(sealed.astar_path({1.5f, 1.5f}, {7.5f, 1.5f}, true).empty());
    std::vector<Vector2> cross = sealed.astar_path({1.5f, 1.5f}, {7.5f, 1.5f});
    // Tiles 1 to 7 with both ends counted, so a path includes its starting tile.
    EXPECT_EQ(cross.size(), 7u);

    // A detour longer than 40 cells loses to the veto for players.
    WorldSim longd(1, corridor(24));
    std::vector<Vector2> lp = longd.astar_path({1.5f, 1.5f}, {7.5f, 1.5f});
    through = false;
    for (Vector2 v : lp) through = through || longd.vetoed(v);
    EXPECT_TRUE(through);
    EXPECT_EQ(lp.size(), 7u);
}

TEST_F(WorldTest, DeathIsMarkedOnce) {
    WorldSim w;
    Entity* p = w.add_player();
    Entity* m = w.add_monster("orc", {5.5f, 5.5f});
    EventList ev;
    // The second call finds the monster already dead and must not queue it again, or it would be
    // due for removal twice.
    w.on_death(*m, ev);
    w.on_death(*m, ev);
    w.on_death(*p, ev);
    EXPECT_FALSE(m->alive);
    EXPECT_FALSE(p->alive);
    ASSERT_EQ(w.remove_.size(), 1u);  // players stay registered
    EXPECT_EQ(w.remove_[0].get(), m);
}
