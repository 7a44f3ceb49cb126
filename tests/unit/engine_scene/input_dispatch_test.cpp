/*
 * Checks the way of an input event through the tree and the helpers around it. An event goes
 * through the early pass, then the controls pass, then the late pass, and stops at the first one
 * that consumes it; dispatch_input() tells which one did. Listener nodes and plain handlers write
 * to one shared log, so the tests compare the exact call order. The rest covers InputState, which
 * remembers what is held, and InputMap, which turns events or that state into named actions.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/input_dispatcher.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/node.hpp"
#include "support/scene_harness.hpp"

using namespace engine;
using testing_support::SceneHarness;

namespace {

// Logs the passes it sees; consumes in the pass named by `consume`.
class Listener : public Node {
  public:
    // The log is borrowed, so it has to stay alive for as long as the listener may get input.
    Listener(std::string name, std::vector<std::string>* log) : Node(std::move(name)), log_(log) {}
    bool consume_early = false;
    bool consume_late = false;
    // Runs in the middle of the early pass, which lets a test change the tree while a dispatch is
    // under way.
    std::function<void()> on_early;

  protected:
    bool on_input(const InputEvent&) override {
        // Logged before the hook runs, so the entry stands whatever the hook does to the tree.
        log_->push_back("early " + name());
        if (on_early) on_early();
        return consume_early;
    }
    bool on_unhandled_input(const InputEvent&) override {
        log_->push_back("late " + name());
        return consume_late;
    }

  private:
    std::vector<std::string>* log_;
};

KeyEvent key(int code, bool pressed = true) {
    KeyEvent k;
    k.physical = code;
    // Kept apart from the physical code so a test can tell which of the two was looked up: key(7)
    // has keycode 1007.
    k.keycode = code + 1000;
    k.pressed = pressed;
    return k;
}

struct DispatchFixture : ::testing::Test {
    SceneHarness h;
    // Members are destroyed in reverse order, so the log goes before the tree in h. Listener
    // writes only from its input callbacks; logging from an exit callback here would touch a dead
    // vector.
    std::vector<std::string> log;
    Listener* add(Node* parent, const std::string& name, bool early, bool late) {
        auto* l = parent->make_child<Listener>(name, &log);
        // The two switches decide which passes call the node at all, apart from whether it
        // consumes anything there.
        l->set_process_input(early);
        l->set_process_unhandled_input(late);
        return l;
    }
};

}  // namespace

TEST_F(DispatchFixture, EarlyInRegistrationOrderThenControlsThenLateTopmostFirst) {
    // The input service registers first, before any screen exists.
    Node* service = h.root()->make_child<Node>("service");
    h.tree().input().add_early_handler(*service, [&](const InputEvent&) {
        log.push_back("early service");
        return false;
    });
    h.tree().input().set_controls_pass([&](const InputEvent&) {
        log.push_back("controls");
        return false;
    });
    CanvasLayer* hud = h.tree().layer(80);
    CanvasLayer* world = h.tree().layer(10);
    // Made in mixed order across the layers, so that registration order and layer order give
    // different results.
    add(world, "w1", false, true);
    add(hud, "h1", false, true);
    add(world, "w2", true, true);
    add(hud, "h2", false, true);
    add(h.root(), "plain", true, true);

    // None means that every pass ran and nobody consumed the event.
    EXPECT_EQ(h.tree().dispatch_input(key(4)), InputPass::None);
    // Early calls follow registration and ignore layers: service, w2, plain. Late calls go from
    // the highest layer down, and inside a layer the later sibling comes first: h2, h1 on 80, then
    // w2, w1 on 10, then plain under the root.
    EXPECT_EQ(log,
              (std::vector<std::string>{"early service", "early w2", "early plain", "controls",
                                        "late h2", "late h1", "late w2", "late w1", "late plain"}));
}

// A handler registered to go first runs ahead of handlers and nodes that
// registered before it (services made earlier than the input service).
TEST_F(DispatchFixture, FirstHandlersRunAheadOfEarlierRegistrations) {
    Node* older = h.root()->make_child<Node>("older");
    h.tree().input().add_early_handler(*older, [&](const InputEvent&) {
        log.push_back("early older");
        return false;
    });
    add(h.root(), "node", true, false);
    Node* service = h.root()->make_child<Node>("service");
    h.tree().input().add_first_handler(*service, [&](const InputEvent&) {
        log.push_back("early service");
        return false;
    });
    // Two first handlers keep their own order: the second one does not jump ahead of the one
    // before it.
    h.tree().input().add_first_handler(*service, [&](const InputEvent&) {
        log.push_back("early second");
        return false;
    });
    h.tree().dispatch_input(key(4));
    EXPECT_EQ(log, (std::vector<std::string>{"early service", "early second", "early older",
                                             "early node"}));
}

TEST_F(DispatchFixture, ConsumingStopsLaterPasses) {
    // Captured by reference, so flipping it later changes what the installed controls pass
    // returns.
    bool controls_consume = false;
    h.tree().input().set_controls_pass([&](const InputEvent&) {
        log.push_back("controls");
        return controls_consume;
    });
    auto* e = add(h.root(), "e", true, false);
    auto* top = add(h.tree().layer(99), "top", false, true);
    add(h.tree().layer(30), "low", false, true);

    // Consumed in the early pass: neither the controls pass nor any late listener may appear in
    // the log.
    e->consume_early = true;
    EXPECT_EQ(h.tree().dispatch_input(key(1)), InputPass::Early);
    EXPECT_EQ(log, std::vector<std::string>{"early e"});

    e->consume_early = false;
    controls_consume = true;
    log.clear();
    EXPECT_EQ(h.tree().dispatch_input(key(1)), InputPass::Controls);
    EXPECT_EQ(log, (std::vector<std::string>{"early e", "controls"}));

    controls_consume = false;
    // top is on layer 99 and low on layer 30, so top is asked first. Consuming also stops the rest
    // of the same pass, which is why low is missing from the log.
    top->consume_late = true;
    log.clear();
    EXPECT_EQ(h.tree().dispatch_input(key(1)), InputPass::Late);
    EXPECT_EQ(log, (std::vector<std::string>{"early e", "controls", "late top"}));
}

TEST_F(DispatchFixture, HandlerFreedOrRemovedDuringDispatchIsNotCalled) {
    auto* first = add(h.root(), "first", true, false);
    // Listens in the late pass as well, so its absence from the log covers both passes.
    auto* second = add(h.root(), "second", true, true);
    auto* third = add(h.root(), "third", true, false);
    Node* owner = h.root()->make_child<Node>("owner");
    h.tree().input().add_early_handler(*owner, [&](const InputEvent&) {
        log.push_back("early owner");
        return false;
    });
    // All three changes happen while the early pass is still going. second and owner are queued
    // for deletion and third leaves the tree, but their objects still exist, so the dispatcher has
    // to notice more than a dead pointer.
    first->on_early = [&] {
        second->queue_free();
        owner->queue_free();
        h.root()->remove_child(third).release();  // detached, still alive in this test
    };
    h.tree().dispatch_input(key(2));
    EXPECT_EQ(log, std::vector<std::string>{"early first"});
    // The end of the frame frees second and owner.
    h.step();
    // release() above took third out of its unique_ptr, so the test owns it and has to delete it.
    delete third;
}

TEST_F(DispatchFixture, HandlerConnectionAndOwnerEndIt) {
    // The owner of a handler need not be a node; a bare Trackable will do.
    Trackable service;
    int calls = 0;
    Connection c = h.tree().input().add_early_handler(service, [&](const InputEvent&) {
        ++calls;
        return false;
    });
    h.tree().dispatch_input(key(3));
    // Ends the handler while its owner is still alive, so the second dispatch leaves the count at
    // 1.
    c.disconnect();
    h.tree().dispatch_input(key(3));
    EXPECT_EQ(calls, 1);
    {
        // Here the returned Connection is dropped, which does not end a handler, as the tests
        // above rely on. The end of temp's scope does, so the count stays at 1.
        Trackable temp;
        h.tree().input().add_early_handler(temp, [&](const InputEvent&) {
            ++calls;
            return false;
        });
    }
    h.tree().dispatch_input(key(3));
    EXPECT_EQ(calls, 1);
}

TEST_F(DispatchFixture, PausedNodesGetNoInputAndQueuedEventsWaitForFrame) {
    add(h.root(), "n", true, true);
    auto* always = add(h.root(), "always", false, true);
    always->set_process_mode(ProcessMode::Always);
    h.tree().set_paused(true);
    h.tree().dispatch_input(key(5));
    // While paused, n is skipped in the early and the late pass; only the node in Always mode is
    // called.
    EXPECT_EQ(log, std::vector<std::string>{"late always"});
    h.tree().set_paused(false);
    log.clear();
    // Goes through the harness queue instead of dispatch_input(), so nothing is logged until the
    // next step.
    h.key(5, true);
    EXPECT_TRUE(log.empty());
    h.step();
    // always comes before n in the late pass because it is the later sibling.
    EXPECT_EQ(log, (std::vector<std::string>{"early n", "late always", "late n"}));
    EXPECT_TRUE(h.tree().input().state().is_physical_key_pressed(5));
}

TEST(InputState, TracksHeldAndReleasesOnFocusLoss) {
    InputState s;
    s.apply(key(7));
    MouseButtonEvent m;
    m.button = 3;
    m.pressed = true;
    m.position = {4, 5};
    s.apply(m);
    // Two pads move the same axis, to -0.5 and 0.8; pad_axis(1) takes no pad number and answers
    // 0.8.
    s.apply(PadAxisEvent{0, 1, -0.5f});
    s.apply(PadAxisEvent{1, 1, 0.8f});
    s.apply(TouchEvent{0, TouchEvent::Phase::Press, {1, 1}});
    // The drag carries the new position and the step to it: (1, 1) plus (1, 2) gives (2, 3).
    s.apply(TouchDragEvent{0, {2, 3}, {1, 2}});
    EXPECT_TRUE(s.is_physical_key_pressed(7));
    EXPECT_TRUE(s.is_key_pressed(1007));
    EXPECT_TRUE(s.is_mouse_button_pressed(3));
    EXPECT_EQ(s.mouse_position(), Vector2(4, 5));
    EXPECT_FLOAT_EQ(s.pad_axis(1), 0.8f);
    EXPECT_EQ(s.touch_position(0), Vector2(2, 3));
    s.apply(key(7, false));
    EXPECT_FALSE(s.is_physical_key_pressed(7));
    // Releases made while another window has the focus may never arrive, so everything still held
    // is let go: button, touch and axis.
    s.apply(AppEvent{AppEvent::Kind::FocusLost});
    EXPECT_FALSE(s.is_mouse_button_pressed(3));
    EXPECT_EQ(s.touch_count(), 0);
    EXPECT_FLOAT_EQ(s.pad_axis(1), 0.0f);
}

TEST(InputState, TracksFocusAndPauseApart) {
    using K = AppEvent::Kind;
    InputState s;
    EXPECT_TRUE(s.is_focused());
    EXPECT_FALSE(s.is_app_paused());
    // Each flag follows its own pair of events only.
    const struct {
        K kind;
        bool focused, paused;
    } steps[] = {{K::FocusLost, false, false},
                 {K::Paused, false, true},
                 {K::FocusGained, true, true},
                 {K::Resumed, true, false}};
    // The rows run in sequence on one state, so each starts from what the row before left.
    // Reordering them changes the expected flags.
    for (const auto& st : steps) {
        s.apply(AppEvent{st.kind});
        EXPECT_EQ(s.is_focused(), st.focused) << int(st.kind);
        EXPECT_EQ(s.is_app_paused(), st.paused) << int(st.kind);
    }
}

TEST(InputEvents, Helpers) {
    KeyEvent rep = key(1);
    rep.repeat = true;
    EXPECT_TRUE(is_pressed(rep));
    // A repeat counts as pressed and as an echo, so code that wants only the first press has to
    // test both.
    EXPECT_TRUE(is_echo(rep));
    EXPECT_TRUE(is_pressed(TouchEvent{0, TouchEvent::Phase::Press, {}}));
    EXPECT_FALSE(is_pressed(TouchEvent{0, TouchEvent::Phase::Cancel, {}}));
    Vector2 p;
    // The return value says whether the event has a position at all; p is to be read only when it
    // is true.
    EXPECT_TRUE(event_position(MagnifyEvent{1.5f, {3, 4}}, p));
    EXPECT_EQ(p, Vector2(3, 4));
    EXPECT_FALSE(event_position(PadButtonEvent{}, p));
}

TEST(InputMap, MatchesBindingsWithDeadZones) {
    InputMap map;
    map.add_action("move_left", 0.25f);
    KeyEvent a;
    a.physical = 4;
    ASSERT_TRUE(map.action_add_event("move_left", a));
    // The sign of the bound value is the direction: this binds only the negative half of axis 0.
    ASSERT_TRUE(map.action_add_event("move_left", PadAxisEvent{0, 0, -1.0f}));
    ASSERT_TRUE(map.action_add_event("move_left", PadButtonEvent{0, 13, true}));
    EXPECT_FALSE(map.action_add_event("nope", a));

    // matched says that the event concerns the action, pressed whether it holds it down. An axis
    // coming back to rest gives matched without pressed, which is how the action gets released.
    struct Case {
        InputEvent ev;
        bool matched, pressed;
        float strength;
    };
    KeyEvent other_layout = key(4);  // same physical key, any symbol
    KeyEvent released = key(4, false);
    // The pad number plays no part: events from pads 2 and 3 match bindings made with pad 0.
    const Case cases[] = {
        {other_layout, true, true, 1.0f},
        {released, true, false, 0.0f},
        {key(5), false, false, 0.0f},
        {PadAxisEvent{2, 0, -0.6f}, true, true, 0.6f},
        {PadAxisEvent{0, 0, -0.2f}, true, false, 0.0f},  // inside the dead zone
        {PadAxisEvent{0, 0, 0.9f}, true, false, 0.0f},   // the other way releases
        {PadAxisEvent{0, 1, -0.9f}, false, false, 0.0f},
        {PadButtonEvent{3, 13, true}, true, true, 1.0f},
        {MouseButtonEvent{}, false, false, 0.0f},
    };
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        auto m = map.match("move_left", cases[i].ev);
        EXPECT_EQ(m.matched, cases[i].matched);
        EXPECT_EQ(m.pressed, cases[i].pressed);
        EXPECT_FLOAT_EQ(m.strength, cases[i].strength);
    }
    EXPECT_FALSE(map.match("unknown", other_layout).matched);

    InputState s;
    EXPECT_FLOAT_EQ(map.action_strength("move_left", s), 0.0f);
    s.apply(PadAxisEvent{0, 0, -0.2f});
    EXPECT_FLOAT_EQ(map.action_strength("move_left", s), 0.0f);
    s.apply(PadAxisEvent{0, 0, -0.7f});
    // The strength is the raw 0.7, not stretched over what lies beyond the dead zone, which would
    // give (0.7 - 0.25) / 0.75 = 0.6.
    EXPECT_FLOAT_EQ(map.action_strength("move_left", s), 0.7f);
    s.apply(other_layout);
    // The axis is still at -0.7, and the held key's 1.0 wins over it.
    EXPECT_FLOAT_EQ(map.action_strength("move_left", s), 1.0f);
    EXPECT_TRUE(map.is_action_held("move_left", s));

    // Ctrl is part of a key binding on presses; releases match either way.
    map.add_action("mount");
    KeyEvent ctrl_r = key(21);
    ctrl_r.mods.ctrl = true;
    map.action_add_event("mount", ctrl_r);
    map.add_action("skill");
    map.action_add_event("skill", key(21));
    KeyEvent press_ctrl_r = key(21);
    press_ctrl_r.mods.ctrl = true;
    KeyEvent release_ctrl_r = key(21, false);
    release_ctrl_r.mods.ctrl = true;
    // One physical key, two actions: with Ctrl only mount is pressed, without it only skill.
    EXPECT_TRUE(map.is_action_pressed(press_ctrl_r, "mount"));
    EXPECT_FALSE(map.is_action_pressed(press_ctrl_r, "skill"));
    EXPECT_FALSE(map.is_action_pressed(key(21), "mount"));
    EXPECT_TRUE(map.is_action_pressed(key(21), "skill"));
    // Ctrl may go down or up while the key is held. If releases compared it too, the action could
    // stay held.
    EXPECT_TRUE(map.is_action_released(release_ctrl_r, "skill"));
    EXPECT_TRUE(map.is_action_released(key(21, false), "mount"));
    // Without the dead zone an axis gives its raw value.
    s.release_all();
    // The key had to be released first, as its 1.0 would hide the axis value.
    s.apply(PadAxisEvent{0, 0, -0.2f});
    EXPECT_FLOAT_EQ(map.action_strength("move_left", s, false), 0.2f);

    map.erase_action("move_left");
    EXPECT_FALSE(map.has_action("move_left"));
    // Asking for an action that is gone gives an empty list.
    EXPECT_TRUE(map.action_events("move_left").empty());
}
