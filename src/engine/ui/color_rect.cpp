/*
 * Fills the control's whole rectangle with a colour, drawn from the local origin at the current
 * size.
 */
#include "engine/ui/color_rect.hpp"

namespace engine {

ColorRect::ColorRect(std::string name, Color color) : Control(std::move(name)), color_(color) {}

void ColorRect::set_color(Color c) {
    color_ = c;
    queue_redraw();
}

void ColorRect::on_draw(DrawList& list) {
    list.draw_rect(Rect2{{}, size()}, color_);
}

}  // namespace engine
