/*
 * Checks the monster state machine: idle and patrol, chase, attack, and the return to the spawn.
 * Each test builds a map, places a monster and players, and often sets state, target or timers by
 * hand to start in the middle of a situation. MonsterAi::update then runs one monster for one
 * tick, while w->step() runs the world's whole tick. Results are read from the entity, the emitted
 * events and the blows recorded in hits, which the fixture shares between worlds.
 */
#include "game/sim/monster_ai.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "game/sim/sim_const.hpp"
#include "step_fixture.hpp"

namespace simtest {
namespace {

using sim::AI_ATTACK;
using sim::AI_CHASE;
using sim::AI_IDLE;
using sim::AI_PATROL;
using sim::AI_RETURN;
using sim::Entity;
using sim::MonsterAi;

class MonsterAiTest : public StepWorld {};

TEST_F(MonsterAiTest, MeleeAttacksAtExactlyRangeInTheArrivalTick) {
    make(open_map(30, 30));
    Entity& m = monster("orc", {10.0f, 10.0f});
    // gap = 1.4 - 0.45 - 0.35 = the orc's range 0.6
    Entity* p = w->add_player({11.4f, 10.0f});
    sim::EventList ev = w->step();
    // Noticing the player, switching to attack and striking all happen within the first tick.
    EXPECT_EQ(m.ai_state, AI_ATTACK);
    ASSERT_EQ(hits.size(), 1u);
    EXPECT_EQ(hits[0].src, m.id);
    EXPECT_EQ(hits[0].dst, p->id);
    EXPECT_DOUBLE_EQ(hits[0].mult, 1.0);
    auto casts = of_kind(ev, "cast");
    ASSERT_EQ(casts.size(), 1u);
    EXPECT_EQ(casts[0].get_string("nome"), "Ataque");
    EXPECT_EQ(casts[0].get_int("skill"), 0);
}

// Attack starts at a gap of 0.6 but is given up only beyond 0.85. Between the two limits the
// current state is kept, so a player hovering at the edge does not make the monster flip between
// chasing and attacking.
TEST_F(MonsterAiTest, MeleeHysteresis) {
    struct Case {
        int64_t state;
        float gap;
        int64_t after;
        size_t hits;
    };
    const Case cases[] = {
        {AI_ATTACK, 0.8f, AI_ATTACK, 1},  // range + 0.2: keeps attacking
        {AI_ATTACK, 0.9f, AI_CHASE, 0},   // beyond range + 0.25: chases
        {AI_CHASE, 0.7f, AI_CHASE, 0},    // chasing, not yet in range
        {AI_CHASE, 0.55f, AI_ATTACK, 1},  // in range: attacks at once
    };
    for (const Case& c : cases) {
        // The fixture owns hits, so blows from the previous case have to be cleared before this
        // one is counted.
        hits.clear();
        make(open_map(30, 30));
        Entity& m = monster("orc", {10.0f, 10.0f});
        // 0.8 is the sum of both radii, 0.45 + 0.35, so c.gap is the space between the bodies, not
        // between their centres.
        Entity* p = w->add_player({10.0f + 0.8f + c.gap, 10.0f});
        m.ai_state = c.state;
        m.target_id = p->id;
        sim::EventList ev;
        MonsterAi::update(*w, m, ev);
        EXPECT_EQ(m.ai_state, c.after) << c.gap;
        EXPECT_EQ(hits.size(), c.hits) << c.gap;
    }
}

TEST_F(MonsterAiTest, CooldownSpacesTheBlows) {
    make(open_map(30, 30));
    monster("orc", {10.0f, 10.0f});
    w->add_player({11.2f, 10.0f});
    std::vector<int64_t> at;
    for (int i = 0; i < 60; ++i) {
        sim::EventList ev = w->step();
        if (!of_kind(ev, "cast").empty()) at.push_back(w->tick);
    }
    int64_t cd = sim::tk(1.4);
    // A cooldown of 1.4 seconds is 28 ticks, which puts the blows at ticks 1, 29 and 57. A fourth
    // would come at 85, after the loop ends.
    EXPECT_EQ(at, (std::vector<int64_t>{1, 1 + cd, 1 + 2 * cd}));
}

// Movement and shooting are decided apart: the shaman backs off or closes in and fires in the same
// tick. The state reports the movement side, so it can shoot while still in chase.
TEST_F(MonsterAiTest, RangedKitesAndShoots) {
    struct Case {
        float dist;
        int64_t state;
        int direction;  // -1 backs away, +1 closes in, 0 stands
        bool shoots;
    };
    const Case cases[] = {
        {2.0f, AI_ATTACK, -1, true},  // nearer than keep_min
        {5.0f, AI_CHASE, 1, true},    // between hold and range
        {3.8f, AI_ATTACK, 0, true},   // between keep_min and hold
        {7.0f, AI_CHASE, 1, false},   // beyond range
    };
    for (const Case& c : cases) {
        make(open_map(30, 30));
        Entity& m = monster("orc-shaman", {12.0f, 10.0f});
        Entity* p = w->add_player({12.0f + c.dist, 10.0f});
        m.ai_state = AI_CHASE;
        // The target is set in advance, so how the monster notices players plays no part in these
        // cases.
        m.target_id = p->id;
        sim::EventList ev;
        MonsterAi::update(*w, m, ev);
        EXPECT_EQ(m.ai_state, c.state) << c.dist;
        float dx = m.pos.x - 12.0f;
        if (c.direction == 0) {
            EXPECT_FLOAT_EQ(dx, 0.0f) << c.dist;
        }
        if (c.direction < 0) {
            EXPECT_LT(dx, -0.1f) << c.dist;
        }
        if (c.direction > 0) {
            EXPECT_GT(dx, 0.1f) << c.dist;
        }
        auto shots = of_kind(ev, "projetil");
        ASSERT_EQ(shots.size(), c.shoots ? 1u : 0u) << c.dist;
        // Leaves before the lines below index the first cast and shot, which do not exist in this
        // case.
        if (!c.shoots) continue;
        EXPECT_EQ(of_kind(ev, "cast")[0].get_string("nome"), "Projetil");
        // From the position after the move, along the facing.
        Vector2 from = m.pos + m.facing * static_cast<float>(m.radius);
        EXPECT_EQ(shots[0].get_vector2("pos"), from);
        EXPECT_EQ(w->projectiles.size(), 1u);
    }
}

TEST_F(MonsterAiTest, ProtectionZonePlayersAreNeverPickedAndEndTheChase) {
    make(ascii_map({
        "##########",
        "#........#",
        "#.....PP.#",
        "#.....PP.#",
        "#........#",
        "##########",
    }));
    Entity& m = monster("orc", {2.5f, 2.5f});
    Entity* p = w->add_player({6.5f, 2.5f});
    w->step();
    // Relies on idle and patrol being the lowest state values. Either one is accepted, since the
    // idle timer is random.
    EXPECT_LE(m.ai_state, AI_PATROL);
    EXPECT_EQ(m.target_id, -1);

    // Stepping onto open floor makes the same player a valid target on the next tick.
    p->pos = {4.5f, 4.5f};
    w->step();
    EXPECT_EQ(m.ai_state, AI_CHASE);
    // This tile is inside the zone again. The chase must end at once although the player is still
    // close.
    p->pos = {6.5f, 3.5f};
    sim::EventList ev = w->step();
    EXPECT_EQ(m.ai_state, AI_RETURN);
    EXPECT_EQ(of_kind(ev, "voltar").size(), 1u);
}

TEST_F(MonsterAiTest, GivingUp) {
    struct Case {
        const char* name;
        Vector2 spawn;
        Vector2 target;  // relative to the monster at (15, 15)
        bool target_dead;
        bool other_next_to_it;
        int64_t after;
    };
    // The first case puts a living player beside the monster, which must still go home rather than
    // switch targets. Losing a target is measured between centres: 10.5 is beyond 10, though the
    // gap between the bodies is 9.7. The leash runs from the spawn, so 14.5 away is too far while
    // 10 is still allowed.
    const Case cases[] = {
        {"target dies", {15, 15}, {1.0f, 0}, true, true, AI_RETURN},
        {"beyond lose", {15, 15}, {10.5f, 0}, false, false, AI_RETURN},
        {"beyond leash from spawn", {0.5f, 15}, {1.0f, 0}, false, false, AI_RETURN},
        {"leash counts from spawn", {5.0f, 15}, {1.0f, 0}, false, false, AI_ATTACK},
    };
    for (const Case& c : cases) {
        make(open_map(40, 30));
        Entity& m = monster("orc", {15.0f, 15.0f});
        // Moves the home and not the monster, which gives any leash distance without walking
        // there.
        m.spawn = c.spawn;
        Entity* t = w->add_player(Vector2{15.0f, 15.0f} + c.target);
        if (c.other_next_to_it) w->add_player({14.0f, 15.0f});
        m.ai_state = AI_ATTACK;
        m.target_id = t->id;
        if (c.target_dead) t->alive = false;
        sim::EventList ev;
        MonsterAi::update(*w, m, ev);
        EXPECT_EQ(m.ai_state, c.after) << c.name;
        if (c.after == AI_RETURN) {
            EXPECT_EQ(m.target_id, -1) << c.name;
            EXPECT_EQ(of_kind(ev, "voltar").size(), 1u) << c.name;
        }
    }
}

TEST_F(MonsterAiTest, TauntOutsideAggroUntilLose) {
    make(open_map(40, 30));
    Entity& m = monster("orc", {10.0f, 15.0f});
    Entity* p = w->add_player({18.0f, 15.0f});  // 8 tiles: beyond aggro 6, within lose 10
    m.taunt_tk = 40;
    m.taunt_by = p->id;
    sim::EventList ev;
    MonsterAi::update(*w, m, ev);
    EXPECT_EQ(m.ai_state, AI_CHASE);
    EXPECT_EQ(m.target_id, p->id);
    // Placed relative to the monster because the first update may have moved it; the distance has
    // to be 10.5 from where it is now.
    p->pos = {m.pos.x + 10.5f, 15.0f};
    MonsterAi::update(*w, m, ev);
    EXPECT_EQ(m.ai_state, AI_RETURN);
    // The taunt ends together with the chase, so its remaining ticks cannot send the monster after
    // the same player again.
    EXPECT_EQ(m.taunt_tk, 0);
}

TEST_F(MonsterAiTest, ReturnRegeneratesAndRestoresAtHome) {
    make(open_map(30, 30));
    Entity& m = monster("orc", {15.0f, 10.0f});
    m.spawn = {10.0f, 10.0f};
    m.hp = 50.0;
    sim::EventList ev;
    MonsterAi::start_return(*w, m, ev);
    MonsterAi::update(*w, m, ev);
    // One tick restores 20 percent of the maximum per second: 90 * 0.2 * 0.05 = 0.9, so 50 becomes
    // 50.9.
    EXPECT_NEAR(m.hp, 50.0 + 90.0 * 0.2 * sim::DT, 1e-9);
    EXPECT_LT(m.pos.x, 15.0f);
    // The limit of 200 ticks turns a monster that never arrives into a failed check instead of an
    // endless loop.
    for (int i = 0; i < 200 && m.ai_state == AI_RETURN; ++i) MonsterAi::update(*w, m, ev);
    EXPECT_EQ(m.ai_state, AI_IDLE);
    EXPECT_DOUBLE_EQ(m.hp, m.hp_max);
    EXPECT_LT(m.pos.distance_to(m.spawn), 0.3f);
    EXPECT_TRUE(m.path.empty());
}

TEST_F(MonsterAiTest, UnreachableHomeIsRestoredInsteadOfWalkedForever) {
    // The spawn sits in a walled pocket the monster cannot reach.
    make(ascii_map({
        "############",
        "#..........#",
        "#..###.....#",
        "#..#.#.....#",
        "#..###.....#",
        "#..........#",
        "############",
    }));
    Entity& m = monster("orc", {8.5f, 3.5f});
    m.spawn = {4.5f, 3.5f};
    m.hp = 10.0;
    sim::EventList ev;
    MonsterAi::start_return(*w, m, ev);
    int ticks = 0;
    while (m.ai_state == AI_RETURN && ticks < 2000) {
        MonsterAi::update(*w, m, ev);
        ++ticks;
    }
    EXPECT_EQ(m.ai_state, AI_IDLE);
    // Exact equality shows that the monster was placed on its spawn; walking home ends merely
    // close to it.
    EXPECT_EQ(m.pos, m.spawn);
    EXPECT_DOUBLE_EQ(m.hp, m.hp_max);
    // 100 ticks are 5 seconds, so giving up has to come long before the loop's own limit.
    EXPECT_LT(ticks, 100);
}

TEST_F(MonsterAiTest, StuckMonsterAsksForAPathAfterStuckTime) {
    make(ascii_map({
        "##############",
        "#............#",
        "#.......#....#",
        "#.......#....#",
        "#.......#....#",
        "#.......#....#",
        "#............#",
        "##############",
    }));
    // Pressed against the wall, its target straight behind it.
    Entity& m = monster("orc", {7.54f, 3.5f});
    Entity* p = w->add_player({11.5f, 3.5f});
    m.ai_state = AI_CHASE;
    m.target_id = p->id;
    sim::EventList ev;
    int64_t stuck = sim::tk(1.0);
    // Runs one tick short of the limit of 20. Each blocked tick adds one to stuck_tk, and no path
    // may appear yet.
    for (int64_t i = 1; i < stuck; ++i) {
        MonsterAi::update(*w, m, ev);
        EXPECT_TRUE(m.path.empty()) << i;
        EXPECT_EQ(m.stuck_tk, i);
    }
    MonsterAi::update(*w, m, ev);
    ASSERT_GT(m.path.size(), 1u);
    // Following starts at index 1, so the path needs at least two points; the assertion above
    // ensures that.
    EXPECT_EQ(m.path_i, 1);
    EXPECT_EQ(m.path_tk, sim::tk(3.0));
    EXPECT_EQ(m.stuck_tk, 0);
    // While it follows the path no new one is asked for, however stuck.
    std::vector<Vector2> path = m.path;
    // A count far over the limit would trigger a request at once if following a path did not
    // suppress it.
    m.stuck_tk = 1000;
    MonsterAi::update(*w, m, ev);
    EXPECT_EQ(m.path, path);
    // The path's own timer keeps running while it is followed: 60 ticks at the start, 59 now.
    EXPECT_EQ(m.path_tk, sim::tk(3.0) - 1);
    // Clears the forced count so that it cannot influence the walk that follows.
    m.stuck_tk = 0;
    // It then walks the path round the wall and reaches the player.
    for (int i = 0; i < 200 && m.ai_state != AI_ATTACK; ++i) MonsterAi::update(*w, m, ev);
    EXPECT_EQ(m.ai_state, AI_ATTACK);
}

TEST_F(MonsterAiTest, PatrolPointOnAWallDrawsANewWait) {
    make(ascii_map({
        "#######",
        "#######",
        "#######",
        "###.###",
        "#######",
        "#######",
        "#######",
    }));
    Entity& m = monster("orc", {3.5f, 3.5f});
    m.ai_tk = 1;
    // The twin repeats the expected draws: two for the patrol point, then one for the new wait of
    // 1 to 3 seconds, or 20 to 60 ticks. A rejected point is not redrawn in the same tick, which
    // the state comparison at the end confirms.
    sim::Rng twin = w->rng;
    twin.rangef(0.0, 6.28);
    twin.randf();
    int64_t wait = sim::tk(twin.rangef(1.0, 3.0));
    sim::EventList ev;
    MonsterAi::update(*w, m, ev);
    EXPECT_EQ(m.ai_state, AI_IDLE);
    EXPECT_EQ(m.ai_tk, wait);
    EXPECT_EQ(w->rng.state, twin.state);
}

TEST_F(MonsterAiTest, IdleThenPatrolThenIdle) {
    make(open_map(30, 30));
    Entity& m = monster("orc", {10.0f, 10.0f});
    w->add_player({25.0f, 25.0f});  // within cull, beyond aggro
    m.ai_tk = 1;
    sim::EventList ev;
    MonsterAi::update(*w, m, ev);
    ASSERT_EQ(m.ai_state, AI_PATROL);
    // A patrol is limited to 80 ticks, or 4 seconds, so a monster that cannot reach its goal still
    // stops.
    EXPECT_EQ(m.ai_tk, 80);
    EXPECT_LE(m.goal.distance_to(m.spawn), 3.0f);
    for (int i = 0; i < 80 && m.ai_state == AI_PATROL; ++i) MonsterAi::update(*w, m, ev);
    EXPECT_EQ(m.ai_state, AI_IDLE);
    // Going idle must set a fresh wait, or the next patrol would have no timer to start from.
    EXPECT_GT(m.ai_tk, 0);
}

}  // namespace
}  // namespace simtest
