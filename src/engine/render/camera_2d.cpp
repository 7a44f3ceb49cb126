/*
 * Follows a position with optional easing and turns the result into a view; every view query goes
 * through screen_center, so all share the same limits.
 */
#include "engine/render/camera_2d.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

void Camera2D::set_zoom(float z) {
    // zoom_ is a divisor below, so it must stay above zero.
    if (std::isfinite(z) && z > 0.0f) zoom_ = z;
}

void Camera2D::reset_smoothing() {
    smoothed_ = position_;
    smoothed_valid_ = true;
}

void Camera2D::update(float dt) {
    if (!smoothed_valid_ || smoothing_ <= 0.0f || !(dt > 0.0f)) {
        if (!smoothed_valid_ || smoothing_ <= 0.0f) reset_smoothing();
        return;
    }
    // Frame-rate independent easing: the same share of the gap per second.
    float k = 1.0f - std::exp(-smoothing_ * dt);
    // With smoothing 5 and dt 0.1, k is about 0.39: a gap of 100 shrinks to 61.
    smoothed_ = smoothed_ + (position_ - smoothed_) * k;
}

Vector2 Camera2D::clamp_center(Vector2 c) const {
    if (!has_limits_) return c;
    Vector2 half = viewport_ / zoom_ * 0.5f;
    auto axis = [](float v, float lo, float hi, float h) {
        // Limits 0 to 1000 with h 640 give 500; this also keeps std::clamp's bounds in order.
        if (hi - lo <= 2.0f * h) return (lo + hi) * 0.5f;
        return std::clamp(v, lo + h, hi - h);
    };
    return {axis(c.x, limits_.position.x, limits_.end().x, half.x),
            axis(c.y, limits_.position.y, limits_.end().y, half.y)};
}

Vector2 Camera2D::screen_center() const {
    Vector2 base = smoothed_valid_ && smoothing_ > 0.0f ? smoothed_ : position_;
    return clamp_center(base + offset_);
}

Rect2 Camera2D::visible_rect() const {
    Vector2 size = viewport_ / zoom_;
    return Rect2{screen_center() - size * 0.5f, size};
}

Transform2D Camera2D::world_to_screen() const {
    Vector2 c = screen_center();
    Transform2D t{{zoom_, 0.0f}, {0.0f, zoom_}, {}};
    // Puts the centre c at the middle of the viewport.
    t.origin = viewport_ * 0.5f - c * zoom_;
    return t;
}

}  // namespace engine
