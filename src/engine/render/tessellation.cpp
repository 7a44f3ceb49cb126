/*
 * Turns polygons, strokes and arcs into triangle lists by appending vertices to a list the caller
 * owns. Outlines are first stripped of repeated points. Fills then go through ear clipping, which
 * yields indices into the caller's points, so colours and texture coordinates still match. Strokes
 * and rims compute one offset direction per point and lay quads between two offsets along it. No
 * state is kept between calls, and input with too few usable points appends nothing.
 */
#include "engine/render/tessellation.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// Shoelace sum: j trails i by one and starts at the last point, so the closing edge is counted.
// The sign gives the winding.
float signed_area(const std::vector<Vector2>& p) {
    float a = 0.0f;
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].cross(p[i]);
    return a * 0.5f;
}

// Works for either winding: the point is outside only when it lies strictly left of one edge and
// strictly right of another. A zero cross product sets neither flag, so points on an edge count as
// inside.
bool point_in_triangle(Vector2 p, Vector2 a, Vector2 b, Vector2 c) {
    float d1 = (b - a).cross(p - a), d2 = (c - b).cross(p - b), d3 = (a - c).cross(p - c);
    bool neg = d1 < 0 || d2 < 0 || d3<0, pos = d1> 0 || d2 > 0 || d3 > 0;
    return !(neg && pos);
}

// Removes repeated consecutive points (and a last point equal to the first).
std::vector<int> usable_indices(const std::vector<Vector2>& points) {
    std::vector<int> idx;
    for (int i = 0; i < static_cast<int>(points.size()); ++i) {
        // One NaN or infinite coordinate rejects the whole outline, because it would spoil the
        // area and every cross product it enters.
        if (!std::isfinite(points[i].x) || !std::isfinite(points[i].y)) return {};
        if (!idx.empty() && points[idx.back()] == points[i]) continue;
        idx.push_back(i);
    }
    while (idx.size() > 1 && points[idx.front()] == points[idx.back()]) idx.pop_back();
    return idx;
}

// The points `usable_indices` keeps, in order.
std::vector<Vector2> usable_points(const std::vector<Vector2>& points) {
    std::vector<Vector2> p;
    for (int i : usable_indices(points)) p.push_back(points[i]);
    return p;
}

// Per-point offset direction for a strip: the miter of the two edge normals,
// limited so sharp corners do not spike.
std::vector<Vector2> miter_normals(const std::vector<Vector2>& p, bool closed) {
    // Each result is scaled so that both adjoining edges are offset by the full distance. At a
    // right-angle turn c is about 0.707, so the vector is about 1.414 long.
    size_t n = p.size();
    std::vector<Vector2> out(n);
    auto edge_normal = [&](size_t a, size_t b) {
        return (p[b] - p[a]).normalized().orthogonal() * -1.0f;
    };
    for (size_t i = 0; i < n; ++i) {
        bool has_prev = closed || i > 0, has_next = closed || i + 1 < n;
        // Adding n before subtracting 1 keeps the unsigned index from wrapping below zero at i =
        // 0. An end of an open strip has one edge only and borrows its normal for both.
        Vector2 n0 = has_prev ? edge_normal((i + n - 1) % n, i) : Vector2();
        Vector2 n1 = has_next ? edge_normal(i, (i + 1) % n) : Vector2();
        if (!has_prev) n0 = n1;
        if (!has_next) n1 = n0;
        Vector2 m = (n0 + n1).normalized();
        float c = m.dot(n1);
        // Below 0.25 the miter would be over four times the offset, so the corner takes a single
        // edge's normal instead. A full reversal, where the two normals cancel, also lands here
        // and avoids dividing by zero.
        if (m == Vector2() || c < 0.25f) {
            out[i] = n1 == Vector2() ? n0 : n1;
        } else {
            out[i] = m / c;
        }
    }
    return out;
}

void quad(std::vector<Vertex>& out, const Vertex& a, const Vertex& b, const Vertex& c,
          const Vertex& d) {
    // a-b along one side, d-c along the other.
    out.insert(out.end(), {a, b, c, a, c, d});
}

void strip(std::vector<Vertex>& out, const std::vector<Vector2>& p,
           const std::vector<Vector2>& normals, float off_a, Color col_a, float off_b, Color col_b,
           bool closed) {
    size_t n = p.size();
    // Needs at least one point, since n - 1 on an empty unsigned size would wrap to a huge count.
    // Callers return early below two points.
    size_t segs = closed ? n : n - 1;
    for (size_t s = 0; s < segs; ++s) {
        size_t i = s, j = (s + 1) % n;
        Vertex a{p[i] + normals[i] * off_a, col_a, {}}, b{p[j] + normals[j] * off_a, col_a, {}};
        Vertex c{p[j] + normals[j] * off_b, col_b, {}}, d{p[i] + normals[i] * off_b, col_b, {}};
        quad(out, a, b, c, d);
    }
}

}  // namespace

std::vector<int> triangulate_polygon(const std::vector<Vector2>& points) {
    std::vector<int> idx = usable_indices(points);
    std::vector<int> tris;
    if (idx.size() < 3) return tris;
    std::vector<Vector2> pts;
    for (int i : idx) pts.push_back(points[i]);
    float area = signed_area(pts);
    // Zero area covers collinear points, and also a figure of eight whose two lobes cancel
    // exactly.
    if (area == 0.0f) return tris;
    // Work counter-clockwise (positive area in y-down screen space).
    if (area < 0.0f) std::reverse(idx.begin(), idx.end());
    std::vector<int> v = idx;
    auto cross_at = [&](int a, int b, int c) {
        return (points[b] - points[a]).cross(points[c] - points[b]);
    };
    // Each pass removes one point or returns, so n - 3 passes are enough and the counter is only a
    // backstop against looping.
    size_t guard = v.size() * v.size() + 8;
    while (v.size() > 3 && guard-- > 0) {
        bool clipped = false;
        // For the square (0,0), (1,0), (1,1), (0,1), the corner at index 0 is clipped first as {3,
        // 0, 1}, and the remaining {1, 2, 3} is added after the loop.
        for (size_t k = 0; k < v.size(); ++k) {
            int a = v[(k + v.size() - 1) % v.size()], b = v[k], c = v[(k + 1) % v.size()];
            if (cross_at(a, b, c) <= 0.0f) continue;  // reflex or flat corner
            bool inside = false;
            for (int q : v) {
                if (q == a || q == b || q == c) continue;
                // A different index may share a position with a corner, as where an outline
                // touches itself. It would count as inside and block a valid ear, so it is passed
                // over.
                if (points[q] == points[a] || points[q] == points[b] || points[q] == points[c])
                    continue;
                if (point_in_triangle(points[q], points[a], points[b], points[c])) {
                    inside = true;
                    break;
                }
            }
            if (inside) continue;
            tris.insert(tris.end(), {a, b, c});
            // The erase shifts later positions, so the scan stops here and starts again on the
            // shorter outline.
            v.erase(v.begin() + static_cast<long>(k));
            clipped = true;
            break;
        }
        if (!clipped) {
            // Self-touching or degenerate remains: drop a flat corner, else fan the rest.
            bool dropped = false;
            for (size_t k = 0; k < v.size(); ++k) {
                int a = v[(k + v.size() - 1) % v.size()], b = v[k], c = v[(k + 1) % v.size()];
                // A flat corner spans a triangle of zero area, so it can go without emitting
                // anything, and its removal may free an ear for the next pass.
                if (cross_at(a, b, c) == 0.0f) {
                    v.erase(v.begin() + static_cast<long>(k));
                    dropped = true;
                    break;
                }
            }
            if (!dropped) {
                for (size_t k = 1; k + 1 < v.size(); ++k)
                    tris.insert(tris.end(), {v[0], v[k], v[k + 1]});
                return tris;
            }
        }
    }
    if (v.size() == 3 && cross_at(v[0], v[1], v[2]) != 0.0f)
        tris.insert(tris.end(), {v[0], v[1], v[2]});
    return tris;
}

void append_polygon(std::vector<Vertex>& out, const std::vector<Vector2>& points,
                    const std::vector<Color>& colors, const std::vector<Vector2>& uvs) {
    std::vector<int> tris = triangulate_polygon(points);
    for (int i : tris) {
        // A short colour list repeats its last entry: with two colours and four points, points 1,
        // 2 and 3 all take the second. Points without a texture coordinate get the default one.
        Color c = colors.empty()
                      ? Color(1, 1, 1, 1)
                      : colors[std::min<size_t>(static_cast<size_t>(i), colors.size() - 1)];
        Vector2 uv = static_cast<size_t>(i) < uvs.size() ? uvs[i] : Vector2();
        out.push_back(Vertex{points[i], c, uv});
    }
}

void append_polyline(std::vector<Vertex>& out, const std::vector<Vector2>& points, Color color,
                     float width, bool closed) {
    std::vector<Vector2> p = usable_points(points);
    if (p.size() < 2) return;
    // Closing a two-point line would lay the same segment twice, which shows as a darker stroke
    // when the colour is translucent.
    if (p.size() < 3) closed = false;
    std::vector<Vector2> normals = miter_normals(p, closed);
    float h = std::max(width, 1.0f) * 0.5f;
    strip(out, p, normals, h, color, -h, color, closed);
}

void append_feather_rim(std::vector<Vertex>& out, const std::vector<Vector2>& points, Color color,
                        bool closed, float feather) {
    std::vector<Vector2> p = usable_points(points);
    if (p.size() < 2) return;
    // Outward is to the left of travel for a counter-clockwise (positive) polygon.
    float sign = closed && signed_area(p) < 0.0f ? -1.0f : 1.0f;
    std::vector<Vector2> normals = miter_normals(p, closed);
    strip(out, p, normals, 0.0f, color, -sign * feather, color.with_alpha(0.0f), closed);
}

void append_polyline_aa(std::vector<Vertex>& out, const std::vector<Vector2>& points, Color color,
                        float width, bool closed, float feather) {
    std::vector<Vector2> p = usable_points(points);
    if (p.size() < 2) return;
    if (p.size() < 3) closed = false;
    std::vector<Vector2> normals = miter_normals(p, closed);
    // A hairline keeps its weight by narrowing the core instead of widening.
    float h = std::max(width - feather, 0.0f) * 0.5f;
    Color clear = color.with_alpha(0.0f);
    if (h > 0.0f) strip(out, p, normals, h, color, -h, color, closed);
    strip(out, p, normals, h + feather, clear, h, color, closed);
    strip(out, p, normals, -h, color, -h - feather, clear, closed);
}

std::vector<Vector2> arc_points(Vector2 center, float radius, float start, float end,
                                int point_count) {
    // Two points are the minimum because the step divides by point_count - 1. Both ends are
    // included, so 5 points from 0 to pi lie pi/4 apart.
    point_count = std::max(point_count, 2);
    std::vector<Vector2> p;
    p.reserve(point_count);
    for (int i = 0; i < point_count; ++i) {
        float a =
            start + (end - start) * static_cast<float>(i) / static_cast<float>(point_count - 1);
        p.push_back(center + Vector2::from_angle(a) * radius);
    }
    return p;
}

int circle_segments(float radius) {
    // The circumference 2 * pi * r over pi * r / 2 segments makes each about 4 pixels long. Radius
    // 20 gives 31.4, rounded up to 32; the floor of 16 holds up to a radius of about 10, and the
    // cap of 128 is reached near 81.
    return std::clamp(static_cast<int>(std::ceil(radius * std::numbers::pi_v<float> / 2.0f)), 16,
                      128);
}

}  // namespace engine
