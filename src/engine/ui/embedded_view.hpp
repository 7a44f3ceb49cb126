#pragma once

#include <string>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"

namespace engine {

// A control that shows its children as a scene of their own, as if drawn
// into a picture of the view's size: on an opaque background, clipped to the
// control, stretched to the control when the view's size is fixed and
// differs, and drawn anew every frame. Their z order and y-sort stay inside
// the view. It takes no pointer input itself. The scene is drawn in place
// with the control's transform and clip rather than through a render
// target, so the software renderer copies nothing extra.
//
// What lives inside sizes itself from `view_size` (a camera's viewport) and
// should stop its own per-frame work while the view is not shown.
class EmbeddedView : public Control {
  public:
    explicit EmbeddedView(std::string name = {});

    // A fixed size of the scene's surface; a zero size follows the control.
    void set_view_size(Vector2 size);
    // The surface's size in scene pixels.
    Vector2 view_size() const;

    Color background() const { return background_; }
    void set_background(Color c);

    // In a tree, and this control and everything above it visible.
    bool is_shown() const { return is_inside_tree() && is_visible_in_tree(); }

    // The nearest embedded view above `node`, or null when it draws on the screen.
    static EmbeddedView* of(const Node& node);

    // The surface's size changed.
    Signal<Vector2> view_size_changed;

    std::optional<Rect2> clip_rect() const override { return Rect2{{}, size()}; }

  protected:
    void on_draw(DrawList& list) override;
    void on_resized() override;

  private:
    void update_surface();

    Vector2 fixed_;
    Vector2 shown_size_;  // the last size announced
    Color background_{0, 0, 0, 1};
};

}  // namespace engine
