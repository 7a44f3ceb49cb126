/*
 * Checks the helpers that turn polygons, strokes and arcs into points and triangles.
 * Triangulations are judged by area, not by which triangles were chosen: the summed triangle areas
 * must match the area of the outline. Degenerate outlines must give no indices at all, and strokes
 * are checked through the extent and alpha of their vertices.
 */
#include "engine/render/tessellation.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using engine::Vector2;

namespace {

// Each index triple adds half its absolute cross product, so winding is ignored and overlapping
// triangles add up instead of cancelling.
float triangles_area(const std::vector<Vector2>& p, const std::vector<int>& tris) {
    float sum = 0.0f;
    for (size_t i = 0; i + 2 < tris.size(); i += 3) {
        sum += std::fabs((p[tris[i + 1]] - p[tris[i]]).cross(p[tris[i + 2]] - p[tris[i]])) * 0.5f;
    }
    return sum;
}

float polygon_area(const std::vector<Vector2>& p) {
    float a = 0.0f;
    // Shoelace sum: j trails i and starts at the last point, which closes the outline. The 10 by
    // 10 square sums to 200, halved to 100. A repeated point adds nothing.
    for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) a += p[j].cross(p[i]);
    return std::fabs(a) * 0.5f;
}

struct PolygonCase {
    const char* name;
    std::vector<Vector2> points;
};

}  // namespace

TEST(Triangulate, CoversSimplePolygonsOfEitherWindingExactly) {
    const PolygonCase cases[] = {
        {"square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}},
        {"square clockwise", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}},
        {"dart", {{0, 0}, {20, 10}, {0, 20}, {6, 10}}},
        {"L shape", {{0, 0}, {10, 0}, {10, 4}, {4, 4}, {4, 10}, {0, 10}}},
        {"comb",
         {{0, 0}, {12, 0}, {12, 10}, {9, 10}, {9, 3}, {6, 3}, {6, 10}, {3, 10}, {3, 3}, {0, 3}}},
        {"repeated and closing points", {{0, 0}, {0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}},
        {"collinear run", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}},
    };
    for (const auto& c : cases) {
        // Indices must refer to the list as passed in, repeated points included, because the area
        // helper looks them up there.
        std::vector<int> tris = engine::triangulate_polygon(c.points);
        ASSERT_EQ(tris.size() % 3, 0u) << c.name;
        EXPECT_NEAR(triangles_area(c.points, tris), polygon_area(c.points), 1e-3f) << c.name;
    }
}

TEST(Triangulate, DegenerateInputGivesNoTriangles) {
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const PolygonCase cases[] = {
        {"empty", {}},
        {"two points", {{0, 0}, {1, 1}}},
        {"one point repeated", {{1, 1}, {1, 1}, {1, 1}}},
        {"a line", {{0, 0}, {5, 5}, {10, 10}}},
        {"not a number", {{0, 0}, {10, 0}, {nan, 10}}},
    };
    for (const auto& c : cases)
        EXPECT_TRUE(engine::triangulate_polygon(c.points).empty()) << c.name;
}

TEST(Tessellation, StrokesAndArcs) {
    std::vector<engine::Vertex> out;
    engine::append_polyline(out, {{0, 0}, {10, 0}}, engine::Color(1, 1, 1, 1), 4.0f, false);
    // One segment is two triangles with no shared vertices.
    ASSERT_EQ(out.size(), 6u);
    float min_y = 1e9f, max_y = -1e9f;
    for (auto& v : out) {
        min_y = std::min(min_y, v.position.y);
        max_y = std::max(max_y, v.position.y);
    }
    // Width 4 is centred on the line y = 0, giving 2 on either side.
    EXPECT_FLOAT_EQ(min_y, -2.0f);
    EXPECT_FLOAT_EQ(max_y, 2.0f);

    // The antialiased stroke fades to transparent on its outer vertices.
    out.clear();
    engine::append_polyline_aa(out, {{0, 0}, {10, 0}}, engine::Color(1, 0, 0, 1), 3.0f, false);
    bool has_clear = false, has_solid = false;
    for (auto& v : out) {
        has_clear |= v.color.a == 0.0f;
        has_solid |= v.color.a == 1.0f;
    }
    EXPECT_TRUE(has_clear && has_solid);

    // Both ends are included, so three points over half a turn fall at 0, 90 and 180 degrees, with
    // the middle one at (0, 10).
    auto arc = engine::arc_points({0, 0}, 10.0f, 0.0f, 3.14159265f, 3);
    ASSERT_EQ(arc.size(), 3u);
    EXPECT_NEAR(arc[1].x, 0.0f, 1e-4f);
    EXPECT_NEAR(arc[1].y, 10.0f, 1e-4f);
    // A count of 0 is raised to the two end points.
    EXPECT_EQ(engine::arc_points({0, 0}, 1.0f, 0.0f, 1.0f, 0).size(), 2u);
}
