#pragma once

#include "engine/core/math_types.hpp"
#include "engine/render/transform_2d.hpp"

namespace engine {

// A 2D camera over a world: it looks at `position` + `offset` (the offset is
// for shakes and is not smoothed), magnified by `zoom` (> 1 shows less: the
// visible size is the viewport divided by the zoom), kept inside its limits,
// and optionally easing toward its position.
class Camera2D {
  public:
    void set_position(Vector2 p) { position_ = p; }
    Vector2 position() const { return position_; }
    void set_offset(Vector2 o) { offset_ = o; }
    Vector2 offset() const { return offset_; }
    // Non-positive or non-finite zoom is refused (kept as it was).
    void set_zoom(float z);
    float zoom() const { return zoom_; }
    // World rectangle the view may not leave; an area smaller than the view is centred.
    void set_limits(Rect2 limits) {
        limits_ = limits;
        has_limits_ = true;
    }
    void clear_limits() { has_limits_ = false; }
    // Eases toward the position at `speed` per second; 0 follows at once.
    void set_smoothing(float speed) { smoothing_ = speed > 0.0f ? speed : 0.0f; }
    // Jumps to the position (a new map, a teleport).
    void reset_smoothing();

    void set_viewport_size(Vector2 size) { viewport_ = size; }
    Vector2 viewport_size() const { return viewport_; }

    // Moves the eased centre; call once per frame.
    void update(float dt);

    // The world point at the middle of the view, after easing, offset and limits.
    Vector2 screen_center() const;
    Rect2 visible_rect() const;
    // World to viewport pixels (the transform canvas items under it are drawn with).
    Transform2D world_to_screen() const;
    Vector2 to_screen(Vector2 world) const { return world_to_screen().xform(world); }
    Vector2 to_world(Vector2 screen) const {
        return world_to_screen().affine_inverse().xform(screen);
    }

  private:
    Vector2 clamp_center(Vector2 c) const;

    Vector2 position_;
    Vector2 smoothed_;
    bool smoothed_valid_ = false;
    Vector2 offset_;
    float zoom_ = 1.0f;
    Rect2 limits_;
    bool has_limits_ = false;
    float smoothing_ = 0.0f;
    Vector2 viewport_{1280, 720};
};

}  // namespace engine
