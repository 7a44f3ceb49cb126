/*
 * Keeps the surface the children are drawn on in step with the control: a new view size and a
 * resize both end in update_surface, which sets the stretch and then announces a changed size.
 */
#include "engine/ui/embedded_view.hpp"

namespace engine {

EmbeddedView::EmbeddedView(std::string name) : Control(std::move(name)) {
    set_mouse_filter(MouseFilter::Ignore);
    set_isolated(true);
}

void EmbeddedView::set_view_size(Vector2 size) {
    fixed_ = size.x > 0.0f && size.y > 0.0f ? size : Vector2();
    update_surface();
}

Vector2 EmbeddedView::view_size() const {
    return fixed_ == Vector2() ? size() : fixed_;
}

void EmbeddedView::set_background(Color c) {
    background_ = c;
    queue_redraw();
}

EmbeddedView* EmbeddedView::of(const Node& node) {
    for (Node* n = node.parent(); n; n = n->parent())
        if (auto* v = dynamic_cast<EmbeddedView*>(n)) return v;
    return nullptr;
}

void EmbeddedView::on_draw(DrawList& list) {
    Color c = background_;
    c.a = 1.0f;
    list.draw_rect(Rect2{{}, size()}, c);
}

void EmbeddedView::on_resized() {
    update_surface();
}

void EmbeddedView::update_surface() {
    const Vector2 vs = view_size();
    Transform2D xf;
    // A fixed 320x180 view in a 640x360 control is scaled by 2 on both axes. set_view_size stores
    // only sizes positive on both axes, so neither division is by zero.
    if (fixed_ != Vector2()) xf = Transform2D{{size().x / vs.x, 0}, {0, size().y / vs.y}, {}};
    set_surface_transform(xf);
    if (vs == shown_size_) return;
    shown_size_ = vs;
    view_size_changed.emit(vs);
}

}  // namespace engine
