/*
 * Composes an item's transforms, answers whether it shows, and records its draw list on demand.
 * The walks up the parent chain end at the nearest drawing layer. Recording is lazy: a dirty flag
 * decides whether the list is rebuilt, and each rebuild raises a generation number by which a
 * stored picture can tell that it is stale.
 */
#include "engine/scene/canvas_item.hpp"

#include "engine/scene/canvas_layer.hpp"
#include "engine/scene/item_picture.hpp"

namespace engine {

CanvasItem::CanvasItem(std::string name) : Node(std::move(name)) {
    as_item_ = this;
}

// Defined here because deleting `picture_` needs the complete ItemPicture type.
CanvasItem::~CanvasItem() = default;

void CanvasItem::set_draw_as_picture(bool on, float margin) {
    if (on)
        picture_ = std::make_unique<ItemPicture>(margin);
    else
        picture_.reset();
}

Transform2D CanvasItem::transform() const {
    Transform2D xf = Transform2D::from_parts(position_, rotation_, scale_);
    if (pivot_ == Vector2()) return xf;
    // Turn about the pivot: move it to the origin, scale and rotate, move back.
    xf.origin = position_ + pivot_ - xf.basis_xform(pivot_);
    return xf;
}

Transform2D CanvasItem::global_transform() const {
    Transform2D xf = transform();
    // Above a top-level item only the surface it lies on counts.
    bool skip = top_level_;
    for (const Node* n = parent(); n; n = n->parent()) {
        if (n->as_canvas_layer()) break;
        const CanvasItem* ci = n->as_canvas_item();
        if (!ci || (skip && !ci->isolated_)) continue;
        // Children lie in surface coordinates, so the surface applies before the item's own
        // transform.
        if (ci->isolated_) xf = ci->surface_ * xf;
        xf = ci->transform() * xf;
        skip = ci->top_level_;
    }
    return xf;
}

void CanvasItem::set_visible(bool visible) {
    if (visible == visible_) return;
    visible_ = visible;
    visibility_changed.emit();
}

bool CanvasItem::is_visible_in_tree() const {
    for (const Node* n = this; n; n = n->parent()) {
        if (const CanvasLayer* layer = n->as_canvas_layer()) return layer->is_visible();
        if (const CanvasItem* ci = n->as_canvas_item(); ci && !ci->visible_) return false;
    }
    return true;
}

const DrawList& CanvasItem::update_draw_list() {
    if (dirty_) {
        // Cleared before `on_draw`, so that a `queue_redraw` made while recording still counts for
        // the next update.
        dirty_ = false;
        list_.clear();
        on_draw(list_);
        ++generation_;
    }
    return list_;
}

}  // namespace engine
