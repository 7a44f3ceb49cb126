/*
 * Lays its children over a style box whose margins are added to the minimum size and taken off the
 * rectangle the children fill.
 */
#include "engine/ui/panel_container.hpp"

#include "engine/ui/theme.hpp"

namespace engine {

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::Stop);
}

void PanelContainer::set_style_box(std::shared_ptr<StyleBox> box) {
    box_ = std::move(box);
    // The box's margins count in the layout, so a change in it needs more than a redraw. The same
    // steps run now and at each later signal from the box.
    auto refresh = [this] {
        queue_redraw();
        update_minimum_size();
        layout_children();
    };
    box_conn_ = box_ ? box_->changed.connect(*this, refresh) : Connection();
    refresh();
}

std::shared_ptr<StyleBox> PanelContainer::style_box() const {
    return box_ ? box_ : theme().style_box("panel");
}

Vector2 PanelContainer::get_minimum_size() const {
    Vector2 inner = placed_children_minimum_size();
    if (auto b = style_box()) inner += b->minimum_size();
    return inner;
}

void PanelContainer::sort_children() {
    Rect2 r{{}, size()};
    if (auto b = style_box()) r = b->content_rect(r);
    for (Control* c : placed_children()) fit_child_in_rect(c, r);
}

void PanelContainer::on_draw(DrawList& list) {
    if (auto b = style_box()) b->draw(list, Rect2{{}, size()});
}

}  // namespace engine
