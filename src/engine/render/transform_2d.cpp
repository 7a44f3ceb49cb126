/*
 * Builds, inverts and measures 2D affine transforms. Both box methods use corner_bounds(), which
 * maps all four corners because rotation or shear can make any of them an extreme.
 */
#include "engine/render/transform_2d.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

// A quarter turn with scale (2, 3) gives about x = (0, 2) and y = (-3, 0).
Transform2D Transform2D::from_parts(Vector2 position, float rotation, Vector2 scale) {
    float c = std::cos(rotation), s = std::sin(rotation);
    return {{c * scale.x, s * scale.x}, {-s * scale.y, c * scale.y}, position};
}

Transform2D Transform2D::affine_inverse() const {
    float det = determinant();
    if (det == 0.0f) return {};
    float inv = 1.0f / det;
    Transform2D r{{y.y * inv, -x.y * inv}, {-y.x * inv, x.x * inv}, {}};
    // Needs the inverted basis already in r: the inverse must send origin back to zero.
    r.origin = -r.basis_xform(origin);
    return r;
}

Vector2 Transform2D::get_scale() const {
    // A mirrored basis has a negative determinant; the flip is reported on y, whichever axis was
    // mirrored.
    float sign = determinant() < 0.0f ? -1.0f : 1.0f;
    return {x.length(), y.length() * sign};
}

namespace {

void corner_bounds(const Transform2D& t, Rect2 r, Vector2& lo, Vector2& hi) {
    Vector2 c[4] = {t.xform(r.position), t.xform({r.end().x, r.position.y}), t.xform(r.end()),
                    t.xform({r.position.x, r.end().y})};
    lo = c[0];
    hi = c[0];
    for (Vector2 p : c) {
        lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
        hi = {std::max(hi.x, p.x), std::max(hi.y, p.y)};
    }
}

}  // namespace

Rect2 Transform2D::xform_rect(Rect2 r) const {
    Vector2 lo, hi;
    corner_bounds(*this, r, lo, hi);
    return Rect2{lo, hi - lo};
}

Rect2i Transform2D::xform_bounds(Rect2 r) const {
    Vector2 lo, hi;
    corner_bounds(*this, r, lo, hi);
    // Edges are rounded, not the size: 0.6 to 1.4 becomes 1 to 1, an empty width.
    int x0 = static_cast<int>(std::lround(lo.x)), y0 = static_cast<int>(std::lround(lo.y));
    int x1 = static_cast<int>(std::lround(hi.x)), y1 = static_cast<int>(std::lround(hi.y));
    return Rect2i{{x0, y0}, {std::max(0, x1 - x0), std::max(0, y1 - y0)}};
}

}  // namespace engine
