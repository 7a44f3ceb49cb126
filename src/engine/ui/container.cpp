/*
 * Gives containers their shared layout steps: which children take part, how large they are at
 * least, and how one is fitted into its slot. layout_children runs the subclass's sort_children,
 * which hands out rectangles through place_child or fit_child_in_rect.
 */
#include "engine/ui/container.hpp"

#include <algorithm>

namespace engine {

Container::Container(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::Pass);
}

std::vector<Control*> Container::placed_children() const {
    std::vector<Control*> out;
    for (int i = 0; i < child_count(); ++i) {
        auto* c = dynamic_cast<Control*>(child(i));
        // Children waiting to be deleted give up their place at once, before they are gone.
        if (c && c->is_visible() && !c->is_set_as_top_level() && !c->is_queued_for_deletion())
            out.push_back(c);
    }
    return out;
}

Vector2 Container::placed_children_minimum_size() const {
    Vector2 out;
    for (Control* c : placed_children()) {
        Vector2 m = c->combined_minimum_size();
        out = {std::max(out.x, m.x), std::max(out.y, m.y)};
    }
    return out;
}

void Container::layout_children() {
    sort_children();
    queue_redraw();
}

void Container::place_child(Control* child, Rect2 r) {
    // The raw call leaves the child's anchors and offsets alone, though it still raises the size
    // to the child's minimum.
    child->set_rect_raw(r);
}

void Container::fit_child_in_rect(Control* child, Rect2 r) {
    Vector2 min = child->combined_minimum_size();
    Rect2 out = r;
    // Fill wins over the shrink flags. For a child that needs 40 in a slot of 100 from 0, centre
    // gives position 30, end gives 60 and no flag gives 0. A filling child may outgrow a slot
    // smaller than its minimum.
    auto axis = [](int flags, float start, float len, float need, float& pos, float& size) {
        if (flags & SIZE_FILL) {
            pos = start;
            size = std::max(len, need);
            return;
        }
        size = need;
        if (flags & SIZE_SHRINK_CENTER) {
            pos = start + std::floor((len - need) / 2.0f);
        } else if (flags & SIZE_SHRINK_END) {
            pos = start + len - need;
        } else {
            pos = start;
        }
    };
    axis(child->size_flags_horizontal(), r.position.x, r.size.x, min.x, out.position.x, out.size.x);
    axis(child->size_flags_vertical(), r.position.y, r.size.y, min.y, out.position.y, out.size.y);
    child->set_rect_raw(out);
}

}  // namespace engine
