/*
 * Checks how `TelegraphView` turns warning events into a fixed set of N entries, ages them and
 * draws them. `add_event` converts tiles to pixels and takes a free entry, or overwrites entry 0
 * when none is free; `advance` adds time and frees the entries that have ended. The draw list is
 * then built from each entry's shape and the share of its time that has passed.
 */
#include "game/view/telegraph_view.hpp"

#include <gtest/gtest.h>

#include <cmath>

#include "view_fixture.hpp"

using engine::Dictionary;
using engine::DrawKind;
using engine::Vector2;
using view::TelegraphView;
using view_test::of_kind;

namespace {

// A circle event with no radius, so it gets the default of one tile.
Dictionary circle(Vector2 pos, double time = 1.0) {
    return Dictionary{{"t", "telegraph"}, {"kind", "circle"}, {"pos", pos}, {"time", time}};
}

}  // namespace

TEST(TelegraphView, NinthWarningOverwritesEntryZeroEvenWhenItIsTheNewest) {
    TelegraphView t;
    t.add_event(circle({0, 0}, 0.05));
    // Fills the other entries with warnings that last longer, so only entry 0 ends in the step
    // below.
    for (int i = 1; i < TelegraphView::N; ++i) t.add_event(circle({float(i), 0}));
    t.advance(0.06);  // entry 0 ends
    EXPECT_EQ(t.shown(), TelegraphView::N - 1);
    t.add_event(circle({20, 0}));  // takes the free entry 0: the newest
    EXPECT_EQ(t.entries()[0].a, Vector2(20 * 64, 0));
    // No entry is free now. Entry 1 is older, yet entry 0 is replaced again, and its age starts
    // from zero.
    t.add_event(circle({30, 0}));
    EXPECT_EQ(t.entries()[0].a, Vector2(30 * 64, 0));
    EXPECT_EQ(t.entries()[0].age, 0.0);
    EXPECT_EQ(t.entries()[1].a, Vector2(64, 0));
    EXPECT_EQ(t.shown(), TelegraphView::N);
}

TEST(TelegraphView, ShapesFromTheEventInTiles) {
    TelegraphView t;
    t.add_event(Dictionary{{"t", "telegraph"},
                           {"kind", "line"},
                           {"from", Vector2(1, 2)},
                           {"to", Vector2(4, 2)},
                           {"width", 0.5},
                           {"time", 0.0}});
    // Has no kind, radius or time: it becomes a circle of one tile, 64 pixels, lasting 1 second.
    t.add_event(Dictionary{{"t", "telegraph"}, {"pos", Vector2(3, 3)}});
    t.add_event(Dictionary{{"t", "telegraph"},
                           {"kind", "cone"},
                           {"pos", Vector2(1, 1)},
                           {"radius", 2.5},
                           {"time", 2.0}});
    const auto& e = t.entries();
    EXPECT_EQ(e[0].shape, TelegraphView::Shape::BAND);
    EXPECT_EQ(e[0].a, Vector2(64, 128));
    EXPECT_EQ(e[0].b, Vector2(256, 128));
    EXPECT_EQ(e[0].size, 32.0f);
    EXPECT_DOUBLE_EQ(e[0].dur, 0.05);  // "time" 0 still shows briefly
    EXPECT_EQ(e[1].shape, TelegraphView::Shape::CIRCLE);
    EXPECT_EQ(e[1].size, 64.0f);
    EXPECT_DOUBLE_EQ(e[1].dur, 1.0);
    EXPECT_EQ(e[2].shape, TelegraphView::Shape::CIRCLE);  // any other kind is a circle
    EXPECT_EQ(e[2].size, 160.0f);
    // Just short of the 0.05 s minimum. The next 0.002 s brings the age to 0.051 and ends the band
    // alone.
    t.advance(0.049);
    EXPECT_EQ(t.shown(), 3);
    t.advance(0.002);
    EXPECT_EQ(t.shown(), 2);
    EXPECT_FALSE(t.entries()[0].taken);
}

TEST(TelegraphView, CircleFillsUpAndBandGrowsFromItsStart) {
    TelegraphView t;
    t.add_event(circle({2, 2}, 1.0));
    // A quarter of the time has passed. The outer disc keeps its full width of 128, while the
    // inner one has radius 64 x 0.25 = 16 and so is 32 wide.
    t.advance(0.25);
    const engine::DrawList& l = t.update_draw_list();
    auto discs = of_kind(l, DrawKind::CIRCLE);
    ASSERT_EQ(discs.size(), 2u);
    EXPECT_NEAR(discs[0]->rect.size.x, 128.0f, 0.5f);
    EXPECT_NEAR(discs[1]->rect.size.x, 32.0f, 0.5f);  // radius x t
    EXPECT_NEAR(discs[1]->color.a, 0.3f, 1e-4);
    // The pulse follows the age, not the share of time passed. At 0.25 s it is 0.5 + 0.5 x sin(4),
    // about 0.12, so the outer disc has an alpha of about 0.14 and the ring about 0.74.
    float pulse = float(0.5 + 0.5 * std::sin(0.25 * 16));
    EXPECT_NEAR(discs[0]->color.a, 0.12f + 0.14f * pulse, 1e-4);
    auto ring = of_kind(l, DrawKind::ARC);
    ASSERT_EQ(ring.size(), 1u);
    EXPECT_NEAR(ring[0]->color.a, 0.7f + 0.3f * pulse, 1e-4);

    TelegraphView b;
    b.add_event(Dictionary{{"kind", "line"},
                           {"from", Vector2(0, 1)},
                           {"to", Vector2(4, 1)},
                           {"width", 1.0},
                           {"time", 1.0}});
    // Half the time gives half the length: 128 of the 256 pixels, measured from the "from" end, at
    // the full width of one tile.
    b.advance(0.5);
    auto polys = of_kind(b.update_draw_list(), DrawKind::POLYGON);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_NEAR(polys[0]->rect.size.x, 256.0f, 0.5f);
    EXPECT_NEAR(polys[1]->rect.position.x, 0.0f, 0.5f);
    EXPECT_NEAR(polys[1]->rect.size.x, 128.0f, 0.5f);
    EXPECT_NEAR(polys[1]->rect.size.y, 64.0f, 0.5f);
    EXPECT_EQ(of_kind(b.draw_list(), DrawKind::POLYLINE).size(), 1u);
    // Below zero, so the warnings lie under nodes drawn at the default level.
    EXPECT_EQ(b.z_index(), -5);
}
