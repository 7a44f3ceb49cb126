#pragma once

#include <cstdint>
#include <string>
#include <variant>

#include "engine/core/math_types.hpp"

namespace engine {

// Input events are plain values: the platform translates its own events into
// these, and tests build them by hand.

struct KeyModifiers {
    bool ctrl = false;
    bool shift = false;
    bool alt = false;
    bool meta = false;
    bool operator==(const KeyModifiers&) const = default;
};

// `physical` is the layout-independent scancode, `keycode` the symbol of the
// current layout (SDL numbering for both).
struct KeyEvent {
    int physical = 0;
    int keycode = 0;
    bool pressed = false;
    bool repeat = false;
    KeyModifiers mods;
};

// Buttons follow the platform numbering: 1 left, 2 middle, 3 right.
struct MouseButtonEvent {
    int button = 1;
    bool pressed = false;
    Vector2 position;
    bool from_touch = false;
    bool double_click = false;
};

struct MouseMotionEvent {
    Vector2 position;
    Vector2 relative;
    uint32_t button_mask = 0;  // bit (button - 1) set while held
    bool from_touch = false;
};

// Positive y scrolls away from the user (up).
struct MouseWheelEvent {
    Vector2 position;
    Vector2 delta;
};

// Fingers carry small indices (0, 1, 2...) that stay the same from press to
// release; a freed index is reused by the next new finger.
struct TouchEvent {
    enum class Phase : uint8_t { Press, Release, Cancel };
    int index = 0;
    Phase phase = Phase::Press;
    Vector2 position;
};

struct TouchDragEvent {
    int index = 0;
    Vector2 position;
    Vector2 relative;
};

// A pinch: factor > 1 zooms in.
struct MagnifyEvent {
    float factor = 1.0f;
    Vector2 position;
};

// Game-controller numbering (0 A, 9 left shoulder...); axes 0..3 sticks in
// -1..1, 4 and 5 triggers in 0..1.
struct PadButtonEvent {
    int device = 0;
    int button = 0;
    bool pressed = false;
};

struct PadAxisEvent {
    int device = 0;
    int axis = 0;
    float value = 0.0f;
};

struct AppEvent {
    enum class Kind : uint8_t { Paused, Resumed, FocusLost, FocusGained };
    Kind kind = Kind::FocusLost;
};

// Text typed while text input is on (UTF-8, after the input method composed it).
struct TextInputEvent {
    std::string text;
};

using InputEvent = std::variant<KeyEvent, MouseButtonEvent, MouseMotionEvent, MouseWheelEvent,
                                TouchEvent, TouchDragEvent, MagnifyEvent, PadButtonEvent,
                                PadAxisEvent, AppEvent, TextInputEvent>;

// True for a key, mouse button, pad button or touch press (repeats included).
bool is_pressed(const InputEvent& ev);
// True for a left press of a real mouse or a finger's press: what picks a
// control (the mouse presses that a touch screen makes up are left out, so a
// tap picks once).
bool is_pick_press(const InputEvent& ev);
// True for a key repeat.
bool is_echo(const InputEvent& ev);
// The pointer position of mouse and touch events; false for the others.
bool event_position(const InputEvent& ev, Vector2& out);

}  // namespace engine
