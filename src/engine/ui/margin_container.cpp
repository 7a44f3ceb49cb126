/*
 * Keeps four margins in the order left, top, right, bottom; they widen the minimum size and shrink
 * the one rectangle that the placed children are all fitted to.
 */
#include "engine/ui/margin_container.hpp"

namespace engine {

MarginContainer::MarginContainer(std::string name) : Container(std::move(name)) {}

void MarginContainer::set_margin(Side side, float px) {
    margins_[static_cast<int>(side)] = px;
    update_minimum_size();
    layout_children();
}

void MarginContainer::set_margin_all(float px) {
    for (float& m : margins_) m = px;
    update_minimum_size();
    layout_children();
}

Vector2 MarginContainer::get_minimum_size() const {
    Vector2 inner = placed_children_minimum_size();
    return {inner.x + margins_[0] + margins_[2], inner.y + margins_[1] + margins_[3]};
}

void MarginContainer::sort_children() {
    // With margins of 10, a 100 by 60 control gives its children 80 by 40 at (10, 10).
    Rect2 r{{margins_[0], margins_[1]},
            {size().x - margins_[0] - margins_[2], size().y - margins_[1] - margins_[3]}};
    for (Control* c : placed_children()) fit_child_in_rect(c, r);
}

}  // namespace engine
