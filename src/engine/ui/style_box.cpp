/*
 * Keeps four content margins, ordered left, top, right, bottom, and signals when one is set.
 */
#include "engine/ui/style_box.hpp"

namespace engine {

void StyleBox::set_content_margin(Side side, float value) {
    margins_[static_cast<int>(side)] = value;
    emit_changed();
}

void StyleBox::set_content_margin_all(float value) {
    for (float& m : margins_) m = value;
    emit_changed();
}

Vector2 StyleBox::minimum_size() const {
    return {margins_[0] + margins_[2], margins_[1] + margins_[3]};
}

Rect2 StyleBox::content_rect(Rect2 rect) const {
    // With margins of 8, a 100 by 40 rectangle at (0, 0) leaves 84 by 24 at (8, 8).
    return Rect2{
        {rect.position.x + margins_[0], rect.position.y + margins_[1]},
        {rect.size.x - margins_[0] - margins_[2], rect.size.y - margins_[1] - margins_[3]}};
}

}  // namespace engine
