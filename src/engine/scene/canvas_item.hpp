#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/transform_2d.hpp"
#include "engine/scene/node.hpp"

namespace engine {

class ItemPicture;

// A node that draws. Its transform and modulate apply to its children too
// (plain nodes between items pass them through; a drawing layer starts
// afresh). What it draws is recorded by `on_draw` into its draw list, again
// only after `queue_redraw`.
//
// Order within a layer: by z index (relative to the parent's unless
// `z_as_relative` is off), then tree order, parents before children. The
// children of a y-sorted item are ordered by their y (ties in child order);
// a y-sorted child of a y-sorted item has its own children sorted with its
// siblings, so nested stalls and rooms sort against everything around them.
// An isolating item (an embedded view) draws its children as a scene of
// their own: their z indices and y-sort count only among them, and the
// whole scene takes the item's place in its surroundings.
class CanvasItem : public Node {
  public:
    explicit CanvasItem(std::string name = {});
    ~CanvasItem() override;

    Vector2 position() const { return position_; }
    void set_position(Vector2 p) { position_ = p; }
    float rotation() const { return rotation_; }
    void set_rotation(float radians) { rotation_ = radians; }
    Vector2 scale() const { return scale_; }
    void set_scale(Vector2 s) { scale_ = s; }
    // Scale and rotation turn about this point (local coordinates).
    Vector2 pivot_offset() const { return pivot_; }
    void set_pivot_offset(Vector2 p) { pivot_ = p; }
    Transform2D transform() const;
    // A top-level item ignores the transform of the items above it and their
    // clips, and draws after everything else of its drawing layer (or of the
    // isolating item's scene it is in).
    bool is_set_as_top_level() const { return top_level_; }
    void set_as_top_level(bool on) { top_level_ = on; }
    // Up to the nearest drawing layer (or the item itself when top-level),
    // surfaces of isolating items included.
    Transform2D global_transform() const;
    Vector2 global_position() const { return global_transform().origin; }

    bool is_visible() const { return visible_; }
    void set_visible(bool visible);
    void show() { set_visible(true); }
    void hide() { set_visible(false); }
    // This item, every item above it and the drawing layer are visible.
    bool is_visible_in_tree() const;

    Color modulate() const { return modulate_; }
    void set_modulate(Color c) { modulate_ = c; }
    Color self_modulate() const { return self_modulate_; }
    void set_self_modulate(Color c) { self_modulate_ = c; }

    int z_index() const { return z_index_; }
    void set_z_index(int z) { z_index_ = z; }
    bool z_as_relative() const { return z_relative_; }
    void set_z_as_relative(bool on) { z_relative_ = on; }
    bool is_y_sort_enabled() const { return y_sort_; }
    void set_y_sort_enabled(bool on) { y_sort_ = on; }

    // INHERIT takes the parent item's; at the top, nearest.
    TextureFilter texture_filter() const { return filter_; }
    void set_texture_filter(TextureFilter f) { filter_ = f; }

    // Asks for `on_draw` before the next drawing.
    void queue_redraw() { dirty_ = true; }
    bool needs_redraw() const { return dirty_; }
    // Records the draw list again when asked to; returns it.
    const DrawList& update_draw_list();
    const DrawList& draw_list() const { return list_; }
    // Counts the recordings of the draw list.
    uint64_t draw_generation() const { return generation_; }

    // On the software renderer, draws through a picture of the draw list made
    // once and copied every frame (see `ItemPicture`): for layers of many
    // shapes that change seldom. Other backends replay the list as usual. `margin` is the
    // part of the visible area drawn ahead on each side for moves.
    void set_draw_as_picture(bool on, float margin = 0.0f);
    ItemPicture* picture() const { return picture_.get(); }

    Signal<> visibility_changed;

    // Local rectangle the item and its children are clipped to; none by default.
    virtual std::optional<Rect2> clip_rect() const { return std::nullopt; }

    // Whether the children form a scene of their own (see above). Top-level
    // items inside such a scene stay inside it, on its surface.
    bool isolates_children() const { return isolated_; }
    // The scene's surface coordinates to this item's (identity unless set).
    const Transform2D& surface_transform() const { return surface_; }

  protected:
    void set_isolated(bool on) { isolated_ = on; }
    void set_surface_transform(const Transform2D& xf) { surface_ = xf; }
    virtual void on_draw(DrawList& /*list*/) {}

  private:
    DrawList list_;
    std::unique_ptr<ItemPicture> picture_;
    Transform2D surface_;
    uint64_t generation_ = 0;
    Vector2 position_;
    Vector2 scale_{1.0f, 1.0f};
    Vector2 pivot_;
    Color modulate_{1, 1, 1, 1};
    Color self_modulate_{1, 1, 1, 1};
    float rotation_ = 0.0f;
    TextureFilter filter_ = TextureFilter::INHERIT;
    int z_index_ = 0;
    bool z_relative_ = true;
    bool y_sort_ = false;
    bool top_level_ = false;
    bool isolated_ = false;
    bool visible_ = true;
    bool dirty_ = true;
};

}  // namespace engine
