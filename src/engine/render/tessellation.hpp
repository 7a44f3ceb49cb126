#pragma once

#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/render/draw_types.hpp"

// Turning shapes into triangle lists (three vertices per triangle).
namespace engine {

// Ear clipping: indices of triangles covering a simple polygon of either
// winding, convex or concave. Fewer than three usable points give none.
std::vector<int> triangulate_polygon(const std::vector<Vector2>& points);

// Appends the filled polygon; colours per point (one colour repeats for all).
void append_polygon(std::vector<Vertex>& out, const std::vector<Vector2>& points,
                    const std::vector<Color>& colors, const std::vector<Vector2>& uvs);

// A stroke of `width` along the points; `closed` joins the last point to the first.
void append_polyline(std::vector<Vertex>& out, const std::vector<Vector2>& points, Color color,
                     float width, bool closed);

// The feathered rim of antialiasing: a strip one pixel wide that fades from
// `color` on the outline of the polygon to transparent outside it.
void append_feather_rim(std::vector<Vertex>& out, const std::vector<Vector2>& points, Color color,
                        bool closed, float feather = 1.0f);

// An antialiased stroke: the core of `width` plus a fading rim on both sides.
void append_polyline_aa(std::vector<Vertex>& out, const std::vector<Vector2>& points, Color color,
                        float width, bool closed, float feather = 1.0f);

// Points of an arc from `start` to `end` angle (radians), `point_count` >= 2.
std::vector<Vector2> arc_points(Vector2 center, float radius, float start, float end,
                                int point_count);
// A segment count that keeps a circle of this radius round.
int circle_segments(float radius);

}  // namespace engine
