/*
 * Provides the base fixture and the pixel and text helpers for interface tests. Pointer, touch,
 * key and text helpers build an event and pass it to the tree's dispatch, which answers at once
 * with the pass that consumed it. Output is read back either as recorded draw calls or as pixels
 * from a software renderer. Both hooks for text input and clipboard write into members of the
 * fixture, so a test can inspect them without a real window or system clipboard.
 */
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/render/image.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/control.hpp"
#include "engine/ui/gui.hpp"
#include "support/scene_harness.hpp"
#include "support/sdl_environment.hpp"

namespace ui_test {

using engine::Vector2;

// A tree on a hand-driven clock with the interface's viewport at a fixed
// size, the game data's fonts, and helpers that inject pointer and key events.
class UiTest : public ::testing::Test {
  protected:
    // Runs once per suite, and the game data is a single shared instance, so the search is skipped
    // when a root is already set.
    static void SetUpTestSuite() {
        engine::GameData& gd = engine::GameData::instance();
        if (gd.root().empty()) gd.find_root(std::filesystem::current_path() / "x");
    }

    // A derived fixture that overrides this must call it first, or its controls are built without
    // the viewport size and hooks.
    void SetUp() override {
        gui().set_viewport_size({W, H});
        gui().set_text_input_hook([this](bool on) { text_input_calls.push_back(on); });
        gui().set_clipboard_hooks([this] { return clipboard; },
                                  [this](const std::string& t) { clipboard = t; });
    }

    engine::SceneTree& tree() { return h.tree(); }
    engine::Node* root() { return h.root(); }
    engine::Gui& gui() { return engine::Gui::of(h.tree()); }

    template <class T, class... A>
    T* add(A&&... args) {
        return root()->make_child<T>(std::forward<A>(args)...);
    }

    // Each call runs the passes at once and says which one consumed the event.
    engine::InputPass send(const engine::InputEvent& ev) { return tree().dispatch_input(ev); }
    // The answer is for this one event; press and release are dispatched separately.
    engine::InputPass mouse_button(Vector2 at, int button, bool pressed) {
        engine::MouseButtonEvent m;
        m.button = button;
        m.pressed = pressed;
        m.position = at;
        return send(m);
    }
    engine::InputPass press(Vector2 at, int button = 1) { return mouse_button(at, button, true); }
    engine::InputPass release(Vector2 at, int button = 1) {
        return mouse_button(at, button, false);
    }
    // Only the release's answer is returned; call press() and release() apart to check the first.
    engine::InputPass click(Vector2 at) {
        press(at);
        return release(at);
    }
    // Lays out, then presses and releases the middle of the control (after
    // its scale), then runs a frame.
    void apertar(engine::Control* c) {
        // An ASSERT leaves this helper only, so the calling test goes on after a null control.
        ASSERT_NE(c, nullptr);
        h.step();
        // The centre is found in the control's own space and then mapped: for size (50, 40) under
        // scale 2 and origin (10, 10), (25, 20) becomes (60, 50).
        click(c->global_transform().xform(c->size() / 2.0f));
        h.step();
    }
    engine::InputPass move(Vector2 to, uint32_t mask = 0) {
        engine::MouseMotionEvent m;
        m.position = to;
        m.button_mask = mask;
        return send(m);
    }
    engine::InputPass touch(int finger, engine::TouchEvent::Phase phase, Vector2 at) {
        engine::TouchEvent t;
        t.index = finger;
        t.phase = phase;
        t.position = at;
        return send(t);
    }
    // The relative movement is sent as given, not worked out from the last position, so the caller
    // must keep the two in step.
    engine::InputPass drag(int finger, Vector2 at, Vector2 rel) {
        engine::TouchDragEvent d;
        d.index = finger;
        d.position = at;
        d.relative = rel;
        return send(d);
    }
    // Physical key and keycode get the same number, so no keyboard layout plays a part.
    engine::InputPass key(int scancode, bool pressed = true, engine::KeyModifiers mods = {}) {
        engine::KeyEvent k;
        k.physical = scancode;
        k.keycode = scancode;
        k.pressed = pressed;
        k.mods = mods;
        return send(k);
    }
    engine::InputPass type(const std::string& text) { return send(engine::TextInputEvent{text}); }

    // What a frame draws: calls with their texts, or pixels.
    engine::RecordingBackend record() {
        engine::RecordingBackend rec({static_cast<int>(W), static_cast<int>(H)});
        tree().draw(rec);
        return rec;
    }
    // The parameter h hides the harness of that name in here, which is why the tree is reached
    // through tree(). Without a renderer the test is marked failed and an empty image returned,
    // since ASSERT cannot be used in a function that returns a value.
    engine::Image pixels(int w = static_cast<int>(W), int h = static_cast<int>(H),
                         engine::Color background = engine::Color(0, 0, 0, 1)) {
        auto r = engine::Renderer::create_software(w, h);
        EXPECT_NE(r, nullptr);
        if (!r) return engine::Image();
        r->clear(background);
        tree().draw(*r);
        return r->read_pixels();
    }

    static constexpr float W = 320;
    static constexpr float H = 240;
    // Grows by one entry per hook call, in order: true for on, false for off.
    std::vector<bool> text_input_calls;
    std::string clipboard;
    testing_support::SceneHarness h;  // last: its controls call the hooks above as it goes
};

struct Rgb {
    int r, g, b;
};

// Red is in the top byte and alpha in the lowest, which is dropped: 0xFF8000FF gives 255, 128, 0.
inline Rgb rgb_at(const engine::Image& img, int x, int y) {
    uint32_t v = img.get_rgba(x, y);
    return {int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF)};
}

// The tolerance holds for each channel and includes its end: with 4, a wanted 255 accepts 251 but
// not 250. The result carries the coordinates and both colours into the failure message.
inline ::testing::AssertionResult pixel_near(const engine::Image& img, int x, int y, Rgb want,
                                             int tolerance = 4) {
    Rgb got = rgb_at(img, x, y);
    auto ok = [&](int a, int b) { return std::abs(a - b) <= tolerance; };
    if (ok(got.r, want.r) && ok(got.g, want.g) && ok(got.b, want.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << got.r << "," << got.g << "," << got.b
           << " instead of " << want.r << "," << want.g << "," << want.b;
}

// Looks inside one recorded text at a time, so words drawn by two calls are not found as one. An
// empty search text matches as soon as anything was recorded.
inline bool has_text(const engine::RecordingBackend& rec, const std::string& text) {
    for (const auto& t : rec.texts())
        if (t.find(text) != std::string::npos) return true;
    return false;
}

}  // namespace ui_test
