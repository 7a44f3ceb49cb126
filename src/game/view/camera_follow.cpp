/*
 * Scrolls the scene by moving and scaling the parent canvas item, so that the followed target
 * stays in view. Each update feeds the target's place and the shake offset to the camera, advances
 * it, then copies its result to the parent.
 */
#include "game/view/camera_follow.hpp"

#include <algorithm>
#include <cmath>

namespace view {

CameraFollow::CameraFollow() : engine::Node("Camera") {
    cam_.set_smoothing(SMOOTHING);
    set_process(true);
}

void CameraFollow::set_bounds(engine::Vector2 size) {
    cam_.set_limits(
        engine::Rect2{engine::Vector2(), engine::Vector2(std::floor(size.x), std::floor(size.y))});
}

void CameraFollow::snap_to(engine::Vector2 pos) {
    cam_.set_position(pos);
    cam_.reset_smoothing();
}

void CameraFollow::shake(float amplitude, double duration) {
    // What is left of the running shake, fading linearly: amplitude 10 halfway through counts as
    // 5, so a new shake of 4 is ignored and one of 6 takes over.
    const double strength = left_ > 0.0 ? amplitude_ * left_ / duration_ : 0.0;
    if (!(amplitude >= strength)) return;
    amplitude_ = amplitude;
    duration_ = std::max(duration, MIN_SHAKE);
    left_ = duration_;
}

void CameraFollow::update(double dt) {
    auto* parent_item = dynamic_cast<engine::CanvasItem*>(parent());
    if (engine::CanvasItem* t = target()) {
        // The target's place in the view's own pixels, whatever the view's
        // current placement on screen.
        engine::Vector2 p = t->global_position();
        // The parent still carries the last update's scroll; without the inverse, that scroll
        // would feed back into the camera.
        if (parent_item) p = parent_item->global_transform().affine_inverse().xform(p);
        cam_.set_position(p);
    }
    if (left_ > 0.0) {
        left_ = std::max(0.0, left_ - dt);
        // Falls from 1 to 0, so the random offset shrinks to nothing by the end.
        const double k = left_ / duration_;
        const double x = rng_.randf_range(-1.0, 1.0);
        const double y = rng_.randf_range(-1.0, 1.0);
        cam_.set_offset(engine::Vector2(float(x * amplitude_ * k), float(y * amplitude_ * k)));
    } else if (cam_.offset() != engine::Vector2()) {
        cam_.set_offset(engine::Vector2());
    }
    cam_.update(float(dt));
    if (parent_item) {
        const engine::Transform2D t = cam_.world_to_screen();
        // Whole screen pixels, so the nearest-filtered picture does not shimmer.
        parent_item->set_position(engine::Vector2(std::round(t.origin.x), std::round(t.origin.y)));
        parent_item->set_scale(engine::Vector2(cam_.zoom(), cam_.zoom()));
    }
}

}  // namespace view
