/*
 * Builds a rounded box as one list of triangles: shadow, border, centre and a soft rim, with later
 * parts drawn over earlier ones. Each part is a fan inside an outline or a ring between two, and
 * for one detail setting all outlines have the same number of points in the same order. The
 * setters store a value and signal the change; the geometry is built anew at each draw.
 */
#include "engine/ui/style_box_flat.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Fills the band between two closed outlines with two triangles per edge, blending from ca to cb.
// Points are paired by index, so b needs as many as a; the last pair joins the first.
void ring(std::vector<Vertex>& out, const std::vector<Vector2>& a, Color ca,
          const std::vector<Vector2>& b, Color cb) {
    size_t n = a.size();
    for (size_t i = 0; i < n; ++i) {
        size_t j = (i + 1) % n;
        out.push_back({a[i], ca, {}});
        out.push_back({b[i], cb, {}});
        out.push_back({b[j], cb, {}});
        out.push_back({a[i], ca, {}});
        out.push_back({b[j], cb, {}});
        out.push_back({a[j], ca, {}});
    }
}

// The outline is convex: a fan from its centre fills it.
void fan(std::vector<Vertex>& out, const std::vector<Vector2>& pts, Color c) {
    Vector2 centre;
    for (Vector2 p : pts) centre += p;
    centre /= static_cast<float>(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        out.push_back({centre, c, {}});
        out.push_back({pts[i], c, {}});
        out.push_back({pts[(i + 1) % pts.size()], c, {}});
    }
}

Rect2 grow(Rect2 r, float by) {
    return Rect2{{r.position.x - by, r.position.y - by}, {r.size.x + 2 * by, r.size.y + 2 * by}};
}

}  // namespace

// Walks the corners clockwise from the top left, with y pointing down. A radius of 0 puts a
// corner's points on one spot but keeps their number, which ring depends on.
std::vector<Vector2> StyleBoxFlat::outline(Rect2 r, const float radii[4]) const {
    const float pi = std::numbers::pi_v<float>;
    // Corner centres and the angle each corner's arc starts at.
    Vector2 centres[4] = {{r.position.x + radii[0], r.position.y + radii[0]},
                          {r.end().x - radii[1], r.position.y + radii[1]},
                          {r.end().x - radii[2], r.end().y - radii[2]},
                          {r.position.x + radii[3], r.end().y - radii[3]}};
    float starts[4] = {pi, 1.5f * pi, 0.0f, 0.5f * pi};
    std::vector<Vector2> pts;
    pts.reserve(static_cast<size_t>(4 * (detail_ + 1)));
    for (int c = 0; c < 4; ++c) {
        for (int i = 0; i <= detail_; ++i) {
            float a = starts[c] + 0.5f * pi * static_cast<float>(i) / static_cast<float>(detail_);
            pts.push_back(centres[c] + Vector2{std::cos(a), std::sin(a)} * radii[c]);
        }
    }
    return pts;
}

void StyleBoxFlat::draw(DrawList& list, Rect2 rect) const {
    if (rect.size.x <= 0 || rect.size.y <= 0) return;
    // Half the shorter side is the most a radius can be without corners overlapping: 30 on a 100
    // by 40 box becomes 20.
    float limit = std::min(rect.size.x, rect.size.y) / 2.0f;
    float radii[4];
    for (int i = 0; i < 4; ++i) radii[i] = std::clamp(radius_[i], 0.0f, limit);
    std::vector<Vertex> v;

    if (shadow_size_ > 0.0f && shadow_color_.a > 0.0f) {
        Rect2 s{rect.position + shadow_offset_, rect.size};
        float grown[4];
        // Growing the radii along with the rectangle keeps the corner centres in place, so the
        // fading band is equally wide all round.
        for (int i = 0; i < 4; ++i) grown[i] = radii[i] + shadow_size_;
        std::vector<Vector2> inner = outline(s, radii);
        ring(v, inner, shadow_color_, outline(grow(s, shadow_size_), grown),
             shadow_color_.with_alpha(0.0f));
        fan(v, inner, shadow_color_);
    }

    std::vector<Vector2> outer = outline(rect, radii);
    bool border = border_color_.a > 0.0f && std::any_of(std::begin(border_), std::end(border_),
                                                        [](float w) { return w > 0; });
    // The centre fills this outline. With a border it stops at the border's inner edge, so no
    // background shows through a translucent border.
    std::vector<Vector2> inside = outer;
    if (border) {
        Rect2 in{{rect.position.x + border_[0], rect.position.y + border_[1]},
                 {std::max(0.0f, rect.size.x - border_[0] - border_[2]),
                  std::max(0.0f, rect.size.y - border_[1] - border_[3])}};
        // Each corner's inner radius loses the wider of its two borders.
        const int sides[4][2] = {{0, 1}, {2, 1}, {2, 3}, {0, 3}};
        // A radius of 10 between borders of 3 and 5 leaves 5; a border wider than the radius
        // leaves a square inner corner.
        float in_radii[4];
        for (int i = 0; i < 4; ++i)
            in_radii[i] =
                std::max(0.0f, radii[i] - std::max(border_[sides[i][0]], border_[sides[i][1]]));
        inside = outline(in, in_radii);
        ring(v, outer, border_color_, inside, border_color_);
    }
    if (draw_center_ && bg_.a > 0.0f) fan(v, inside, bg_);
    // The rim takes the colour that meets the edge, the border's or else the background's; with
    // neither, the zero alpha skips it.
    Color edge = border ? border_color_ : (draw_center_ ? bg_ : Color(0, 0, 0, 0));
    if (aa_ && edge.a > 0.0f) {
        float grown[4];
        for (int i = 0; i < 4; ++i) grown[i] = radii[i] + 1.0f;
        // A one-pixel rim fading out outside the edge.
        ring(v, outer, edge, outline(grow(rect, 1.0f), grown), edge.with_alpha(0.0f));
    }
    if (!v.empty()) list.draw_triangles(v);
}

void StyleBoxFlat::set_bg_color(Color c) {
    bg_ = c;
    emit_changed();
}
void StyleBoxFlat::set_draw_center(bool on) {
    draw_center_ = on;
    emit_changed();
}
void StyleBoxFlat::set_corner_radius(Corner c, float r) {
    // Stored as given: draw limits it to each rectangle, so one box can serve controls of
    // different sizes.
    radius_[c] = r;
    emit_changed();
}
void StyleBoxFlat::set_corner_radius_all(float r) {
    for (float& x : radius_) x = r;
    emit_changed();
}
void StyleBoxFlat::set_corner_detail(int d) {
    // The outline divides by the detail, so it must not be 0; 64 caps an outline at 260 points.
    detail_ = std::clamp(d, 1, 64);
    emit_changed();
}
void StyleBoxFlat::set_border_width(Side s, float w) {
    border_[static_cast<int>(s)] = w;
    emit_changed();
}
void StyleBoxFlat::set_border_width_all(float w) {
    for (float& x : border_) x = w;
    emit_changed();
}
void StyleBoxFlat::set_border_color(Color c) {
    border_color_ = c;
    emit_changed();
}
void StyleBoxFlat::set_shadow_color(Color c) {
    shadow_color_ = c;
    emit_changed();
}
void StyleBoxFlat::set_shadow_size(float s) {
    // Negative sizes become 0, which draw takes as no shadow.
    shadow_size_ = std::max(0.0f, s);
    emit_changed();
}
void StyleBoxFlat::set_shadow_offset(Vector2 o) {
    shadow_offset_ = o;
    emit_changed();
}
void StyleBoxFlat::set_anti_aliased(bool on) {
    aa_ = on;
    emit_changed();
}

}  // namespace engine
