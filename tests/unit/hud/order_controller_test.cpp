/*
 * Drives OrderController against a fake simulation, one tick at a time, and checks when each kind
 * of order moves, attacks, changes target or ends. An order is set first, then update turns it
 * into a move, an aim and an attack flag; the controller itself does not move the player. The tick
 * helper applies that move, while tests that need the player to stand still call update directly.
 * Automatic targeting has its own update call, and the picking functions are static and need only
 * the simulation.
 */
#include "game/input/order_controller.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "game/sim/sim_const.hpp"
#include "input_fixture.hpp"
#include "support/fake_sim.hpp"

using engine::Vector2;
using input::OrderController;
using input::OrderOutput;
using Kind = OrderController::Kind;

namespace {

// A world with one player whose attack reaches 1.2 tiles.
class Orders : public ::testing::Test {
  protected:
    // The balance is global to the simulation code, so TearDown has to put it back or the 1.2
    // reach would leak into other tests.
    void SetUp() override {
        sim::set_balance(input_test::knight_reach(1.2));
        player = sim.add_entity("player", "knight", {3.5f, 3.5f});
        player->speed = 4.0;
    }
    void TearDown() override { sim::set_balance({}); }

    sim::Entity* monster(Vector2 at, double radius = 0.4) {
        sim::Entity* e = sim.add_entity("monster", "orc", at);
        e->radius = radius;
        return e;
    }
    // One tick: the order's output, and the player moved by it.
    OrderOutput tick() {
        OrderOutput o = oc.update(sim, *player);
        // At speed 4.0 a full-length move covers 0.2 tiles a tick; a shorter move vector covers
        // proportionally less.
        player->pos += o.move * static_cast<float>(player->speed * sim::DT);
        return o;
    }

    support::FakeSim sim;
    sim::Entity* player = nullptr;
    OrderController oc;
};

}  // namespace

TEST_F(Orders, MoveEndsOnArrival) {
    // The goal is only 0.1 away, which already counts as arrived, so the order ends on its first
    // update without a step.
    oc.order_move(player->pos + Vector2(0.1f, 0.0f));
    OrderOutput o = tick();
    EXPECT_EQ(o.move, Vector2());
    EXPECT_FALSE(oc.active());

    // The last step lands on the goal instead of passing it: step 0.2 tiles.
    struct Case {
        float left, length;
    };
    // The length is the distance left over the 0.2 step, capped at 1: 0.15 / 0.2 gives 0.75, and
    // 3.0 gives 1. Calling update without moving the player keeps the start the same for each
    // case.
    for (Case c : {Case{0.15f, 0.75f}, Case{0.2f, 1.0f}, Case{3.0f, 1.0f}}) {
        oc.order_move(player->pos + Vector2(0.0f, c.left));
        EXPECT_NEAR(oc.update(sim, *player).move.length(), c.length, 1e-4) << c.left;
    }
}

TEST_F(Orders, MoveAroundAWall) {
    // The wall fills column 6 from row 1 to row 6, so the only way from the left half to the goal
    // is through rows 7 and 8.
    sim.set_map({"############",  //
                 "#.....#....#",  //
                 "#.....#....#",  //
                 "#.....#....#",  //
                 "#.....#....#",  //
                 "#.....#....#",  //
                 "#.....#....#",  //
                 "#..........#",  //
                 "#..........#",  //
                 "############"});
    Vector2 goal{9.5f, 2.5f};
    oc.order_move(goal);
    std::vector<int> requests_at;
    int last_requests = 0;
    bool walked_straight = false;
    int ticks = 0;
    // The cap keeps an order that never ends from hanging the test; the last check tells the two
    // ways out apart.
    for (; ticks < 400 && oc.active(); ++ticks) {
        OrderOutput o = tick();
        if (sim.path_requests != last_requests) {
            requests_at.push_back(ticks);
            last_requests = sim.path_requests;
        }
        // The output was decided before the player moved, so the 0.2 step is taken back to get the
        // position the controller saw. The last waypoint is left out, as it may be close.
        const auto& path = oc.path();
        if (!path.empty() && oc.path_index() + 1 < static_cast<int>(path.size())) {
            // Waypoints already within reach are passed by.
            EXPECT_GE(path[oc.path_index()].distance_to(player->pos - o.move * 0.2f), 0.3f - 1e-4f);
        }
        if (path.empty() && ticks > 0) walked_straight = true;
    }
    EXPECT_FALSE(oc.active());
    EXPECT_LE(player->pos.distance_to(goal), OrderController::ARRIVE);
    // Two requests are the least that give an interval to measure in the loop below.
    ASSERT_GE(requests_at.size(), 2u);
    EXPECT_EQ(requests_at[0], 0);
    for (size_t i = 1; i < requests_at.size(); ++i)
        EXPECT_EQ(requests_at[i] - requests_at[i - 1], OrderController::REPATH_TICKS);
    EXPECT_TRUE(walked_straight);  // the last stretch, once the line was clear
    EXPECT_LT(ticks, 400);
}

TEST_F(Orders, MoveIntoAClosedRoomEndsAtOnce) {
    sim.set_map({"##########",  //
                 "#........#",  //
                 "#...###..#",  //
                 "#...#.#..#",  //
                 "#...###..#",  //
                 "##########"});
    // The goal is the single open cell inside the ring of walls. With no way in, the order is
    // dropped on the first update instead of walking up to the wall.
    oc.order_move({5.5f, 3.5f});
    OrderOutput o = tick();
    EXPECT_FALSE(oc.active());
    EXPECT_EQ(o.move, Vector2());
}

TEST_F(Orders, MoveWithoutProgressEndsAfterThirtyTicks) {
    oc.order_move({10.5f, 3.5f});
    // The first tick only notes where the player stands.
    for (int i = 0; i < OrderController::STUCK_TICKS; ++i) {
        // Pushed against something the sweep does not see: no progress.
        OrderOutput o = oc.update(sim, *player);
        // With STUCK_TICKS at 30, the first update sets the reference and the other 29 in this
        // loop stall. The update after the loop is the 30th stall and ends the order.
        ASSERT_TRUE(oc.active()) << i;
        EXPECT_GT(o.move.length(), 0.0f);
    }
    EXPECT_EQ(oc.update(sim, *player).move, Vector2());
    EXPECT_FALSE(oc.active());

    // Progress of 0.03 tiles a tick or more is no stall.
    oc.order_move({20.5f, 3.5f});
    // Forty ticks is longer than the stall limit, so the order would be gone by now if 0.03 a tick
    // counted as standing still.
    for (int i = 0; i < 40; ++i) {
        oc.update(sim, *player);
        player->pos.x += 0.03f;
    }
    EXPECT_TRUE(oc.active());
}

TEST_F(Orders, AttackChasesThenHitsWithoutMoving) {
    sim::Entity* m = monster({8.5f, 3.5f}, 0.5);
    oc.order_attack(m->id);
    int t = 0;
    OrderOutput o;
    for (; t < 200; ++t) {
        o = tick();
        if (o.atk) break;
        EXPECT_EQ(o.aim, Vector2());
    }
    ASSERT_TRUE(o.atk);
    float d = player->pos.distance_to(m->pos);
    // The attack starts at the target's radius plus 85 % of the reach: 0.5 + 1.02 = 1.52. From 5.0
    // tiles away, 17 steps of 0.2 leave 1.6 and the 18th leaves 1.4, the first distance in range.
    // The lower bound allows for that one step of overshoot.
    EXPECT_LE(d, 0.5f + 1.2f * 0.85f + 1e-4f);
    EXPECT_GT(d, 1.52f - 0.2f - 1e-4f);
    for (int i = 0; i < 5; ++i) {
        o = tick();
        EXPECT_TRUE(o.atk);
        EXPECT_EQ(o.move, Vector2());
        // The aim is a unit vector to the target, which lies straight along +x.
        EXPECT_NEAR(o.aim.x, 1.0f, 1e-4);
    }
    EXPECT_TRUE(oc.active());  // a chase never ends by itself
    m->alive = false;
    o = tick();
    EXPECT_FALSE(o.atk);
    EXPECT_FALSE(oc.active());

    oc.order_attack(999);  // gone
    tick();
    EXPECT_FALSE(oc.active());
}

TEST_F(Orders, FollowKeepsItsDistance) {
    sim::Entity* friend_ = sim.add_entity("player", "druid", player->pos + Vector2(1.5f, 0.0f));
    oc.order_follow(friend_->id);
    // At 1.5 tiles the player is near enough and waits, but the order stays; at 2.0 it walks
    // again. Only the friend's death ends it.
    EXPECT_EQ(tick().move, Vector2());
    EXPECT_TRUE(oc.active());
    friend_->pos = player->pos + Vector2(2.0f, 0.0f);
    OrderOutput o = tick();
    EXPECT_NEAR(o.move.x, 1.0f, 1e-4);
    friend_->alive = false;
    tick();
    EXPECT_FALSE(oc.active());
}

TEST_F(Orders, AttackMoveFightsThenWalksOn) {
    sim::Entity* far = monster({28.0f, 3.5f});  // never within 6
    Vector2 goal{12.5f, 10.5f};
    oc.order_amove(goal);
    OrderOutput o = tick();
    EXPECT_EQ(oc.amove_target(), -1);
    EXPECT_GT(o.move.y, 0.0f);  // walking to its point
    sim::Entity* near = monster(player->pos + Vector2(0.0f, 4.0f));
    tick();
    // The new monster is 4 tiles away, inside the range of 6, so it becomes the target while the
    // walk is kept for later.
    EXPECT_EQ(oc.amove_target(), near->id);
    EXPECT_EQ(oc.target_entity(sim), near);
    // Once the target is dead the same order must go back to its goal point and end there.
    near->alive = false;
    int t = 0;
    while (oc.active() && t++ < 400) tick();
    EXPECT_FALSE(oc.active());
    EXPECT_LE(player->pos.distance_to(goal), OrderController::ARRIVE + 1e-4f);
    (void)far;
}

TEST_F(Orders, AutomaticTarget) {
    oc.auto_on = true;
    sim::Entity* a = monster(player->pos + Vector2(5.0f, 0.0f));
    oc.update_auto(sim, *player);
    EXPECT_EQ(oc.auto_target(), a->id);
    EXPECT_EQ(oc.target_entity(sim), a);
    // Taking a target and keeping one have different limits, 7 and 9.5 tiles, so a monster at the
    // edge of the range does not make the target flicker.
    a->pos = player->pos + Vector2(9.0f, 0.0f);  // stays up to 9.5
    oc.update_auto(sim, *player);
    EXPECT_EQ(oc.auto_target(), a->id);
    a->pos = player->pos + Vector2(10.0f, 0.0f);
    oc.update_auto(sim, *player);
    EXPECT_EQ(oc.auto_target(), -1);                              // nothing within 7
    // Both monsters are now in range, but the first, put back at 5 tiles, is nearer and wins.
    sim::Entity* b = monster(player->pos + Vector2(0.0f, 7.3f));  // 6.9 to its edge
    a->pos = player->pos + Vector2(5.0f, 0.0f);
    oc.update_auto(sim, *player);
    EXPECT_EQ(oc.auto_target(), a->id);
    // While an order is set the automatic target stays as it is.
    oc.order_move({20.0f, 20.0f});
    a->alive = false;
    oc.update_auto(sim, *player);
    EXPECT_EQ(oc.auto_target(), a->id);
    // Only with the order cleared is the dead target noticed and replaced by the other monster.
    oc.clear();
    oc.update_auto(sim, *player);
    EXPECT_EQ(oc.auto_target(), b->id);
    player->alive = false;
    oc.update_auto(sim, *player);
    EXPECT_EQ(oc.auto_target(), -1);
    oc.auto_on = false;
    EXPECT_EQ(oc.target_entity(sim), nullptr);
}

TEST_F(Orders, DeadPlayerDropsTheOrder) {
    oc.order_move({10.5f, 3.5f});
    player->alive = false;
    EXPECT_EQ(tick().move, Vector2());
    EXPECT_FALSE(oc.active());
}

TEST_F(Orders, Picks) {
    sim::Entity* m = monster({10.0f, 10.0f}, 0.4);
    sim::Entity* other = sim.add_entity("player", "druid", {20.0f, 10.0f});
    struct Case {
        Vector2 click;
        bool enemy_hit;
    };
    // A click is measured both to the body's centre and to a point raised above it. The second
    // case is 0.8 from the centre and within 0.85; the last is 1.5 from the centre and too far
    // from either point.
    const Case cases[] = {
        {{10.0f, 9.5f}, true},    // 0.1 from the raised point
        {{10.0f, 10.8f}, true},   // 0.8 below the centre
        {{11.0f, 10.0f}, false},  // 1.0 to the side: 0.85 is the limit
        {{10.0f, 8.5f}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(OrderController::pick_enemy(sim, c.click) == m, c.enemy_hit) << c.click.y;
    EXPECT_EQ(OrderController::pick_enemy(sim, {20.0f, 10.0f}), nullptr);  // players are no enemies
    EXPECT_EQ(OrderController::pick_player(sim, {20.0f, 9.6f}, player->id), other);
    // The last argument is the id to leave out, so a player does not pick itself; -1 leaves nobody
    // out.
    EXPECT_EQ(OrderController::pick_player(sim, {20.0f, 9.6f}, other->id), nullptr);
    EXPECT_EQ(OrderController::pick_player(sim, player->pos, -1), player);

    // Ties: the first in entity order for picks, the later for the nearest.
    sim::Entity* twin = monster({10.0f, 10.0f}, 0.4);
    EXPECT_EQ(OrderController::pick_enemy(sim, {10.0f, 10.0f}), m);
    EXPECT_EQ(OrderController::nearest_enemy(sim, {12.0f, 10.0f}, 5.0f), twin);
    // The twins are 2.0 away and distance runs to the edge, so 2.0 - 0.4 = 1.6 is just outside
    // 1.5.
    EXPECT_EQ(OrderController::nearest_enemy(sim, {12.0f, 10.0f}, 1.5f), nullptr);
    m->alive = twin->alive = false;
    EXPECT_EQ(OrderController::pick_enemy(sim, {10.0f, 10.0f}), nullptr);
}
