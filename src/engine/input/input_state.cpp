/*
 * Folds the stream of input events into a picture of what is down now, which the queries read
 * without changing it. Presses insert into a set or map and releases erase, so a repeated key
 * press or an unmatched release changes nothing. Wheel and text events have no branch in apply and
 * leave the state alone. Losing focus or pausing drops everything held but keeps the pointer
 * position.
 */
#include "engine/input/input_state.hpp"

#include <cmath>

namespace engine {

void InputState::apply(const InputEvent& ev) {
    if (auto* k = std::get_if<KeyEvent>(&ev)) {
        if (k->pressed) {
            // Zero is never stored, so asking about key 0 answers false even after a key with no
            // code was pressed.
            if (k->physical) keys_.insert(k->physical);
            if (k->keycode) keycodes_.insert(k->keycode);
        } else {
            keys_.erase(k->physical);
            keycodes_.erase(k->keycode);
        }
    } else if (auto* m = std::get_if<MouseButtonEvent>(&ev)) {
        mouse_pos_ = m->position;
        if (m->pressed) {
            mouse_.insert(m->button);
        } else {
            mouse_.erase(m->button);
        }
    } else if (auto* mm = std::get_if<MouseMotionEvent>(&ev)) {
        mouse_pos_ = mm->position;
    } else if (auto* t = std::get_if<TouchEvent>(&ev)) {
        if (t->phase == TouchEvent::Phase::Press) {
            touches_[t->index] = t->position;
        } else {
            touches_.erase(t->index);
        }
    } else if (auto* d = std::get_if<TouchDragEvent>(&ev)) {
        // Only a press adds a finger: one still dragging after release_all stays forgotten until
        // it is pressed again.
        auto it = touches_.find(d->index);
        if (it != touches_.end()) it->second = d->position;
    } else if (auto* pb = std::get_if<PadButtonEvent>(&ev)) {
        if (pb->pressed) {
            pad_buttons_.insert({pb->device, pb->button});
        } else {
            pad_buttons_.erase({pb->device, pb->button});
        }
    } else if (auto* pa = std::get_if<PadAxisEvent>(&ev)) {
        pad_axes_[{pa->device, pa->axis}] = pa->value;
    } else if (auto* a = std::get_if<AppEvent>(&ev)) {
        // Releases made while we are away never arrive.
        if (a->kind == AppEvent::Kind::FocusLost || a->kind == AppEvent::Kind::Paused)
            release_all();
        if (a->kind == AppEvent::Kind::FocusLost) focused_ = false;
        if (a->kind == AppEvent::Kind::FocusGained) focused_ = true;
        if (a->kind == AppEvent::Kind::Paused) app_paused_ = true;
        if (a->kind == AppEvent::Kind::Resumed) app_paused_ = false;
    }
}

void InputState::release_all() {
    keys_.clear();
    keycodes_.clear();
    mouse_.clear();
    pad_buttons_.clear();
    pad_axes_.clear();
    touches_.clear();
}

bool InputState::is_pad_button_pressed(int button) const {
    for (auto& [dev, b] : pad_buttons_)
        if (b == button) return true;
    return false;
}

float InputState::pad_axis(int axis) const {
    float best = 0.0f;
    // Magnitudes are compared but the sign is kept: -0.8 and 0.5 give -0.8. On a tie the lower
    // device number wins, by map order.
    for (auto& [key, v] : pad_axes_)
        if (key.second == axis && std::fabs(v) > std::fabs(best)) best = v;
    return best;
}

Vector2 InputState::touch_position(int index) const {
    auto it = touches_.find(index);
    return it == touches_.end() ? Vector2{} : it->second;
}

}  // namespace engine
