#include "game/input/touch_stick.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/gui.hpp"
#include "input_fixture.hpp"
#include "support/sdl_environment.hpp"
#include "support/shots.hpp"
#include "ui/ui_kit.hpp"

using engine::InputPass;
using engine::TouchDragEvent;
using engine::TouchEvent;
using engine::Vector2;
using input::TouchStick;
using input_test::motion;
using input_test::mouse;
using input_test::touch;
using Phase = TouchEvent::Phase;

namespace {

constexpr float W = 1280, H = 720;

// The touch layout's corner: the stick's area, and the chat lying over it.
class Stick : public input_test::InputTest {
  protected:
    void SetUp() override {
        InputTest::SetUp();
        engine::Gui::of(h.tree()).set_viewport_size({W, H});
        stick = h.root()->make_child<TouchStick>();
        stick->set_rect({{0, 0.42f * H}, {0.42f * W, 0.58f * H}});
        chat = h.root()->make_child<engine::ColorRect>("Chat");
        chat->set_rect({{16, H - 226}, {400, 210}});
        chat->set_color(engine::Color(0, 0, 0, 0.3f));
        chat->gui_input.connect([this](const engine::InputEvent&) { ++chat_events; });
        h.step();
    }
    InputPass drag(int finger, Vector2 at) { return send(TouchDragEvent{finger, at, {}}); }

    TouchStick* stick = nullptr;
    engine::ColorRect* chat = nullptr;
    int chat_events = 0;
};

const Vector2 IN{300, 380};  // inside the area, above the chat

}  // namespace

TEST_F(Stick, HoldDragAndRelease) {
    EXPECT_EQ(send(touch(0, Phase::Press, IN)), InputPass::Early);
    EXPECT_TRUE(stick->active);
    EXPECT_EQ(stick->finger(), 0);
    EXPECT_EQ(stick->origin(), stick->to_local(IN));
    EXPECT_EQ(stick->vector, Vector2());

    struct Case {
        Vector2 offset;
        float knob_dist;
        Vector2 vector;
    };
    const Case cases[] = {
        {{200, 0}, 90.0f, {1, 0}},      // the knob stops at the radius
        {{0, -45}, 45.0f, {0, -0.5f}},  // no rescaling past the dead zone
        {{10, 0}, 10.0f, {0, 0}},       // 0.11 reads as zero
        {{-120, 160}, 90.0f, {-0.6f, 0.8f}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(drag(0, IN + c.offset), InputPass::Early);
        EXPECT_NEAR(stick->knob().distance_to(stick->origin()), c.knob_dist, 1e-3);
        EXPECT_NEAR(stick->vector.x, c.vector.x, 1e-4);
        EXPECT_NEAR(stick->vector.y, c.vector.y, 1e-4);
    }
    // Another finger's drag is not the stick's.
    EXPECT_NE(drag(3, IN), InputPass::Early);
    EXPECT_EQ(send(touch(0, Phase::Release, IN)), InputPass::Early);
    EXPECT_FALSE(stick->active);
    EXPECT_EQ(stick->vector, Vector2());
    EXPECT_EQ(stick->finger(), -1);
}

TEST_F(Stick, TakesOnlyThePressThatBeginsItsHold) {
    send(touch(0, Phase::Press, IN));
    // A second finger inside the area is not taken, nor kept from the controls.
    EXPECT_NE(send(touch(1, Phase::Press, IN + Vector2(40, 0))), InputPass::Early);
    EXPECT_EQ(stick->finger(), 0);
    EXPECT_TRUE(stick->is_finger_down(1));
    EXPECT_NE(send(touch(1, Phase::Release, IN)), InputPass::Early);
    EXPECT_TRUE(stick->active);
    send(touch(0, Phase::Release, IN));

    // Outside the area, and over the chat inside it: left to the controls.
    EXPECT_NE(send(touch(2, Phase::Press, {900, 300})), InputPass::Early);
    EXPECT_NE(send(touch(2, Phase::Release, {900, 300})), InputPass::Early);
    EXPECT_EQ(send(touch(2, Phase::Press, {100, 600})), InputPass::Controls);
    EXPECT_FALSE(stick->active);
    EXPECT_GT(chat_events, 0);
    send(touch(2, Phase::Release, {100, 600}));
    // A hidden chat is no obstacle.
    chat->hide();
    EXPECT_EQ(send(touch(2, Phase::Press, {100, 600})), InputPass::Early);
    EXPECT_TRUE(stick->active);
}

TEST_F(Stick, TheMouseIsAFingerButNotRightAfterATouch) {
    send(touch(0, Phase::Press, {900, 300}));
    send(touch(0, Phase::Release, {900, 300}));
    h.clock().advance_ms(400);
    EXPECT_NE(send(mouse(1, true, IN)), InputPass::Early);  // the screen's emulation
    EXPECT_FALSE(stick->active);
    send(mouse(1, false, IN));
    h.clock().advance_ms(200);
    EXPECT_NE(send(mouse(3, true, IN)), InputPass::Early);  // only the left button
    EXPECT_EQ(send(mouse(1, true, IN)), InputPass::Early);
    EXPECT_EQ(stick->finger(), TouchStick::MOUSE_FINGER);
    EXPECT_EQ(send(motion(IN + Vector2(0, 90))), InputPass::Early);
    EXPECT_NEAR(stick->vector.y, 1.0f, 1e-4);
    EXPECT_EQ(send(mouse(1, false, IN)), InputPass::Early);
    EXPECT_FALSE(stick->active);
    EXPECT_NE(send(motion(IN)), InputPass::Early);
}

TEST_F(Stick, LetsGoWhenBlockedHiddenOrAway) {
    struct Case {
        const char* name;
        std::function<void()> away;
    };
    const Case cases[] = {
        {"focus lost", [this] { send(engine::AppEvent{engine::AppEvent::Kind::FocusLost}); }},
        {"paused", [this] { send(engine::AppEvent{engine::AppEvent::Kind::Paused}); }},
        {"hidden", [this] { stick->hide(); }},
        {"blocked",
         [this] {
             stick->bloqueado = true;
             EXPECT_NE(send(touch(4, Phase::Press, IN)), InputPass::Early);
         }},
        {"let go by the HUD", [this] { stick->release(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        stick->show();
        stick->bloqueado = false;
        ASSERT_EQ(send(touch(0, Phase::Press, IN)), InputPass::Early);
        drag(0, IN + Vector2(50, 0));
        c.away();
        EXPECT_FALSE(stick->active);
        EXPECT_EQ(stick->vector, Vector2());
        send(touch(0, Phase::Release, IN));
        send(touch(4, Phase::Release, IN));
    }
    // After a focus loss the fingers down are forgotten: the next press holds.
    send(touch(0, Phase::Press, IN));
    send(engine::AppEvent{engine::AppEvent::Kind::FocusLost});
    EXPECT_FALSE(stick->is_finger_down(0));
    EXPECT_EQ(send(touch(1, Phase::Press, IN)), InputPass::Early);
}

TEST_F(Stick, DrawsRingArrowsAndKnobOnlyWhileHeld) {
    auto draw = [this] {
        auto r = engine::Renderer::create_software(static_cast<int>(W), static_cast<int>(H));
        r->clear(engine::Color(0.16f, 0.2f, 0.14f, 1));
        h.tree().draw(*r);
        return r->read_pixels();
    };
    chat->hide();
    engine::Image idle = draw();
    Vector2 at{260, 520};
    send(touch(0, Phase::Press, at));
    drag(0, at + Vector2(40, -30));
    h.step();
    engine::Image held = draw();
    std::filesystem::path dir = support::shots_dir();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(held.save_png((dir / "touch_stick.png").string()));

    auto rgb = [](const engine::Image& img, Vector2 p) {
        uint32_t v = img.get_rgba(static_cast<int>(p.x), static_cast<int>(p.y));
        return std::array<int, 3>{int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF)};
    };
    EXPECT_EQ(rgb(idle, at), rgb(idle, {1000, 100}));  // nothing drawn while not held
    // The gold ring at the radius, left of the origin (away from the knob).
    auto ring = rgb(held, at + Vector2(-90, 0));
    EXPECT_GT(ring[0], 150);
    EXPECT_GT(ring[0], ring[2] + 60);
    // The arrow mark pointing up, inside the ring.
    auto arrow = rgb(held, at + Vector2(0, -72));
    EXPECT_GT(arrow[0], 150);
    // The knob where the finger is: a bright centre on a lighter stone than
    // the base it slides on.
    auto knob = rgb(held, at + Vector2(40, -30));
    EXPECT_GT(knob[0], 150);
    auto knob_body = rgb(held, at + Vector2(40 + 25, -30));
    auto base = rgb(held, at + Vector2(-40, 30));
    EXPECT_GT(knob_body[0], base[0] + 25);
    EXPECT_LT(knob_body[0], 130);
    // Outside the ring the ground shows.
    EXPECT_EQ(rgb(held, at + Vector2(-120, 0)), rgb(idle, at + Vector2(-120, 0)));
}
