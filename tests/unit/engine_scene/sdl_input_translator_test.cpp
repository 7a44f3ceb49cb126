/*
 * Checks the translation of raw SDL events into engine events. Tests fill an SDL_Event by hand,
 * pass it to translate() and read the typed events it returns, which may be none, one or several.
 * The translator keeps state between calls, namely the last mouse position and the fingers that
 * are down, so the order of the calls matters.
 */
#include "engine/input/sdl_input_translator.hpp"

#include <gtest/gtest.h>

using namespace engine;

namespace {

// SDL gives finger positions as fractions of the window, not as pixels.
SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

}  // namespace

TEST(SdlInputTranslator, KeysMouseAndPads) {
    SdlInputTranslator tr;
    SDL_Event k{};
    k.type = SDL_KEYDOWN;
    k.key.keysym.scancode = SDL_SCANCODE_A;
    // The scancode says A and the symbol says Q, which proves that the two are carried over
    // separately.
    k.key.keysym.sym = SDLK_q;  // another layout
    k.key.keysym.mod = KMOD_LSHIFT;
    k.key.repeat = 1;
    auto out = tr.translate(k);
    ASSERT_EQ(out.size(), 1u);
    auto& key = std::get<KeyEvent>(out[0]);
    EXPECT_EQ(key.physical, SDL_SCANCODE_A);
    EXPECT_EQ(key.keycode, SDLK_q);
    EXPECT_TRUE(key.pressed && key.repeat && key.mods.shift && !key.mods.ctrl);

    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_RIGHT;
    b.button.x = 12;
    b.button.y = 34;
    // SDL's mark for mouse events that it makes from touches; it becomes from_touch.
    b.button.which = SDL_TOUCH_MOUSEID;
    b.button.clicks = 2;
    auto mb = std::get<MouseButtonEvent>(tr.translate(b)[0]);
    EXPECT_EQ(mb.button, 3);
    EXPECT_EQ(mb.position, Vector2(12, 34));
    EXPECT_TRUE(mb.from_touch && mb.double_click);

    SDL_Event w{};
    w.type = SDL_MOUSEWHEEL;
    w.wheel.preciseY = 1.0f;
    auto wheel = std::get<MouseWheelEvent>(tr.translate(w)[0]);
    EXPECT_EQ(wheel.delta, Vector2(0, 1));
    // The wheel event was given no position here. It takes the (12, 34) of the button event before
    // it.
    EXPECT_EQ(wheel.position, Vector2(12, 34));

    struct AxisCase {
        int axis;
        int16_t raw;
        float value;
    };
    // The raw range is uneven: dividing -32768 by 32767 would go slightly past -1, so both ends
    // have to land exactly on 1. A trigger has no negative side, so -5 becomes 0.
    for (auto c : {AxisCase{SDL_CONTROLLER_AXIS_LEFTX, 32767, 1.0f},
                   AxisCase{SDL_CONTROLLER_AXIS_LEFTX, -32768, -1.0f},
                   AxisCase{SDL_CONTROLLER_AXIS_TRIGGERLEFT, 0, 0.0f},
                   AxisCase{SDL_CONTROLLER_AXIS_TRIGGERRIGHT, -5, 0.0f}}) {
        SDL_Event a{};
        a.type = SDL_CONTROLLERAXISMOTION;
        a.caxis.axis = static_cast<Uint8>(c.axis);
        a.caxis.value = c.raw;
        auto ax = std::get<PadAxisEvent>(tr.translate(a)[0]);
        EXPECT_EQ(ax.axis, c.axis);
        EXPECT_FLOAT_EQ(ax.value, c.value);
    }
}

TEST(SdlInputTranslator, FingersGetSmallStableIndicesAndPinch) {
    SdlInputTranslator tr;
    // Scales the fractions to pixels: 0.25 * 200 = 50 and 0.5 * 100 = 50.
    tr.set_viewport_size({200, 100});
    auto p0 = tr.translate(finger(SDL_FINGERDOWN, 9001, 0.25f, 0.5f));
    auto p1 = tr.translate(finger(SDL_FINGERDOWN, 42, 0.75f, 0.5f));
    EXPECT_EQ(std::get<TouchEvent>(p0[0]).index, 0);
    EXPECT_EQ(std::get<TouchEvent>(p0[0]).position, Vector2(50, 50));
    EXPECT_EQ(std::get<TouchEvent>(p1[0]).index, 1);

    // Moving the second finger away doubles the distance: a pinch of 2.
    auto moved = tr.translate(finger(SDL_FINGERMOTION, 42, 1.25f, 0.5f));
    // One motion gives two events, the drag first and then the pinch.
    ASSERT_EQ(moved.size(), 2u);
    EXPECT_EQ(std::get<TouchDragEvent>(moved[0]).index, 1);
    EXPECT_EQ(std::get<TouchDragEvent>(moved[0]).relative, Vector2(100, 0));
    // The fingers were at x 50 and 150, 100 apart. Now they are at 50 and 250, 200 apart, and 200
    // / 100 = 2.
    EXPECT_FLOAT_EQ(std::get<MagnifyEvent>(moved[1]).factor, 2.0f);

    auto up = tr.translate(finger(SDL_FINGERUP, 9001, 0.25f, 0.5f));
    EXPECT_EQ(std::get<TouchEvent>(up[0]).phase, TouchEvent::Phase::Release);
    // The freed index goes to the next new finger.
    auto again = tr.translate(finger(SDL_FINGERDOWN, 7, 0.1f, 0.1f));
    // Finger 42 is still down and keeps index 1, so the lowest free index is 0.
    EXPECT_EQ(std::get<TouchEvent>(again[0]).index, 0);
    // Unknown fingers are ignored.
    EXPECT_TRUE(tr.translate(finger(SDL_FINGERUP, 555, 0, 0)).empty());

    SDL_Event lost{};
    lost.type = SDL_WINDOWEVENT;
    lost.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    auto out = tr.translate(lost);
    // One Cancel for each of the two fingers still down, 7 and 42, then the focus event last.
    ASSERT_EQ(out.size(), 3u);
    EXPECT_EQ(std::get<TouchEvent>(out[0]).phase, TouchEvent::Phase::Cancel);
    EXPECT_EQ(std::get<AppEvent>(out[2]).kind, AppEvent::Kind::FocusLost);
    EXPECT_EQ(tr.active_fingers(), 0);
}

TEST(SdlInputTranslator, KeyNames) {
    EXPECT_EQ(SdlInputTranslator::key_name(SDLK_SPACE), "Space");
    EXPECT_EQ(SdlInputTranslator::key_name(SDLK_a), "A");
    EXPECT_EQ(SdlInputTranslator::key_name(0), "");
    // Codes outside SDL's scancode range give the unknown key.
    EXPECT_EQ(SdlInputTranslator::keycode_from_physical(-3), SDLK_UNKNOWN);
    EXPECT_EQ(SdlInputTranslator::keycode_from_physical(100000), SDLK_UNKNOWN);
    // By position, with or without a layout loaded.
    EXPECT_EQ(SdlInputTranslator::physical_key_name(SDL_SCANCODE_Q), "Q");
    EXPECT_EQ(SdlInputTranslator::physical_key_name(SDL_SCANCODE_F1), "F1");
    EXPECT_EQ(SdlInputTranslator::physical_key_name(SDL_SCANCODE_1), "1");
    EXPECT_EQ(SdlInputTranslator::physical_key_name(100000), "");
}
