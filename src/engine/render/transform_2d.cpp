#include "engine/render/transform_2d.hpp"

#include <cmath>

namespace engine {

Transform2D Transform2D::from_parts(Vector2 position, float rotation, Vector2 scale) {
    float c = std::cos(rotation), s = std::sin(rotation);
    return {{c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, position};
}

Transform2D Transform2D::affine_inverse() const {
    float det = determinant();
    if (det == 0.0f) return {};
    float inv = 1.0f / det;
    Transform2D r{{y.y * inv, -x.y * inv}, {-y.x * inv, x.x * inv}, {}};
    r.origin = -r.basis_xform(origin);
    return r;
}

Vector2 Transform2D::get_scale() const {
    float sign = determinant() < 0.0f ? -1.0f : 1.0f;
    return {x.length(), y.length() * sign};
}

}  // namespace engine
