/*
 * Checks how one command per tick is put together from the input service, the touch controls, the
 * current order and the world. Each build takes what was queued since the last one and decides
 * movement, attack, skill, aim and point by a fixed precedence. Direct steering beats an order, an
 * order's target beats the mouse, and a touch drag-aim beats the target. The world, the orders and
 * the stick are optional, and several tests leave one out to see what remains.
 */
#include "game/input/input_cmd_builder.hpp"

#include <gtest/gtest.h>

#include "engine/input/key_codes.hpp"
#include "game/input/order_controller.hpp"
#include "game/input/touch_stick.hpp"
#include "game/sim/sim_const.hpp"
#include "input_fixture.hpp"
#include "support/fake_sim.hpp"

using engine::PadAxisEvent;
using engine::PadButtonEvent;
using engine::Vector2;
using input::InputCmdBuilder;
using input::OrderController;
using input_test::key;
using input_test::motion;
namespace keys = engine::keys;
namespace pad = engine::pad;

namespace {

// Places a knight at (10, 10) in a fake world and connects a builder to it. The builder keeps
// pointers to the fixture's own orders and world, so those are declared before it and outlive it.
class Builder : public input_test::InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        sim::set_balance(input_test::knight_reach(1.2));
        sim.add_entity("player", "knight", {10.0f, 10.0f});
        player = sim.entities.back();
        b = InputCmdBuilder(in);
        b.orders = &orders;
        b.sim = &sim;
        b.player = player;
    }
    void TearDown() override {
        // The tuning table is shared by the whole process; left in place, the test reach would
        // carry over into other tests.
        sim::set_balance({});
        InputTest::TearDown();
    }
    sim::Entity* monster(Vector2 at) {
        sim::Entity* e = sim.add_entity("monster", "orc", at);
        e->radius = 0.5;
        return e;
    }
    // The mouse seen at `at` on the screen, the player drawn at (100, 100).
    void mouse_at(Vector2 at) {
        // The motion event also marks the mouse as seen, without which the builder does not aim by
        // it. The aim is the offset from the player's screen position, made a unit vector.
        send(motion(at));
        b.player_screen_pos = {100.0f, 100.0f};
    }

    support::FakeSim sim;
    sim::EntityPtr player;
    OrderController orders;
    InputCmdBuilder b{nullptr};  // made again over the service in SetUp
};

}  // namespace

TEST_F(Builder, SequenceAndQueues) {
    struct Case {
        const char* name;
        std::vector<engine::InputEvent> keys;
        int touch_skill, touch_potion;
        int skill, potion;
    };
    const Case cases[] = {
        {"a key", {key(keys::E)}, 0, 0, 3, 0},
        {"a touch skill beats a key of the same tick", {key(keys::E)}, 5, 0, 5, 0},
        {"the key of that tick is lost", {}, 0, 0, 0, 0},
        {"potions the same way", {key(keys::DIGIT_1)}, 0, 2, 0, 2},
        {"out-of-range touch numbers are ignored", {}, 7, 3, 0, 0},
    };
    int64_t seq = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& ev : c.keys) send(ev);
        b.queue_skill(c.touch_skill);
        b.queue_potion(c.touch_potion);
        sim::Cmd cmd = b.build();
        // The number rises by one with each build, starting at 1, whether or not the command
        // carries anything.
        EXPECT_EQ(cmd.seq, ++seq);
        EXPECT_EQ(cmd.skill, c.skill);
        EXPECT_EQ(cmd.potion, c.potion);
    }
}

TEST_F(Builder, AimFromMouseAndStick) {
    b.orders = nullptr;  // direct input only
    // Holds the attack on across builds without an event, so the input mode stays as the mouse
    // motion sets it.
    b.set_touch_attack(true);
    struct Case {
        Vector2 mouse;
        Vector2 aim;
    };
    // Offsets from (100, 100): (5, 0) is too short to give a direction, (0, 8) gives straight
    // down, and (-30, -40) has length 50 and gives (-0.6, -0.8).
    const Case cases[] = {
        {{105, 100}, {0, 0}},  // 5 pixels: too close
        {{100, 108}, {0, 1}},
        {{70, 60}, {-0.6f, -0.8f}},
    };
    for (const Case& c : cases) {
        mouse_at(c.mouse);
        sim::Cmd cmd = b.build();
        EXPECT_TRUE(cmd.atk);
        EXPECT_NEAR(cmd.aim.x, c.aim.x, 1e-4);
        EXPECT_NEAR(cmd.aim.y, c.aim.y, 1e-4);
        EXPECT_EQ(cmd.point, Vector2());
    }
    // No aim without an attack or a skill.
    b.set_touch_attack(false);
    EXPECT_EQ(b.build().aim, Vector2());

    // Gamepad: the right stick aims past 0.35.
    send(PadButtonEvent{0, pad::A, true});
    send(PadButtonEvent{0, pad::A, false});
    ASSERT_EQ(in->mode, "gamepad");
    b.set_touch_attack(true);
    send(PadAxisEvent{0, pad::AXIS_RIGHT_X, 0.3f});
    // The mouse still lies at (70, 60), but in gamepad mode it must not step in when the stick is
    // too weak.
    EXPECT_EQ(b.build().aim, Vector2());
    send(PadAxisEvent{0, pad::AXIS_RIGHT_X, 0.4f});
    // Past the threshold only the direction counts: a push of 0.4 gives a full aim of 1.
    EXPECT_NEAR(b.build().aim.x, 1.0f, 1e-4);
}

TEST_F(Builder, SteeringClearsTheOrder) {
    sim::Entity* m = monster({15.0f, 10.0f});
    orders.order_amove({20.0f, 10.0f});
    sim::Cmd cmd = b.build();
    EXPECT_TRUE(orders.active());
    EXPECT_GT(cmd.move.x, 0.9f);
    // Steering by hand drops the order for good, not for this tick alone.
    send(key(keys::UP));
    cmd = b.build();
    EXPECT_FALSE(orders.active());
    EXPECT_EQ(cmd.move, Vector2(0, -1));
    EXPECT_FALSE(cmd.atk);
    (void)m;
}

TEST_F(Builder, OrdersAttackAndAimAtTheirTarget) {
    // The distance is 1.2, the knight's reach, so the order attacks from where he stands and the
    // move stays zero.
    sim::Entity* m = monster({11.2f, 10.0f});  // within reach
    orders.order_attack(m->id);
    // By the mouse the aim would be (-1, 0). The expected +1 shows that the target decides.
    mouse_at({40, 100});  // the mouse points the other way
    sim::Cmd cmd = b.build();
    EXPECT_TRUE(cmd.atk);  // the order turns the attack on
    EXPECT_EQ(cmd.move, Vector2());
    EXPECT_NEAR(cmd.aim.x, 1.0f, 1e-4);
    EXPECT_EQ(cmd.point, Vector2());

    // A skill goes to the target's position.
    send(key(keys::W));
    cmd = b.build();
    EXPECT_EQ(cmd.skill, 2);
    EXPECT_EQ(cmd.point, m->pos);
    EXPECT_NEAR(cmd.aim.x, 1.0f, 1e-4);

    // A touch drag-aim beats the target.
    b.queue_skill_aimed(3, {0, -1}, {10.0f, 6.0f});
    cmd = b.build();
    EXPECT_EQ(cmd.skill, 3);
    EXPECT_EQ(cmd.aim, Vector2(0, -1));
    EXPECT_EQ(cmd.point, Vector2(10.0f, 6.0f));
    // The manual aim lasts one tick.
    send(key(keys::W));
    EXPECT_EQ(b.build().aim.x, 1.0f);
}

TEST_F(Builder, SkillPointFromTheMouseWithoutTarget) {
    b.mouse_world = {12.0f, 14.0f};
    send(key(keys::Q));
    // The world position alone is not enough: until a mouse event has come in, the point under the
    // cursor counts for nothing.
    EXPECT_EQ(b.build().point, Vector2());  // no real mouse seen yet
    mouse_at({130, 140});
    send(key(keys::Q));
    sim::Cmd cmd = b.build();
    EXPECT_EQ(cmd.point, Vector2(12.0f, 14.0f));
    // The screen offset (30, 40) has length 50, so x is 0.6. The aim comes from screen positions
    // and the point from mouse_world, independently of each other.
    EXPECT_NEAR(cmd.aim.x, 0.6f, 1e-4);
    b.mouse_world = {};
    send(key(keys::Q));
    EXPECT_EQ(b.build().point, Vector2());  // (0, 0) is no point
}

// With automatic targeting on, holding the attack aims at the monster 4 tiles below, but does not
// walk to it as an order would.
TEST_F(Builder, AutomaticTargetWhileAttacking) {
    orders.auto_on = true;
    monster({10.0f, 14.0f});
    send(key(keys::SPACE));
    sim::Cmd cmd = b.build();
    EXPECT_TRUE(cmd.atk);
    EXPECT_NEAR(cmd.aim.y, 1.0f, 1e-4);
    EXPECT_EQ(cmd.move, Vector2());  // no order: no walking
}

TEST_F(Builder, KeysWinOverTheTouchStick) {
    auto* stick = h.root()->make_child<input::TouchStick>();
    b.joystick = stick->ref();
    stick->active = true;
    stick->vector = {0.0f, 0.6f};
    // The stick's vector goes through unchanged, at its own strength of 0.6.
    EXPECT_EQ(b.build().move, Vector2(0.0f, 0.6f));
    send(key(keys::LEFT));
    EXPECT_EQ(b.current_move(), Vector2(-1.0f, 0.0f));
    send(key(keys::LEFT, false));
    // The vector keeps its old value here, so it is the active flag that must stop the movement.
    stick->active = false;
    EXPECT_EQ(b.current_move(), Vector2());
    // The builder refers to the stick through a node reference, so freeing the stick leaves a null
    // instead of a dangling pointer, and building goes on without it.
    stick->queue_free();
    h.step();
    EXPECT_EQ(b.stick(), nullptr);
    EXPECT_EQ(b.build().move, Vector2());
}

// Without a world, the move order cannot be followed and the knight stands still, while the key
// press still fills the command.
TEST_F(Builder, WithoutTheWorldOnlyDirectInput) {
    b.sim = nullptr;
    orders.order_move({20.0f, 10.0f});
    send(key(keys::Q));
    b.mouse_world = {12.0f, 14.0f};
    sim::Cmd cmd = b.build();
    EXPECT_EQ(cmd.skill, 1);
    EXPECT_EQ(cmd.move, Vector2());
    EXPECT_EQ(cmd.point, Vector2());
    // Even with no input service, skills queued by touch get into the command.
    InputCmdBuilder alone(nullptr);
    alone.queue_skill(2);
    EXPECT_EQ(alone.build().skill, 2);
}
