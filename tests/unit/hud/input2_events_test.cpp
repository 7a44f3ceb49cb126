/*
 * Sends keyboard, pad, mouse and touch events through the fixture's scene tree and checks what the
 * input service makes of them: queued skills and potions, attack and voice state, the input mode
 * and the move vector. Events change state inside the service, which the tests read through its
 * consume, pending and get calls or through signal spies. Consuming a skill empties its queue,
 * while a pending call only looks. The typing lock cuts across all this: it clears what was held
 * or queued and keeps new input out until it is lifted.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/input/key_codes.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/line_edit.hpp"
#include "input_fixture.hpp"

using engine::PadAxisEvent;
using engine::PadButtonEvent;
using engine::TouchEvent;
using engine::Vector2;
using input::Input2;
using input_test::InputTest;
using input_test::key;
using input_test::motion;
using input_test::mouse;
using input_test::touch;
using testing_support::SignalSpy;
namespace keys = engine::keys;
namespace pad = engine::pad;

using EarlyPass = InputTest;

// The cases run on one service, so each has to leave both queues empty for the next. A queue holds
// a single number and a later press replaces an earlier one: Q queues 1, then F overwrites it, and
// 6 is read.
TEST_F(EarlyPass, SkillAndPotionQueues) {
    struct Case {
        const char* name;
        std::vector<engine::InputEvent> events;
        int skill, potion;
    };
    const Case cases[] = {
        {"a key", {key(keys::E)}, 3, 0},
        {"the later of two presses", {key(keys::Q), key(keys::F)}, 6, 0},
        {"Ctrl+Q is not Q", {key(keys::Q, true, true)}, 0, 0},
        {"a repeat is no press", {key(keys::W, true, false, true)}, 0, 0},
        {"a release is no press", {key(keys::W, false)}, 0, 0},
        {"a pad button", {PadButtonEvent{0, pad::B, true}}, 3, 0},
        {"the trigger crossing 0.5", {PadAxisEvent{0, pad::AXIS_TRIGGER_RIGHT, 0.6f}}, 4, 0},
        {"the trigger below 0.5", {PadAxisEvent{0, pad::AXIS_TRIGGER_RIGHT, 0.45f}}, 0, 0},
        {"life potion by F1", {key(keys::F1)}, 0, 1},
        {"life potion by shoulder", {PadButtonEvent{0, pad::LEFT_SHOULDER, true}}, 0, 1},
        {"mana after life", {key(keys::DIGIT_1), key(keys::DIGIT_2)}, 0, 2},
        {"skill and potion", {key(keys::R), key(keys::DIGIT_2)}, 4, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (const auto& ev : c.events) send(ev);
        EXPECT_EQ(in->consume_skill(), c.skill);
        EXPECT_EQ(in->consume_potion(), c.potion);
        EXPECT_EQ(in->consume_skill(), 0);  // consumed
        // Brings the trigger back to rest, so that a value left by one case cannot decide whether
        // the next one crosses 0.5.
        send(PadAxisEvent{0, pad::AXIS_TRIGGER_RIGHT, 0.0f});
    }
    // Queuing by call checks the range: 7 and 0 are dropped and do not overwrite the 5 already
    // waiting. Reading pending_skill first does not use it up, so the final consume still finds 5.
    in->queue_skill(5);
    EXPECT_EQ(in->pending_skill(), 5);
    in->queue_skill(7);
    in->queue_skill(0);
    EXPECT_EQ(in->consume_skill(), 5);
}

// An axis reports every change: only crossing 0.5 from below is a press, so a
// held trigger does not queue its skill again after each command.
TEST_F(EarlyPass, HeldTriggerQueuesOnce) {
    // Only the step from 0.3 to 0.6 crosses the threshold. The later values, 0.55 included, stay
    // above it and add nothing, although the queue is emptied after each report.
    const float reports[] = {0.3f, 0.6f, 0.7f, 0.9f, 0.55f};
    int queued = 0;
    for (float v : reports) {
        send(PadAxisEvent{0, pad::AXIS_TRIGGER_RIGHT, v});
        if (in->consume_skill() == 4) ++queued;
    }
    EXPECT_EQ(queued, 1);
    // Falling below 0.5 arms the trigger again, so the rise from 0.2 to 0.8 counts as a new press.
    send(PadAxisEvent{0, pad::AXIS_TRIGGER_RIGHT, 0.2f});
    send(PadAxisEvent{0, pad::AXIS_TRIGGER_RIGHT, 0.8f});
    EXPECT_EQ(in->consume_skill(), 4);
    // Another pad's trigger is its own axis.
    send(PadAxisEvent{1, pad::AXIS_TRIGGER_RIGHT, 0.8f});
    // Pad 0 still rests at 0.8 here. Were the last value kept per axis number alone, pad 1 would
    // seem to be held already and queue nothing.
    EXPECT_EQ(in->consume_skill(), 4);
}

TEST_F(EarlyPass, DeferredSkillKeysAreSignalled) {
    // With deferral on, skill keys bypass the queue and are reported as a pair of skill number and
    // pressed state, so a listener can tell a press from a release.
    in->defer_skills = true;
    SignalSpy<int, bool> spy(in->skill_key);
    send(key(keys::W));
    send(key(keys::W, true, false, true));  // repeat
    send(key(keys::W, false));
    // W is skill 2. Its repeat gives no signal, which leaves one press and one release.
    EXPECT_EQ(spy.calls, (std::vector<std::tuple<int, bool>>{{2, true}, {2, false}}));
    EXPECT_EQ(in->consume_skill(), 0);
    // Pad presses still queue.
    send(PadButtonEvent{0, pad::X, true});
    EXPECT_EQ(in->consume_skill(), 1);
    // Still the two signals from W: the pad press went to the queue and was not signalled as well.
    EXPECT_EQ(spy.count(), 2u);
}

// Pressing Ctrl while a skill key is held must not keep the skill held: the
// release comes with Ctrl down and still gets through.
TEST_F(EarlyPass, ReleaseWithCtrlHeldEndsTheHeldSkill) {
    // Ctrl blocks a skill key on its press only. If the release were filtered in the same way, the
    // listener would never get the false that ends the hold.
    in->defer_skills = true;
    SignalSpy<int, bool> spy(in->skill_key);
    send(key(keys::Q));
    send(key(keys::LEFT_CTRL, true, true));
    send(key(keys::Q, false, true));
    EXPECT_EQ(spy.calls, (std::vector<std::tuple<int, bool>>{{1, true}, {1, false}}));

    // Space held, Ctrl pressed, Space let go: the attack ends too.
    in->defer_skills = false;
    send(key(keys::SPACE));
    EXPECT_TRUE(in->attack_held());
    send(key(keys::SPACE, false, true));
    EXPECT_FALSE(in->attack_held());
}

// The attack is taken up only after the controls have had their chance at the event, which is why
// a focused text field can keep Space for itself. Both Space and pad A hold the attack from press
// to release.
TEST_F(EarlyPass, AttackStartsInTheLatePass) {
    send(key(keys::SPACE));
    EXPECT_TRUE(in->attack_held());
    // A repeat while Space is down must neither end the attack nor count as a second hold, so the
    // single release below is enough to end it.
    send(key(keys::SPACE, true, false, true));
    send(key(keys::SPACE, false));
    EXPECT_FALSE(in->attack_held());
    send(PadButtonEvent{0, pad::A, true});
    EXPECT_TRUE(in->attack_held());
    send(PadButtonEvent{0, pad::A, false});
    EXPECT_FALSE(in->attack_held());

    // A focused text field takes the key: no attack starts.
    auto* field = h.root()->make_child<engine::LineEdit>("Campo");
    field->set_size({200, 30});
    field->grab_focus();
    // Without focus the field would not take the key and the checks below would test something
    // else, so the test stops here.
    ASSERT_TRUE(field->has_focus());
    EXPECT_TRUE(in->typing);
    send(key(keys::SPACE));
    field->release_focus();
    EXPECT_FALSE(in->typing);
    // Checked once typing is off again, so the lock itself cannot be what makes the answer false.
    EXPECT_FALSE(in->attack_held());
    // A pad press passes the field; it starts no attack while typing either,
    // whose release the typing lock would swallow.
    field->grab_focus();
    send(PadButtonEvent{0, pad::A, true});
    send(PadButtonEvent{0, pad::A, false});
    field->release_focus();
    EXPECT_FALSE(in->attack_held());
}

// Voice follows V from press to release. The signal fires on changes only, so the key repeat in
// between adds no second true.
TEST_F(EarlyPass, PushToTalk) {
    SignalSpy<bool> spy(in->voice_changed);
    send(key(keys::V));
    send(key(keys::V, true, false, true));
    EXPECT_TRUE(in->voice_active);
    send(key(keys::V, false));
    EXPECT_FALSE(in->voice_active);
    EXPECT_EQ(spy.calls, (std::vector<std::tuple<bool>>{{true}, {false}}));
}

// Turning typing on must end whatever is under way, since the releases of keys held at that moment
// may go to the text field. One input of each kind is started first, so each has something to
// clear.
TEST_F(EarlyPass, TypingSilencesAndClears) {
    send(key(keys::SPACE));
    send(key(keys::V));
    send(key(keys::Q));
    send(key(keys::DIGIT_1));
    // Attached after V went down, so it records only the false that the lock causes.
    SignalSpy<bool> voice(in->voice_changed);
    in->set_typing(true);
    EXPECT_FALSE(in->attack_held());
    EXPECT_FALSE(in->voice_active);
    EXPECT_EQ(voice.calls, (std::vector<std::tuple<bool>>{{false}}));
    EXPECT_EQ(in->pending_skill(), 0);
    EXPECT_EQ(in->pending_potion(), 0);

    SignalSpy<const std::string&> mode(in->input_mode_changed);
    send(PadButtonEvent{0, pad::X, true});
    send(key(keys::E));
    in->queue_skill(2);  // queued straight in, read as nothing while typing
    // Neither the pad press nor the key press reaches the mode logic while typing, so the pad does
    // not switch the mode to "gamepad".
    EXPECT_EQ(mode.count(), 0u);
    EXPECT_EQ(in->mode, "pc");
    EXPECT_EQ(in->consume_skill(), 0);
    EXPECT_EQ(in->pending_skill(), 0);
    in->set_typing(false);
    // Input given under the lock is dropped, not postponed: neither E nor the directly queued 2
    // turns up once typing ends.
    EXPECT_EQ(in->consume_skill(), 0);
}

// Every text field ends typing when it loses focus, also by being hidden or
// freed while it has it.
TEST_F(EarlyPass, TextFieldsDriveTheTypingLock) {
    struct Case {
        const char* name;
        // A plain function pointer is enough because the lambdas in the table capture nothing;
        // they reach the rest of the scene through the field they are given.
        void (*lose)(engine::LineEdit*);
    };
    const Case cases[] = {
        {"focus released", [](engine::LineEdit* f) { f->release_focus(); }},
        {"hidden", [](engine::LineEdit* f) { f->hide(); }},
        {"parent hidden",
         [](engine::LineEdit* f) { dynamic_cast<engine::Control*>(f->parent())->hide(); }},
        {"freed", [](engine::LineEdit* f) { f->parent()->queue_free(); }},
        {"another control focused",
         [](engine::LineEdit* f) {
             auto* other = f->parent()->make_child<engine::Control>("Outro");
             // The focus mode is set before the grab so that this plain control can take the focus
             // away from the field.
             other->set_focus_mode(engine::FocusMode::All);
             other->grab_focus();
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* box = h.root()->make_child<engine::Control>("Caixa");
        // The reference turns null once the box is gone, where a raw pointer would dangle in the
        // cleanup below.
        engine::NodeRef kept = box->ref();  // the "freed" case frees it
        auto* field = box->make_child<engine::LineEdit>("Campo");
        field->grab_focus();
        EXPECT_TRUE(in->typing);
        c.lose(field);
        // Freeing is queued, not immediate. The step carries it out, so the "freed" case can be
        // checked in the same way as the others.
        h.step();
        EXPECT_FALSE(in->typing);
        // The box is still there in the cases that did not free it. Removing it lets the next case
        // begin without an old field in the tree.
        if (engine::Node* left = kept.get()) left->queue_free();
        h.step();
    }
    // Focus moving from one field to another keeps typing on.
    auto* a = h.root()->make_child<engine::LineEdit>("A");
    auto* b = h.root()->make_child<engine::LineEdit>("B");
    // The first field's loss of focus must not cancel the typing that the second one begins, in
    // whichever order the two notices arrive.
    a->grab_focus();
    b->grab_focus();
    EXPECT_TRUE(in->typing);
}

// The cases form one sequence, each starting from the mode the one before left. Presses, mouse
// motion and a stick pushed far enough switch the mode; key repeats, pad releases and a small
// stick movement do not.
TEST_F(EarlyPass, ModesFollowTheLastDevice) {
    SignalSpy<const std::string&> spy(in->input_mode_changed);
    struct Case {
        engine::InputEvent ev;
        const char* mode;
    };
    const Case cases[] = {
        {PadButtonEvent{0, pad::A, true}, "gamepad"},
        {key(keys::A, true, false, true), "gamepad"},  // a repeat asks nothing
        {key(keys::A), "pc"},
        {PadAxisEvent{0, pad::AXIS_LEFT_X, 0.4f}, "pc"},
        {PadAxisEvent{0, pad::AXIS_LEFT_X, -0.6f}, "gamepad"},
        {motion({10, 20}), "pc"},
        {PadButtonEvent{0, pad::A, false}, "pc"},
    };
    for (const Case& c : cases) {
        send(c.ev);
        EXPECT_EQ(in->mode, c.mode);
    }
    // The service starts in "pc", so the changes are to gamepad, pc, gamepad and pc. Events that
    // confirm the current mode give no signal.
    EXPECT_EQ(spy.count(), 4u);
    EXPECT_TRUE(in->mouse_seen);
    EXPECT_EQ(in->last_mouse_pos, Vector2(10, 20));
    EXPECT_TRUE(in->aim_from_mouse());
}

// A touch laptop: the mouse events the screen sends after a touch neither
// switch back to "pc" nor act; 500 ms later a real mouse does both.
TEST_F(EarlyPass, TouchGuardOnTheClock) {
    // Binding a skill to a mouse button gives the mouse events a visible result, so the test can
    // tell an ignored press from one that acted.
    in->rebind("skill_3", mouse(2, true), false);
    send(touch(0, TouchEvent::Phase::Press, {100, 100}));
    EXPECT_EQ(in->mode, "touch");
    EXPECT_EQ(in->last_touch_ms, static_cast<int64_t>(engine::Clock::ticks_msec()));
    send(touch(0, TouchEvent::Phase::Release, {100, 100}));

    // 400 ms after the touch is still inside the guard. The motion and both button events must
    // leave the mode, the mouse flag and the skill queue untouched.
    h.clock().advance_ms(400);
    send(motion({100, 100}));
    send(mouse(2, true, {100, 100}));
    send(mouse(2, false, {100, 100}));
    EXPECT_EQ(in->mode, "touch");
    EXPECT_FALSE(in->mouse_seen);
    EXPECT_EQ(in->consume_skill(), 0);

    // Now 600 ms have passed since the touch. A button press alone is enough to switch the mode
    // and record the position, and it also triggers its bound skill.
    h.clock().advance_ms(200);
    send(mouse(2, true, {30, 40}));
    EXPECT_EQ(in->mode, "pc");
    EXPECT_TRUE(in->mouse_seen);
    EXPECT_EQ(in->last_mouse_pos, Vector2(30, 40));
    EXPECT_EQ(in->consume_skill(), 3);
}

// A mode given on the command line is fixed for the life of the service. Keys, pad and mouse would
// each switch an unlocked one.
TEST_F(EarlyPass, LockedTouchModeNeverChanges) {
    const char* argv[] = {"cliente", "--", "--touch"};
    engine::OsServices::get().set_command_line(3, argv);
    auto locked = std::make_unique<Input2>();
    // Cutting the count to 1 hides the flag again. The service must therefore read it while it is
    // being constructed, as it joins the tree only after this.
    engine::OsServices::get().set_command_line(1, argv);
    Input2* l = h.root()->add(std::move(locked));
    EXPECT_EQ(l->mode, "touch");
    EXPECT_EQ(l->locked_mode, "touch");
    SignalSpy<const std::string&> spy(l->input_mode_changed);
    send(key(keys::A));
    send(PadButtonEvent{0, pad::A, true});
    // Waits well past the 500 ms touch guard, so that the lock alone can be what keeps the mouse
    // from switching the mode.
    h.clock().advance_ms(1000);
    send(motion({1, 1}));
    EXPECT_EQ(l->mode, "touch");
    EXPECT_EQ(spy.count(), 0u);
}

// Keys give a vector of length 1 or 0. The stick has a dead zone of 0.2 on its length, and the
// rest is stretched to the range 0 to 1: 0.6 becomes (0.6 - 0.2) / 0.8 = 0.5. For (0.3, 0.4) the
// length is 0.5, so the strength is 0.3 / 0.8 = 0.375 along the direction (0.6, 0.8). Each axis
// taken alone would give other numbers.
TEST_F(EarlyPass, MoveVector) {
    struct Case {
        const char* name;
        std::vector<engine::InputEvent> held;
        Vector2 want;
    };
    // About 0.707, each part of a diagonal of length 1, so that moving diagonally is no faster
    // than moving straight.
    const float d = 1.0f / std::sqrt(2.0f);
    const Case cases[] = {
        {"nothing", {}, {0, 0}},
        {"right", {key(keys::RIGHT)}, {1, 0}},
        {"diagonal keys", {key(keys::RIGHT), key(keys::DOWN)}, {d, d}},
        {"opposite keys", {key(keys::LEFT), key(keys::RIGHT)}, {0, 0}},
        {"stick in the dead zone", {PadAxisEvent{0, pad::AXIS_LEFT_X, 0.2f}}, {0, 0}},
        {"stick at 0.6", {PadAxisEvent{0, pad::AXIS_LEFT_X, 0.6f}}, {0.5f, 0}},
        {"stick up at 0.6", {PadAxisEvent{0, pad::AXIS_LEFT_Y, -0.6f}}, {0, -0.5f}},
        {"stick full diagonal",
         {PadAxisEvent{0, pad::AXIS_LEFT_X, -1.0f}, PadAxisEvent{0, pad::AXIS_LEFT_Y, -1.0f}},
         {-d, -d}},
        {"small diagonal past the dead zone",
         {PadAxisEvent{0, pad::AXIS_LEFT_X, 0.3f}, PadAxisEvent{0, pad::AXIS_LEFT_Y, 0.4f}},
         {0.6f * 0.375f, 0.8f * 0.375f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Presses in the table are never released, so the held state is wiped before each case;
        // otherwise RIGHT would leak into the later ones.
        h.tree().input().state().release_all();
        for (const auto& ev : c.held) send(ev);
        Vector2 m = in->get_move();
        EXPECT_NEAR(m.x, c.want.x, 1e-4);
        EXPECT_NEAR(m.y, c.want.y, 1e-4);
    }
    // The stick from the last case is still pushed and would give (0.225, 0.3); typing alone
    // brings the vector to zero.
    in->set_typing(true);
    EXPECT_EQ(in->get_move(), Vector2());
}
