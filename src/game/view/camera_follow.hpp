#pragma once

#include <cstdint>

#include "engine/core/math_types.hpp"
#include "engine/core/seeded_random.hpp"
#include "engine/render/camera_2d.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/node_ref.hpp"

namespace view {

// The camera of the match view: it follows a node, eases toward it, stays
// inside the map and shakes. It is the last child of the view it moves, so it
// runs after everything of that frame has moved, and it places its parent
// (the view) so that its centre lands in the middle of the screen.
class CameraFollow : public engine::Node {
  public:
    static constexpr float SMOOTHING = 7.0f;
    static constexpr uint64_t SEED = 7;
    static constexpr double MIN_SHAKE = 0.01;  // seconds

    CameraFollow();

    // The camera never shows past (0, 0)..size, in whole pixels.
    void set_bounds(engine::Vector2 size);
    // Jumps there; the easing starts again from that point.
    void snap_to(engine::Vector2 pos);
    // Ignored while a running shake is still stronger than `amplitude`.
    void shake(float amplitude, double duration);

    // The node whose position the camera takes every frame (none stays put).
    void set_target(engine::CanvasItem* node) { target_ = node ? node->ref() : engine::NodeRef(); }
    engine::CanvasItem* target() const { return target_.get_as<engine::CanvasItem>(); }

    void set_zoom(float z) { cam_.set_zoom(z); }
    float zoom() const { return cam_.zoom(); }
    // The size of what the view draws into (screen pixels).
    void set_viewport_size(engine::Vector2 size) { cam_.set_viewport_size(size); }
    engine::Vector2 viewport_size() const { return cam_.viewport_size(); }

    // Where the camera looks (view pixels), before easing.
    engine::Vector2 position() const { return cam_.position(); }
    // The point in the middle of the screen after easing, shake and limits.
    engine::Vector2 screen_center() const { return cam_.screen_center(); }
    engine::Rect2 visible_rect() const { return cam_.visible_rect(); }
    engine::Transform2D world_to_screen() const { return cam_.world_to_screen(); }
    engine::Vector2 to_world(engine::Vector2 screen) const { return cam_.to_world(screen); }

    // The shake as it stands.
    float shake_amplitude() const { return amplitude_; }
    double shake_duration() const { return duration_; }
    double shake_left() const { return left_; }
    engine::Vector2 offset() const { return cam_.offset(); }

    // One frame of the camera: what `on_process` runs.
    void update(double dt);

  protected:
    void on_process(double dt) override { update(dt); }

  private:
    engine::Camera2D cam_;
    engine::NodeRef target_;
    engine::SeededRandom rng_{SEED};
    float amplitude_ = 0.0f;
    double duration_ = 0.0001;
    double left_ = 0.0;
};

}  // namespace view
