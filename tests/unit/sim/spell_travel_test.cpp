/*
 * Exercises shots, beams, movement spells and buffs in a small walled world. Tests place a caster
 * and enemies, cast a record built from a dictionary, then drive the matching stage by hand: fly
 * for shots, update_channels for beams, Combat::dash_step for moves, Status::update with
 * Stats::tick_buffs for buffs. Results are read from entity fields, the w->pprojs list and the
 * events gathered in ev. A tick is 0.05 seconds, so 10 tiles per second means 0.5 tiles a tick.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "game/sim/sim_const.hpp"
#include "game/sim/stats.hpp"
#include "spell_world_fixture.hpp"

using namespace sim;
using engine::Array;
using engine::Dictionary;

namespace {

class SpellTravel : public sim::testing::SpellWorld {};

TEST_F(SpellTravel, VolleySpreadsAndSequences) {
    Entity& p = caster();
    ASSERT_TRUE(
        cast(p, spell({{"forma", "proj"}, {"count", 5}, {"spread_deg", 40.0}, {"seq", true}})));
    ASSERT_EQ(w->pprojs.size(), 5u);
    // Five shots over 40 degrees leave four gaps of 10, centred on the facing.
    const double angles[] = {-20, -10, 0, 10, 20};
    for (size_t i = 0; i < 5; ++i) {
        EXPECT_NEAR(angle_deg(w->pprojs[i].dir), angles[i], 1e-3);
        // Shots leave two ticks apart, so the fifth waits 2 * 4 = 8 ticks.
        EXPECT_EQ(w->pprojs[i].delay, static_cast<int64_t>(2 * i));
        EXPECT_EQ(w->pprojs[i].id, static_cast<int64_t>(i + 1));
    }
    EXPECT_EQ(of("proj_j").size(), 5u);
    // A delayed shot starts from where the caster is when its delay ends.
    p.pos = {12, 12};
    fly(2);
    // Index 1 is the second shot only while the first is still in the list. Its delay of 2 has
    // just run out, so it sits one caster radius (0.35) from the new position along -10 degrees
    // and has not flown yet.
    EXPECT_NEAR(w->pprojs[1].pos.x, 12.0f + 0.35f * std::cos(-10.0f * 3.14159265f / 180.0f), 1e-4);
    EXPECT_NEAR(w->pprojs[1].pos.y, 12.0f + 0.35f * std::sin(-10.0f * 3.14159265f / 180.0f), 1e-4);
}

TEST_F(SpellTravel, CapLeavesRoomForTwoAndStillSucceeds) {
    Entity& p = caster();
    // With 58 shots already flying and a limit of 60, two of the five fit.
    for (int i = 0; i < 58; ++i) {
        SpellProjectile old;
        old.id = 1000 + i;
        old.owner = p.id;
        w->pprojs.push_back(old);
    }
    EXPECT_TRUE(cast(p, spell({{"forma", "proj"}, {"count", 5}})));
    EXPECT_EQ(w->pprojs.size(), 60u);
}

TEST_F(SpellTravel, FliesStraightAndEndsInAWallWithItsExplosion) {
    Entity& p = caster({28, 10});
    // Two tiles off the line of flight, so the shot itself misses. From the end point near (31,
    // 10) it is about 2.3 tiles away, inside the blast radius of 3.
    Entity& m = enemy({29.8f, 12.0f});
    cast(p, spell({{"forma", "proj"},
                   {"speed", 10.0},
                   {"range", 20.0},
                   {"explode", Dictionary{{"radius", 3.0}, {"mult", 0.5}}}}));
    fly(1);
    ASSERT_EQ(w->pprojs.size(), 1u);
    EXPECT_NEAR(w->pprojs[0].pos.x, 28.35f + 0.5f, 1e-4);
    // Six ticks in all cover up to 3 tiles from 28.35, enough to cross x = 31.
    fly(5);
    // The border column 31 is solid: it ends there and explodes at that point.
    EXPECT_TRUE(w->pprojs.empty());
    auto fim = of("proj_j_fim");
    ASSERT_EQ(fim.size(), 1u);
    EXPECT_FALSE(fim[0].get_bool("acertou"));
    auto boom = of("pulso");
    ASSERT_EQ(boom.size(), 1u);
    EXPECT_EQ(boom[0].get_string("zona"), "explode");
    EXPECT_GE(boom[0].get_vector2("pos").x, 31.0f);
    EXPECT_EQ(hits_on(m), 1u);
}

TEST_F(SpellTravel, SubStepsCatchAThinTargetAtSpeed) {
    Entity& p = caster();
    Entity& m = enemy({13.0f, 10.0f});
    m.radius = 0.05;
    // 80 tiles per second moves 4 tiles a tick, past the target in one tick.
    cast(p, spell({{"forma", "proj"}, {"speed", 80.0}, {"radius_hit", 0.1}}));
    // The shot goes from 10.35 to 14.35 in this tick, while the target can be hit only within 0.1
    // + 0.05 = 0.15 tiles of x = 13. Checking the two end points alone would miss it.
    fly(1);
    EXPECT_EQ(hits_on(m), 1u);
}

// A shot hits pierce + 1 enemies before it stops, and -1 sets no limit. The ends field is the
// acertou flag of the closing event: true when a hit stopped the shot, false when its range ran
// out.
struct PierceCase {
    int64_t pierce;
    size_t hit;
    bool ends;
};

class SpellPierce : public SpellTravel, public ::testing::WithParamInterface<PierceCase> {};

TEST_P(SpellPierce, PassesThroughAsManyAsAllowed) {
    Entity& p = caster({5, 10});
    std::vector<Entity*> row;
    // The row stands at x = 7, 8.5, 10, 11.5 and 13, within the 14 tiles of range, so only the
    // pierce value limits the hits.
    for (int i = 0; i < 5; ++i) row.push_back(&enemy({7.0f + 1.5f * static_cast<float>(i), 10.0f}));
    cast(p, spell({{"forma", "proj"}, {"pierce", GetParam().pierce}, {"range", 14.0}}));
    fly(40);
    size_t n = 0;
    for (Entity* e : row) n += hits_on(*e);
    EXPECT_EQ(n, GetParam().hit);
    auto fim = of("proj_j_fim");
    ASSERT_EQ(fim.size(), 1u);
    EXPECT_EQ(fim[0].get_bool("acertou"), GetParam().ends);
}

INSTANTIATE_TEST_SUITE_P(Pierce, SpellPierce,
                         ::testing::Values(PierceCase{0, 1, true}, PierceCase{2, 3, true},
                                           PierceCase{-1, 5, false}));

TEST_F(SpellTravel, ReturningShotHitsAgainOnceAndEndsAtItsOwner) {
    Entity& p = caster({5, 10});
    Entity& m = enemy({8, 10});
    cast(
        p,
        spell({{"forma", "proj"}, {"pierce", -1}, {"ret", true}, {"range", 6.0}, {"speed", 12.0}}));
    // Six tiles at 12 per second take about 10 ticks each way, so 40 are ample. Unlimited pierce
    // keeps the shot alive through the enemy, which may be hit once on each leg.
    fly(40);
    EXPECT_EQ(hits_on(m), 2u);
    EXPECT_TRUE(w->pprojs.empty());
    auto fim = of("proj_j_fim");
    ASSERT_EQ(fim.size(), 1u);
    // The shot moves 0.6 tiles a tick, so it must end within two such steps of the caster.
    EXPECT_LE(fim[0].get_vector2("pos").distance_to(p.pos), 0.6f + 0.6f);
}

TEST_F(SpellTravel, ReturnOverTheOwnerKeepsAFiniteDirection) {
    Entity& p = caster({5, 10});
    cast(p, spell({{"forma", "proj"}, {"ret", true}, {"range", 0.6}, {"speed", 12.0}}));
    ASSERT_EQ(w->pprojs.size(), 1u);
    // Puts the returning shot exactly on its owner and at rest. The vector to the owner then has
    // length 0, and normalising it by plain division would give NaN.
    w->pprojs[0].pos = p.pos;
    w->pprojs[0].ret = true;
    w->pprojs[0].speed = 0.0;
    fly(1);
    for (const SimEvent& e : of("proj_j_fim")) {
        EXPECT_TRUE(std::isfinite(e.get_vector2("pos").x));
    }
    EXPECT_TRUE(w->pprojs.empty());
}

// Only a speed at or below 0 or not finite is mended; a slow one is kept.
TEST_F(SpellTravel, BadSpeedIsMendedNotDividedAndASlowOneKept) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const std::pair<double, double> cases[] = {{0.0, SpellEngine::MIN_SPEED},
                                               {-3.0, SpellEngine::MIN_SPEED},
                                               {nan, SpellEngine::MIN_SPEED},
                                               {inf, SpellEngine::MIN_SPEED},
                                               {0.2, 0.2},
                                               {12.0, 12.0}};
    for (auto [given, speed] : cases) {
        // Sets the fixture up again for each case, because the size check below expects a list
        // without the previous case's shot.
        SetUp();
        Entity& p = caster();
        cast(p, spell({{"forma", "proj"}, {"speed", given}}));
        ASSERT_EQ(w->pprojs.size(), 1u) << given;
        EXPECT_DOUBLE_EQ(w->pprojs[0].speed, speed) << given;
        // The record has no range, so the default of 7 tiles sets the lifetime. It is read before
        // fly, which counts ttl down.
        EXPECT_EQ(w->pprojs[0].ttl, std::max<int64_t>(1, tk(7.0 / speed))) << given;
        fly(1);
        EXPECT_TRUE(std::isfinite(w->pprojs[0].pos.x)) << given;
    }
}

// The dash velocity is direction x travel, then divided by the duration, in
// single precision: 1.3 tiles in one tick gives 25.9999981, not 26.
TEST_F(SpellTravel, DashVelocityIsEvaluatedAsWritten) {
    Entity& p = caster();
    p.facing = {1.0f, 0.0f};
    cast(p, spell({{"forma", "move"}, {"modo", "dash"}, {"distance", 1.3}, {"duration", 0.05}}));
    EXPECT_EQ(p.dash_vel, Vector2(1.0f * 1.3f / 0.05f, 0.0f));
    EXPECT_NE(p.dash_vel.x, static_cast<float>(1.3 / 0.05));
}

// n is the number of forks asked for and made the number that appears: 50 is cut to 8.
struct ForkCase {
    int64_t n;
    size_t made;
};

class SpellFork : public SpellTravel, public ::testing::WithParamInterface<ForkCase> {};

TEST_P(SpellFork, ForksOffASurvivorWithinTheLimit) {
    Entity& p = caster({5, 10});
    Entity& m = enemy({6, 10});
    SpellRec rec = spell({{"forma", "proj"},
                          {"mult", 0.8},
                          {"fork", Dictionary{{"n", GetParam().n}, {"chance", 100}}}});
    cast(p, rec);
    // Copied after the cast, so draws made while casting do not count.
    Rng before = w->rng;
    fly(1);
    EXPECT_EQ(hits_on(m), 1u);
    EXPECT_NE(before.state, w->rng.state);  // one draw for the fork
    // The shot itself ended on its hit; the forks fly on.
    ASSERT_EQ(w->pprojs.size(), GetParam().made);
    for (size_t i = 0; i < w->pprojs.size(); ++i) {
        const SpellProjectile& f = w->pprojs[i];
        // Forks carry a record without the fork entry, so they cannot fork again, and with half
        // the multiplier: 0.8 becomes 0.4.
        EXPECT_FALSE(f.d->has("fork"));
        EXPECT_DOUBLE_EQ(f.d->get_float("mult"), 0.4);
        EXPECT_EQ(f.ttl0, 12);
        EXPECT_EQ(f.ttl, 11);  // moved in the pass that made it
        // The struck enemy is already in the hit list, which keeps a fork that starts on top of it
        // from hitting it again.
        EXPECT_EQ(f.hits, std::vector<int64_t>{m.id});
    }
    if (GetParam().made > 1) {
        EXPECT_NEAR(angle_deg(w->pprojs[0].dir), -40.0, 0.05);
        EXPECT_NEAR(angle_deg(w->pprojs.back().dir), 40.0, 0.05);
    }
}

INSTANTIATE_TEST_SUITE_P(Fork, SpellFork,
                         ::testing::Values(ForkCase{1, 1}, ForkCase{3, 3}, ForkCase{50, 8}));

TEST_F(SpellTravel, ForkDrawsNothingOffAKill) {
    Entity& p = caster({5, 10});
    // With one hit point the enemy dies, and no fork appears even at a chance of 100.
    enemy({6, 10}, 1.0);
    cast(p, spell({{"forma", "proj"}, {"fork", Dictionary{{"chance", 100}}}}));
    fly(1);
    EXPECT_TRUE(w->pprojs.empty());
}

TEST_F(SpellTravel, HomingSteersTowardsTheNearestEnemy) {
    Entity& p = caster({5, 10});
    enemy({9, 13});
    cast(p, spell({{"forma", "proj"}, {"homing", true}, {"range", 20.0}}));
    // The enemy lies (4, 3) from the caster, 5 tiles away, so a straight aim has y = 3 / 5 = 0.6.
    Vector2 start = w->pprojs[0].dir;
    EXPECT_GT(start.y, 0.5f);  // aimed at the enemy in the cone
    // Turned back along x so that any y seen after the next tick comes from steering. The length
    // must stay 1, or the turn would also change the distance flown.
    w->pprojs[0].dir = {1, 0};
    fly(1);
    EXPECT_GT(w->pprojs[0].dir.y, 0.05f);
    EXPECT_NEAR(w->pprojs[0].dir.length(), 1.0f, 1e-5);
}

TEST_F(SpellTravel, SparksStrikeTheNearestAtTheSparkMultiplier) {
    Entity& p = caster({5, 10});
    Entity& m = enemy({6, 12});
    cast(p, spell({{"forma", "proj"}, {"spark", Dictionary{{"range", 2.5}}}}));
    fly(1);
    auto c = of("corrente");
    ASSERT_EQ(c.size(), 1u);
    EXPECT_EQ(c[0].get_int("i"), 1);
    ASSERT_EQ(hits_on(m), 1u);
    // A chain index of 1 shows that the damage came from the spark and not from the shot.
    EXPECT_EQ(of("dano")[0].get_int("cadeia"), 1);
    EXPECT_EQ(w->pprojs[0].spark_tk, tk(0.3));
}

TEST_F(SpellTravel, HookPullsWhatItHits) {
    Entity& p = caster({5, 10});
    Entity& m = enemy({7, 10});
    ASSERT_TRUE(cast(p, spell({{"forma", "hook"}})));
    fly(3);
    EXPECT_GT(m.pull_tk, 0);
    EXPECT_EQ(m.pull_to, p.id);
}

TEST_F(SpellTravel, BeamPulsesEveryFiveTicksFromTheCastTick) {
    Entity& p = caster({5, 10});
    Entity& m = enemy({8, 10});
    ASSERT_TRUE(
        cast(p, spell({{"forma", "beam"}, {"pulses", 5}, {"duration", 1.2}, {"slow_self", 0.3}})));
    EXPECT_TRUE(Status::has(p, "slow"));
    std::vector<int> pulse_ticks;
    // w->tick stands still here, so the beam's timing has to come from the calls themselves. The
    // 1.2 seconds are 24 ticks, and 24 / 5 = 4.8 is close to the gap of 5 expected below.
    for (int t = 0; t < 30; ++t) {
        size_t before = hits_on(m);
        SpellEngine::update_channels(*w, ev);
        if (hits_on(m) > before) pulse_ticks.push_back(t);
    }
    EXPECT_EQ(pulse_ticks, (std::vector<int>{0, 5, 10, 15, 20}));
    EXPECT_TRUE(w->channels.empty());
}

TEST_F(SpellTravel, BeamStopsWithItsCaster) {
    Entity& p = caster({5, 10});
    Entity& m = enemy({8, 10});
    cast(p, spell({{"forma", "beam"}}));
    SpellEngine::update_channels(*w, ev);
    p.alive = false;
    // Ten calls would cover two more pulses if the channel outlived its caster.
    for (int t = 0; t < 10; ++t) SpellEngine::update_channels(*w, ev);
    EXPECT_EQ(hits_on(m), 1u);
    EXPECT_TRUE(w->channels.empty());
}

TEST_F(SpellTravel, LeapTravelsToTheAimAndLands) {
    Entity& p = caster({10, 10});
    Entity& m = enemy({12.5f, 10.0f});
    p.aim_pt = {12, 10};
    // dash_step takes no record, so the spell is also stored on the entity, under the slot given
    // to cast.
    p.resolved[2] =
        spell({{"forma", "move"}, {"modo", "leap"}, {"distance", 6.0}, {"radius", 1.5}});
    ASSERT_TRUE(cast(p, p.resolved[2], 2));
    EXPECT_EQ(p.dash_tk, 6);
    // The aim is 2 tiles away, under the limit of 6, so the leap ends there and not at full
    // distance.
    for (int t = 0; t < 6; ++t) Combat::dash_step(*w, p, ev);
    EXPECT_NEAR(p.pos.x, 12.0f, 1e-3);
    auto land = of("pulso");
    ASSERT_EQ(land.size(), 1u);
    EXPECT_EQ(land[0].get_string("zona"), "land");
    EXPECT_GE(hits_on(m), 1u);
}

// end_x is the full 4 tiles, or a stop before the wall at x = 31: a roll from 28 can reach 31 -
// 0.35 = 30.65, a blink stops at 30.5. An unknown mode does not move.
struct MoveCase {
    const char* modo;
    float start_x;
    float end_x;
    float tol;  // sliding along a wall stops within one collision sub-step
};

class SpellMove : public SpellTravel, public ::testing::WithParamInterface<MoveCase> {};

TEST_P(SpellMove, EndsShortOfTheWall) {
    Entity& p = caster({GetParam().start_x, 10.0f});
    p.resolved[1] =
        spell({{"forma", "move"}, {"modo", GetParam().modo}, {"distance", 4.0}, {"mult", 0.0}});
    ASSERT_TRUE(cast(p, p.resolved[1], 1));
    // Ends once no dash is left, so a mode that starts none is judged by where the cast put it.
    for (int t = 0; t < 10 && p.dash_tk > 0; ++t) Combat::dash_step(*w, p, ev);
    EXPECT_NEAR(p.pos.x, GetParam().end_x, GetParam().tol);
    EXPECT_LE(p.pos.x + p.radius, 31.0 + 1e-4);
    EXPECT_FLOAT_EQ(p.pos.y, 10.0f);
}

INSTANTIATE_TEST_SUITE_P(Modes, SpellMove,
                         ::testing::Values(MoveCase{"dash", 10.0f, 14.0f, 0.01f},
                                           MoveCase{"roll", 28.0f, 30.65f, 0.15f},
                                           MoveCase{"blink", 10.0f, 14.0f, 0.01f},
                                           MoveCase{"blink", 28.0f, 30.5f, 0.01f},
                                           MoveCase{"other", 28.0f, 28.0f, 0.0f}));

TEST_F(SpellTravel, ShortDurationLastsOneTick) {
    Entity& p = caster();
    cast(p, spell({{"forma", "move"}, {"duration", 0.0}}));
    EXPECT_EQ(p.dash_tk, 1);
    EXPECT_TRUE(std::isfinite(p.dash_vel.x));
    // The default distance of 4 tiles in one tick of 0.05 seconds gives 80 tiles per second;
    // dividing by the given duration of 0 would not be finite.
    EXPECT_NEAR(p.dash_vel.x, 4.0f / 0.05f, 1e-3);
}

TEST_F(SpellTravel, TeleportWithoutTargetOnlyFails) {
    Entity& p = caster();
    enemy({20, 10});
    EXPECT_FALSE(cast(
        p,
        spell({{"forma", "move"}, {"modo", "teleport_back"}, {"distance", 4.0}, {"invuln", 1.0}})));
    // The enemy is 10 tiles off and the reach is 4. The refusal has to come before any effect, so
    // there is one event, no invulnerability and no buff.
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].get_string("t"), "cast_fail");
    EXPECT_EQ(ev[0].get_string("motivo"), "alvo");
    EXPECT_EQ(p.invuln_tk, 0);
    EXPECT_TRUE(p.buffs.empty());
}

TEST_F(SpellTravel, TeleportLandsBehindTheTarget) {
    Entity& p = caster({10, 10});
    enemy({12, 10});
    EXPECT_TRUE(cast(
        p,
        spell({{"forma", "move"}, {"modo", "teleport_back"}, {"distance", 4.0}, {"invuln", 1.0}})));
    // One tile beyond the target at x = 12, on the side away from the start.
    EXPECT_NEAR(p.pos.x, 13.0f, 1e-4);
    EXPECT_EQ(p.invuln_tk, 20);
    ASSERT_EQ(p.buffs.size(), 1u);
    EXPECT_EQ(p.buffs[0].get_string("key"), "b_t");
    EXPECT_EQ(p.buffs[0].get_int("tk"), 60);
    EXPECT_EQ(of("cast")[0].get_vector2("from"), Vector2(10, 10));
}

TEST_F(SpellTravel, BuffGivesModsShieldHealAndHotToTheGroup) {
    Entity& p = caster({10, 10});
    Entity& near = caster({11, 10});
    Entity& far = caster({20, 10});
    p.hp = 50;
    near.hp = 50;
    // The ally called near is 1 tile away, inside the radius of 2, while far is 10 tiles off and
    // gets nothing.
    ASSERT_TRUE(cast(p, spell({{"forma", "buff"},
                               {"duration", 2.0},
                               {"radius", 2.0},
                               {"grupo", true},
                               {"mods", Dictionary{{"inc_dano", 10}}},
                               {"shield_pct", 20.0},
                               {"heal_pct", 10.0},
                               {"hot", Dictionary{{"pct", 20.0}, {"dur", 4.0}}}})));
    for (Entity* e : {&p, &near}) {
        ASSERT_EQ(e->buffs.size(), 1u);
        EXPECT_EQ(e->buffs[0].get_int("tk"), 40);
        EXPECT_DOUBLE_EQ(e->shield, 20.0);
        EXPECT_EQ(e->shield_tk, 40);
        EXPECT_DOUBLE_EQ(e->hp, 60.0);
        ASSERT_EQ(e->status.size(), 1u);
        EXPECT_EQ(e->status[0].get_string("key"), "hot:t");
    }
    EXPECT_TRUE(far.buffs.empty());
    EXPECT_EQ(of("escudo").size(), 2u);
    // The heal over time totals its percent; the buff runs out.
    for (int t = 0; t < 80; ++t) {
        Status::update(*w, p, ev);
        Stats::tick_buffs(p);
    }
    // 60 after the direct heal plus 20 over 4.0 seconds, which is 80 ticks. The buff and shield
    // lasted 40.
    EXPECT_NEAR(p.hp, 80.0, 1e-9);
    EXPECT_TRUE(p.buffs.empty());
    EXPECT_DOUBLE_EQ(p.shield, 0.0);
}

TEST_F(SpellTravel, BuffWithoutDurationLastsOneTick) {
    Entity& p = caster();
    cast(p, spell({{"forma", "buff"},
                   {"duration", -3.0},
                   {"mods", Dictionary{{"inc_dano", 10}}},
                   {"shield_pct", 10.0}}));
    ASSERT_EQ(p.buffs.size(), 1u);
    // A negative duration is raised to one tick, so a single round of both updates must clear buff
    // and shield.
    EXPECT_EQ(p.buffs[0].get_int("tk"), 1);
    EXPECT_EQ(p.shield_tk, 1);
    Stats::tick_buffs(p);
    Status::update(*w, p, ev);
    EXPECT_TRUE(p.buffs.empty());
    EXPECT_DOUBLE_EQ(p.shield, 0.0);
}

}  // namespace
