/*
 * Answers simple questions about an event by testing which type the variant holds; types a
 * question does not concern give false.
 */
#include "engine/input/input_event.hpp"

namespace engine {

// Wheel, motion and pad axis events never count as presses, however large their values.
bool is_pressed(const InputEvent& ev) {
    if (auto* k = std::get_if<KeyEvent>(&ev)) return k->pressed;
    if (auto* m = std::get_if<MouseButtonEvent>(&ev)) return m->pressed;
    if (auto* p = std::get_if<PadButtonEvent>(&ev)) return p->pressed;
    if (auto* t = std::get_if<TouchEvent>(&ev)) return t->phase == TouchEvent::Phase::Press;
    return false;
}

bool is_pick_press(const InputEvent& ev) {
    // A press made up from a touch ends here with false; the TouchEvent of the same tap is the one
    // that gives true.
    if (auto* m = std::get_if<MouseButtonEvent>(&ev))
        return m->pressed && m->button == 1 && !m->from_touch;
    if (auto* t = std::get_if<TouchEvent>(&ev)) return t->phase == TouchEvent::Phase::Press;
    return false;
}

bool is_echo(const InputEvent& ev) {
    auto* k = std::get_if<KeyEvent>(&ev);
    return k && k->repeat;
}

// `out` is written only when the result is true; otherwise the caller's value stays as it was.
bool event_position(const InputEvent& ev, Vector2& out) {
    if (auto* m = std::get_if<MouseButtonEvent>(&ev)) {
        out = m->position;
    } else if (auto* mm = std::get_if<MouseMotionEvent>(&ev)) {
        out = mm->position;
    } else if (auto* w = std::get_if<MouseWheelEvent>(&ev)) {
        out = w->position;
    } else if (auto* t = std::get_if<TouchEvent>(&ev)) {
        out = t->position;
    } else if (auto* d = std::get_if<TouchDragEvent>(&ev)) {
        out = d->position;
    } else if (auto* g = std::get_if<MagnifyEvent>(&ev)) {
        out = g->position;
    } else {
        return false;
    }
    return true;
}

}  // namespace engine
