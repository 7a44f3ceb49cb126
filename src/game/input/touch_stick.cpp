/*
 * Turns one finger's touches, or the left mouse button, into a direction vector. on_input() tracks
 * which fingers are down, decides who holds the stick and passes the rest on by returning false. A
 * hold runs through begin(), any number of move_knob() calls and release(), with finger_ naming
 * the holder and -1 meaning nobody. Both the drawing and the readers of `vector` depend on
 * `active` and the vector being reset together.
 */
#include "game/input/touch_stick.hpp"

#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/ui/gui.hpp"
#include "game/input/input2.hpp"
#include "ui/ui_kit.hpp"

namespace input {

using engine::InputEvent;
using engine::TouchEvent;
using engine::Vector2;

TouchStick::TouchStick(std::string name) : engine::Control(std::move(name)) {
    // It takes its events in the early pass; the controls' hit test looks
    // through it to what lies below.
    set_mouse_filter(engine::MouseFilter::Ignore);
}

void TouchStick::on_enter_tree() {
    engine::Control::on_enter_tree();
    set_process_input(true);
    visibility_changed.connect(*this, [this] {
        // Lets go at once when hidden, without waiting for the next input event, so `vector` does
        // not keep steering.
        if (!is_visible_in_tree()) release();
    });
}

// May be called with nothing held; it then asks for no redraw. The origin and knob keep their old
// places, which on_draw() ignores while inactive.
void TouchStick::release() {
    bool was = active;
    finger_ = -1;
    active = false;
    vector = {};
    if (was) queue_redraw();
}

bool TouchStick::inside(Vector2 screen) const {
    return has_point(to_local(screen));
}

// A press over a control that stops the pointer belongs to that control, even inside the stick's
// rectangle.
bool TouchStick::free_press(Vector2 screen) {
    if (!inside(screen)) return false;
    engine::Gui* g = gui();
    engine::Control* over = g ? g->stopping_control_at(screen) : nullptr;
    return over == nullptr;
}

void TouchStick::begin(int finger, Vector2 screen) {
    finger_ = finger;
    active = true;
    // The stick's centre is wherever the press landed, so the vector stays zero until the finger
    // moves.
    origin_ = knob_ = to_local(screen);
    vector = {};
    queue_redraw();
}

void TouchStick::move_knob(Vector2 screen) {
    Vector2 off = to_local(screen) - origin_;
    // The knob stays on the ring however far the finger goes. With radius 90, a drag of 120 to the
    // right gives (1, 0); a drag of 9 gives 0.1, which is inside the dead zone and reads as zero
    // although the knob is drawn moved.
    if (off.length() > radius) off = off.normalized() * radius;
    knob_ = origin_ + off;
    Vector2 v = off / radius;
    vector = v.length() < dead_zone ? Vector2{} : v;
    queue_redraw();
}

bool TouchStick::on_input(const InputEvent& ev) {
    const auto* t = std::get_if<TouchEvent>(&ev);
    // Done before any early return, so the set of fingers stays right even while the stick is
    // blocked or hidden.
    if (t) {
        if (t->phase == TouchEvent::Phase::Press) {
            fingers_.insert(t->index);
        } else {
            fingers_.erase(t->index);
        }
    }
    if (const auto* app = std::get_if<engine::AppEvent>(&ev)) {
        using K = engine::AppEvent::Kind;
        // The releases may not arrive once the app loses focus, so the hold and the finger set are
        // both dropped.
        if (app->kind == K::Paused || app->kind == K::FocusLost) {
            release();
            fingers_.clear();
        }
        return false;
    }
    if (bloqueado || !is_visible_in_tree()) {
        if (active) release();
        return false;
    }
    int64_t now = static_cast<int64_t>(engine::Clock::ticks_msec());
    if (t && t->phase == TouchEvent::Phase::Press) {
        // Stamped even for a press the stick does not take, because the emulated mouse event that
        // follows must be ignored too.
        last_touch_ms_ = now;
        // A holder that is not among the fingers down does not count. This frees the stick after a
        // lost release, and lets a touch take over from the mouse, whose MOUSE_FINGER is not a
        // touch index.
        bool free_stick = finger_ == -1 || !fingers_.count(finger_);
        if (!free_stick || !free_press(t->position)) return false;
        if (active) release();
        begin(t->index, t->position);
        return true;
    }
    if (t) {
        last_touch_ms_ = now;
        if (t->index == finger_) {
            release();
            return true;
        }
        // Every finger is up, yet a finger holds the stick: its release was lost.
        if (fingers_.empty() && active && finger_ != MOUSE_FINGER) release();
        return false;
    }
    if (const auto* d = std::get_if<engine::TouchDragEvent>(&ev)) {
        if (d->index != finger_) return false;
        last_touch_ms_ = now;
        move_knob(d->position);
        return true;
    }
    // The left mouse button stands in for a finger, but not the touch
    // screen's own emulated mouse.
    if (now - last_touch_ms_ <= Input2::TOUCH_MOUSE_GUARD_MS) return false;
    if (const auto* m = std::get_if<engine::MouseButtonEvent>(&ev)) {
        if (m->button != 1) return false;
        if (m->pressed && finger_ == -1 && free_press(m->position)) {
            begin(MOUSE_FINGER, m->position);
            return true;
        }
        // No position test: the button may be let go anywhere on the screen.
        if (!m->pressed && finger_ == MOUSE_FINGER) {
            release();
            return true;
        }
        return false;
    }
    if (const auto* mm = std::get_if<engine::MouseMotionEvent>(&ev)) {
        if (finger_ != MOUSE_FINGER) return false;
        move_knob(mm->position);
        return true;
    }
    return false;
}

void TouchStick::on_draw(engine::DrawList& list) {
    if (!active) return;
    engine::Color stone = ui::UIKit::cor("pedra_escura");
    engine::Color gold = ui::UIKit::cor("ouro");
    engine::Color bright = ui::UIKit::cor("ouro_brilho");
    list.draw_circle(origin_, radius, engine::Color(stone.r, stone.g, stone.b, 0.45f), true, 1.0f,
                     true);
    list.draw_circle(origin_, radius, gold, false, 4.0f, true);
    // Arrow marks inside the ring: right, down, left, up.
    const Vector2 dirs[4] = {{1, 0}, {0, 1}, {-1, 0}, {0, -1}};
    for (const Vector2& d : dirs) {
        // Perpendicular to the arrow's direction. With radius 90, each tip lies 80 from the centre
        // and its base 64, with 10 to either side.
        Vector2 side{-d.y, d.x};
        Vector2 tip = origin_ + d * (radius - 10.0f);
        Vector2 base = origin_ + d * (radius - 26.0f);
        list.draw_polygon({tip, base + side * 10.0f, base - side * 10.0f}, gold, true);
    }
    engine::Color raised = ui::UIKit::cor("pedra_clara");
    list.draw_circle(knob_, KNOB_RADIUS, raised, true, 1.0f, true);
    list.draw_circle(knob_, KNOB_RADIUS, gold, false, 3.0f, true);
    list.draw_circle(knob_, KNOB_RADIUS * 0.45f, engine::Color(bright.r, bright.g, bright.b, 0.6f),
                     true, 1.0f, true);
}

}  // namespace input
