#pragma once

#include "engine/core/math_types.hpp"

namespace engine {

// A 2x3 affine matrix: columns x and y are the images of the unit axes, origin
// is the translation. Any shear can be written as a free matrix.
struct Transform2D {
    Vector2 x{1.0f, 0.0f};
    Vector2 y{0.0f, 1.0f};
    Vector2 origin;

    constexpr Transform2D() = default;
    constexpr Transform2D(Vector2 x_, Vector2 y_, Vector2 o) : x(x_), y(y_), origin(o) {}
    // Scale first, then rotation, then translation (the order of a canvas item).
    static Transform2D from_parts(Vector2 position, float rotation, Vector2 scale);
    static Transform2D translation(Vector2 t) { return {{1, 0}, {0, 1}, t}; }

    Vector2 xform(Vector2 v) const {
        return {x.x * v.x + y.x * v.y + origin.x, x.y * v.x + y.y * v.y + origin.y};
    }
    Vector2 basis_xform(Vector2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
    // The axis-aligned box around the image of `r`.
    Rect2 xform_rect(Rect2 r) const;
    // The whole-pixel box around the image of `r` (corners rounded to the nearest pixel).
    Rect2i xform_bounds(Rect2 r) const;
    // The transform that first applies `o`, then this one.
    Transform2D operator*(const Transform2D& o) const {
        return {basis_xform(o.x), basis_xform(o.y), xform(o.origin)};
    }
    float determinant() const { return x.x * y.y - x.y * y.x; }
    // A singular matrix inverts to the identity rather than to infinities.
    Transform2D affine_inverse() const;
    Vector2 get_scale() const;
    float get_rotation() const { return x.angle(); }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace engine
