/*
 * Turns mouse, touch and key events into a press that begins and ends, and reports it through
 * signals. on_gui_input feeds press_began and press_ended, which share pressing_ and inside_ with
 * draw_mode, where the look is worked out from the flags. A press that ends over the button flips
 * the toggle state first, if there is one, and then emits pressed.
 */
#include "engine/ui/base_button.hpp"

#include <SDL_scancode.h>

namespace engine {

// No focus unless asked for: a clicked button must not keep the keys that the
// game or a text field wait for.
BaseButton::BaseButton(std::string name) : Control(std::move(name)) {}

void BaseButton::set_disabled(bool on) {
    if (on == disabled_) return;
    disabled_ = on;
    // The held press is dropped, so its release finds pressing_ false and clicks nothing, even if
    // the button is enabled again before it.
    if (on) pressing_ = false;
    queue_redraw();
}

void BaseButton::set_toggle_mode(bool on) {
    toggle_ = on;
    if (!on) toggled_on_ = false;
    queue_redraw();
}

void BaseButton::set_pressed(bool on) {
    // An equal value emits nothing, so a handler of toggled can set the same state again without a
    // loop.
    if (!toggle_ || on == toggled_on_) return;
    toggled_on_ = on;
    queue_redraw();
    toggled.emit(on);
}

void BaseButton::set_pressed_no_signal(bool on) {
    if (!toggle_) return;
    toggled_on_ = on;
    queue_redraw();
}

BaseButton::DrawMode BaseButton::draw_mode() const {
    if (disabled_) return DrawMode::Disabled;
    // Dragging off a held button shows it up until the pointer returns; a toggled-on one stays
    // down.
    bool down = (pressing_ && inside_) || toggled_on_;
    bool hover = is_hovered() || (pressing_ && inside_);
    if (down) return hover ? DrawMode::HoverPressed : DrawMode::Pressed;
    return hover ? DrawMode::Hover : DrawMode::Normal;
}

void BaseButton::press_began() {
    pressing_ = true;
    inside_ = true;
    queue_redraw();
    button_down.emit();
}

void BaseButton::press_ended(bool inside) {
    // A handler may free the button, so self is checked after an emit before members are touched
    // again.
    NodeRef self = ref();
    pressing_ = false;
    queue_redraw();
    button_up.emit();
    // disabled_ is read after button_up, so a handler that disables the button there cancels the
    // click.
    if (!self.alive() || !inside || disabled_) return;
    if (toggle_) {
        toggled_on_ = !toggled_on_;
        toggled.emit(toggled_on_);
        if (!self.alive()) return;
    }
    pressed.emit();
}

bool BaseButton::on_gui_input(const InputEvent& ev) {
    if (auto* mb = std::get_if<MouseButtonEvent>(&ev)) {
        if (mb->button != 1) return false;
        if (disabled_) return true;
        if (mb->pressed) {
            press_began();
        } else if (pressing_) {
            press_ended(has_point(mb->position));
        }
        return true;
    }
    if (auto* t = std::get_if<TouchEvent>(&ev)) {
        if (disabled_) return true;
        if (t->phase == TouchEvent::Phase::Press) {
            press_began();
        } else if (pressing_) {
            // Any phase but Press ends the touch, yet only a Release over the button counts as a
            // click.
            press_ended(t->phase == TouchEvent::Phase::Release && has_point(t->position));
        }
        return true;
    }
    Vector2 at;
    if (pressing_ &&
        (std::holds_alternative<MouseMotionEvent>(ev) ||
         std::holds_alternative<TouchDragEvent>(ev)) &&
        event_position(ev, at)) {
        bool now = has_point(at);
        if (now != inside_) {
            inside_ = now;
            queue_redraw();
        }
        return true;
    }
    if (auto* k = std::get_if<KeyEvent>(&ev)) {
        bool activate = k->physical == SDL_SCANCODE_RETURN ||
                        k->physical == SDL_SCANCODE_KP_ENTER || k->physical == SDL_SCANCODE_SPACE;
        // Key repeats are turned down, so holding the key begins one press, not many.
        if (!activate || disabled_ || k->repeat) return false;
        if (k->pressed) {
            press_began();
        } else if (pressing_) {
            press_ended(true);
        }
        return true;
    }
    return false;
}

void BaseButton::on_hover_changed(bool) {
    queue_redraw();
}

void BaseButton::on_capture_lost() {
    // The press ends without a click: button_up goes out, but neither toggled nor pressed.
    if (!pressing_) return;
    pressing_ = false;
    queue_redraw();
    button_up.emit();
}

void BaseButton::on_focus_changed(bool) {
    queue_redraw();
}

}  // namespace engine
