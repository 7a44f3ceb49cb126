/*
 * Draws one style box over the whole control, falling back to the theme's when none is set.
 */
#include "engine/ui/panel.hpp"

#include "engine/ui/theme.hpp"

namespace engine {

Panel::Panel(std::string name) : Control(std::move(name)) {}

void Panel::set_style_box(std::shared_ptr<StyleBox> box) {
    box_ = std::move(box);
    // Replaced together with the box, so redraws follow the one now set.
    box_conn_ = box_ ? box_->changed.connect(*this, [this] { queue_redraw(); }) : Connection();
    queue_redraw();
}

std::shared_ptr<StyleBox> Panel::style_box() const {
    return box_ ? box_ : theme().style_box("panel");
}

void Panel::on_draw(DrawList& list) {
    if (auto b = style_box()) b->draw(list, Rect2{{}, size()});
}

}  // namespace engine
