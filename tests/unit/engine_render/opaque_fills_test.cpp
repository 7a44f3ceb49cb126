/*
 * Checks which drawing commands Canvas reports as making pixels opaque, and how Image then raises
 * the alpha of those pixels. Tables of cases pair a drawing function with the expected verdict,
 * and the blend and clip cases are shared between rectangles and polygons. Rectangles come from
 * opaque_fills and other flat shapes from opaque_triangles, so a shape reported by one is expected
 * to be absent from the other.
 */
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "engine/render/canvas.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"

using engine::Color;
using engine::DrawList;
using engine::Rect2;

namespace {

// The name appears in failure messages, draw fills an empty list, and counted tells whether the
// shape should be reported.
struct Case {
    const char* name;
    std::function<void(DrawList&)> draw;
    bool counted;
};

// What an opaque white `shape` becomes when added, clipped, or drawn after a
// clip has ended: only the last still counts.
std::vector<Case> blend_and_clip_cases(const std::function<void(DrawList&)>& shape) {
    // The lambdas copy shape. The callers pass a temporary function that is gone before the
    // returned cases run, so capturing the reference would leave it dangling.
    return {
        {"added",
         [shape](DrawList& l) {
             l.set_blend_mode(engine::BlendMode::ADD);
             shape(l);
         },
         false},
        {"inside a clip",
         [shape](DrawList& l) {
             // The clip overlaps the test shapes only in part, yet the whole shape is dropped and
             // not cut down to the visible piece.
             l.push_clip({{0, 0}, {4, 4}});
             shape(l);
             l.pop_clip();
         },
         false},
        {"after a clip",
         [shape](DrawList& l) {
             l.push_clip({{0, 0}, {4, 4}});
             l.pop_clip();
             shape(l);
         },
         true},
    };
}

}  // namespace

// Only flat, opaque, blended rectangles outside the list's own clips make a
// pixel opaque whatever is drawn over it.
TEST(OpaqueFills, OnlyUnclippedOpaqueFlatRectangles) {
    const Rect2 r{{2, 3}, {10, 6}};
    std::vector<Case> cases = {
        {"opaque fill", [&](DrawList& l) { l.draw_rect(r, Color(0.1f, 0.2f, 0.3f, 1)); }, true},
        {"translucent fill", [&](DrawList& l) { l.draw_rect(r, Color(1, 1, 1, 0.99f)); }, false},
        {"outline", [&](DrawList& l) { l.draw_rect(r, Color(1, 1, 1, 1), false, 2); }, false},
        {"polygon",
         [&](DrawList& l) {
             l.draw_polygon({{2, 3}, {12, 3}, {12, 9}}, Color(1, 1, 1, 1));
         },
         false},
    };
    for (Case& c : blend_and_clip_cases([&](DrawList& l) { l.draw_rect(r, Color(1, 1, 1, 1)); }))
        cases.push_back(std::move(c));
    // Doubles both axes and then moves right by 1. The rectangle at (2, 3) of size 10 by 6 becomes
    // (5, 6) with size 20 by 12.
    const engine::Transform2D doubled{{2, 0}, {0, 2}, {1, 0}};
    for (const Case& c : cases) {
        DrawList list;
        c.draw(list);
        auto fills = engine::Canvas::opaque_fills(list, doubled);
        if (!c.counted) {
            EXPECT_TRUE(fills.empty()) << c.name;
            continue;
        }
        ASSERT_EQ(fills.size(), 1u) << c.name;
        EXPECT_EQ(fills[0], (Rect2{{5, 6}, {20, 12}})) << c.name;
    }
    // A turned transform keeps nothing upright.
    DrawList list;
    list.draw_rect(r, Color(1, 1, 1, 1));
    // Even a quarter turn, which would leave the rectangle's sides upright, is refused.
    EXPECT_TRUE(engine::Canvas::opaque_fills(list, {{0, 1}, {-1, 0}, {}}).empty());
}

TEST(OpaqueFills, MakeOpaqueTouchesOnlyTheAlphaInsideTheImage) {
    engine::Image img(4, 3);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x) img.set_pixel(x, y, Color(0.2f, 0.4f, 0.6f, 0.5f));
    // The rectangle reaches to (11, 10) and the image ends at (4, 3), so it must be clipped before
    // any pixel is written.
    img.make_opaque({{2, 1}, {9, 9}});
    for (int y = 0; y < 3; ++y) {
        for (int x = 0; x < 4; ++x) {
            uint32_t v = img.get_rgba(x, y);
            // 0.2, 0.4 and 0.6 of 255 are 0x33, 0x66 and 0x99, and the starting alpha of 0.5 is
            // stored as 128.
            EXPECT_EQ(v >> 8, 0x336699u) << x << ", " << y;
            EXPECT_EQ(v & 0xFF, x >= 2 && y >= 1 ? 255u : 128u) << x << ", " << y;
        }
    }
}

// Opaque flat shapes other than rectangles make opaque exactly the pixels the
// triangle filler covers: centres inside, or on a left or top edge.
TEST(OpaqueFills, OpaqueTrianglesCoverWhatTheFillerCovers) {
    const std::vector<engine::Vector2> tri{{2, 3}, {12, 3}, {12, 9}};
    std::vector<Case> cases = {
        {"opaque polygon", [&](DrawList& l) { l.draw_polygon(tri, Color(0.1f, 0.2f, 0.3f, 1)); },
         true},
        {"smoothed polygon",
         [&](DrawList& l) { l.draw_polygon(tri, Color(0.1f, 0.2f, 0.3f, 1), true); }, true},
        {"translucent polygon", [&](DrawList& l) { l.draw_polygon(tri, Color(1, 1, 1, 0.99f)); },
         false},
        {"rectangle (SDL's rules)",
         [&](DrawList& l) {
             // opaque_fills counts this same rectangle, but it must yield no triangles here.
             l.draw_rect({{2, 3}, {10, 6}}, Color(1, 1, 1, 1));
         },
         false},
    };
    for (Case& c :
         blend_and_clip_cases([&](DrawList& l) { l.draw_polygon(tri, Color(1, 1, 1, 1)); }))
        cases.push_back(std::move(c));
    // Doubled and shifted: corners (5, 6), (25, 6), (25, 18).
    const engine::Transform2D doubled{{2, 0}, {0, 2}, {1, 0}};
    struct Probe {
        int x, y;
        bool inside;
    };
    // The slanted side follows y = 6 + 0.6 * (x - 5). The centre of (24, 17) is at y 17.5, above
    // the side at 17.7, so it is inside, while (24, 18) at 18.5 is below it. Pixel (25, 10) has
    // its centre at x 25.5, past the right edge at 25.
    const Probe probes[] = {
        {20, 8, true}, {24, 6, true},  {6, 6, true},   {24, 17, true},  {25, 10, false},
        {4, 6, false}, {6, 17, false}, {20, 5, false}, {24, 18, false}, {10, 12, false},
    };
    for (const Case& c : cases) {
        DrawList list;
        c.draw(list);
        // Starting at half alpha lets one probe tell both mistakes apart: a missed pixel stays at
        // 128, and one wrongly covered becomes 255.
        engine::Image img(30, 20, Color(0.2f, 0.4f, 0.6f, 0.5f));
        img.make_opaque_triangles(engine::Canvas::opaque_triangles(list, doubled));
        for (const Probe& p : probes) {
            uint32_t v = img.get_rgba(p.x, p.y);
            EXPECT_EQ(v >> 8, 0x336699u) << c.name << " " << p.x << ", " << p.y;
            EXPECT_EQ(v & 0xFF, c.counted && p.inside ? 255u : 128u)
                << c.name << " " << p.x << ", " << p.y;
        }
    }
}
