#include "engine/ui/panel_container.hpp"

#include <algorithm>

#include "engine/ui/theme.hpp"

namespace engine {

PanelContainer::PanelContainer(std::string name) : Container(std::move(name)) {
    set_mouse_filter(MouseFilter::Stop);
}

void PanelContainer::set_style_box(std::shared_ptr<StyleBox> box) {
    box_ = std::move(box);
    box_conn_ = box_ ? box_->changed.connect(*this,
                                             [this] {
                                                 queue_redraw();
                                                 update_minimum_size();
                                                 layout_children();
                                             })
                     : Connection();
    queue_redraw();
    update_minimum_size();
    layout_children();
}

std::shared_ptr<StyleBox> PanelContainer::style_box() const {
    return box_ ? box_ : theme().style_box("panel");
}

Vector2 PanelContainer::get_minimum_size() const {
    Vector2 inner;
    for (Control* c : placed_children()) {
        Vector2 m = c->combined_minimum_size();
        inner = {std::max(inner.x, m.x), std::max(inner.y, m.y)};
    }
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
