/*
 * Shows its first placed child through a clipped window by placing it at minus the scroll offset.
 * Wheel and drag both go through set_scroll_vertical, which limits the offset, places the child
 * again and redraws. Input on the area and on its descendants shares one tracker, which remembers
 * the finger, where it pressed and the offset at that moment until release or loss of the capture.
 */
#include "engine/ui/scroll_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/gui.hpp"
#include "engine/ui/style_box.hpp"
#include "engine/ui/theme.hpp"

namespace engine {

ScrollContainer::ScrollContainer(std::string name) : Container(std::move(name)) {
    set_clip_contents(true);
}

bool ScrollContainer::is_pick(Vector2 press, Vector2 release) {
    // Strictly less here, while a drag starts at the threshold or above: a move of exactly 12 is a
    // drag.
    return press.distance_to(release) < DRAG_THRESHOLD;
}

Control* ScrollContainer::content() const {
    std::vector<Control*> kids = placed_children();
    return kids.empty() ? nullptr : kids.front();
}

float ScrollContainer::max_scroll() const {
    Control* c = content();
    return c ? std::max(0.0f, c->size().y - size().y) : 0.0f;
}

void ScrollContainer::set_scroll_vertical(float v) {
    // Rounded before it is clamped, so the very end stays in reach when the maximum is not a whole
    // number.
    float clamped = std::clamp(std::round(v), 0.0f, max_scroll());
    if (clamped == scroll_) return;
    scroll_ = clamped;
    sort_children();
    queue_redraw();
}

Vector2 ScrollContainer::get_minimum_size() const {
    Control* c = content();
    // No height is asked for, as the content may be taller than the window; the width does not
    // scroll, so it is asked for in full.
    return c ? Vector2{c->combined_minimum_size().x, 0.0f} : Vector2{};
}

void ScrollContainer::sort_children() {
    Control* c = content();
    if (!c) return;
    float h = std::max(c->combined_minimum_size().y, size().y);
    // Content or window may have changed size since the last scroll: in a window 200 high, an
    // offset of 300 drops to 100 when the content shrinks to 300.
    scroll_ = std::clamp(scroll_, 0.0f, std::max(0.0f, h - size().y));
    place_child(c, Rect2{{0.0f, -scroll_}, {size().x, h}});
}

bool ScrollContainer::track(const InputEvent& ev, bool own) {
    Vector2 at;
    if (!event_position(ev, at)) return false;
    int finger = -2;
    bool press = false, release = false, move = false;
    if (auto* t = std::get_if<TouchEvent>(&ev)) {
        finger = t->index;
        press = t->phase == TouchEvent::Phase::Press;
        release = !press;
    } else if (auto* d = std::get_if<TouchDragEvent>(&ev)) {
        finger = d->index;
        move = true;
    } else if (auto* mb = std::get_if<MouseButtonEvent>(&ev);
               mb && mb->from_touch && mb->button == 1) {
        finger = -1;
        press = mb->pressed;
        release = !mb->pressed;
    } else if (auto* mm = std::get_if<MouseMotionEvent>(&ev);
               mm && mm->from_touch && (mm->button_mask & 1)) {
        finger = -1;
        move = true;
    }
    // An ordinary mouse ends here too, since only mouse events made from a touch set a finger.
    if (finger == -2) return false;
    if (press) {
        // One finger is followed at a time; a second press changes nothing.
        if (finger_ != -2) return false;
        finger_ = finger;
        press_ = at;
        press_scroll_ = scroll_;
        dragging_ = false;
        // A press on the area itself is kept, so that it can drag.
        return own && max_scroll() > 0.0f;
    }
    if (finger != finger_) return false;
    if (release) {
        finger_ = -2;
        bool was = dragging_;
        dragging_ = false;
        // Only the release of a drag is consumed, so a short press still counts as a pick.
        return was;
    }
    if (move) {
        if (!dragging_ && press_.distance_to(at) >= DRAG_THRESHOLD && max_scroll() > 0.0f) {
            dragging_ = true;
            if (Gui* g = gui()) g->take_pointer(this, ev);
        }
        if (dragging_) {
            // Measured from the press, not from the last event, so rounding does not add up:
            // pressed at 200 with offset 50, a finger at 170 gives 80.
            set_scroll_vertical(press_scroll_ - (at.y - press_.y));
            return true;
        }
    }
    return false;
}

bool ScrollContainer::on_descendant_input(const InputEvent& ev, Control*) {
    return track(ev, false);
}

bool ScrollContainer::on_gui_input(const InputEvent& ev) {
    if (auto* w = std::get_if<MouseWheelEvent>(&ev)) {
        if (max_scroll() <= 0.0f || w->delta.y == 0.0f) return false;
        set_scroll_vertical(scroll_ - w->delta.y * wheel_step_);
        return true;
    }
    return track(ev, true);
}

void ScrollContainer::on_capture_lost() {
    finger_ = -2;
    dragging_ = false;
}

void ScrollContainer::on_draw(DrawList& list) {
    Control* c = content();
    if (!c || max_scroll() <= 0.0f) return;
    // A thin bar on the right edge shows where the window is.
    float ratio = size().y / c->size().y;
    // A window of 200 on content of 800 gives a bar of 50, which sits at 75 when scrolled 300 of
    // 600.
    float bar_h = std::max(16.0f, size().y * ratio);
    float y = (size().y - bar_h) * (scroll_ / max_scroll());
    if (auto b = theme().style_box("scroll_bar"))
        b->draw(list, Rect2{{size().x - 4, y}, {3, bar_h}});
}

}  // namespace engine
