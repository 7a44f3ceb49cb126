#pragma once

#include <cstdint>
#include <map>
#include <set>
#include <utility>

#include "engine/core/math_types.hpp"
#include "engine/input/input_event.hpp"

namespace engine {

// What is held right now: keys, buttons, axes, the pointer and the fingers.
// The dispatcher feeds it every event before the passes run.
class InputState {
  public:
    void apply(const InputEvent& ev);
    // Forgets everything held (focus lost: releases will not arrive).
    void release_all();

    bool is_physical_key_pressed(int physical) const { return keys_.count(physical) != 0; }
    bool is_key_pressed(int keycode) const { return keycodes_.count(keycode) != 0; }
    bool is_mouse_button_pressed(int button) const { return mouse_.count(button) != 0; }
    Vector2 mouse_position() const { return mouse_pos_; }
    // Any device.
    bool is_pad_button_pressed(int button) const;
    // The strongest value any device reports for `axis` (0 when none).
    float pad_axis(int axis) const;
    bool is_touch_active(int index) const { return touches_.count(index) != 0; }
    Vector2 touch_position(int index) const;
    int touch_count() const { return static_cast<int>(touches_.size()); }
    // The window has the keyboard focus, and the application runs in the
    // foreground (both true until an event says otherwise).
    bool is_focused() const { return focused_; }
    bool is_app_paused() const { return app_paused_; }

  private:
    std::set<int> keys_;
    std::set<int> keycodes_;
    std::set<int> mouse_;
    std::set<std::pair<int, int>> pad_buttons_;
    std::map<std::pair<int, int>, float> pad_axes_;
    std::map<int, Vector2> touches_;
    Vector2 mouse_pos_;
    bool focused_ = true;
    bool app_paused_ = false;
};

}  // namespace engine
