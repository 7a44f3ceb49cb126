/*
 * Feeds skill definitions to the aiming preview and checks the geometry and draw commands that
 * come back. Definitions give lengths in tiles and the view answers in pixels, 64 to a tile, so
 * 4.0 becomes 256. show_for picks a shape by kind or hides the view, aim_dir then turns it or
 * moves the ground target, and update_draw_list yields the commands for the current state.
 */
#include "game/view/aim_view.hpp"

#include <gtest/gtest.h>

#include <string>

#include "view_fixture.hpp"

using engine::Dictionary;
using engine::DrawKind;
using engine::Vector2;
using view::AimView;
using view_test::of_kind;

TEST(AimView, ShapeOfEachKind) {
    // The first dash names no hit_radius and expects a width of 76.8 = 2 * 0.6 * 64, so a missing
    // radius counts as 0.6 tiles. The second gives 1.0 and gets 2 * 1.0 * 64 = 128.
    struct Case {
        Dictionary def;
        std::string shape;  // "" : no preview
        // Figures that a shape does not use stand as 0 and are not compared below. A flip of -1
        // goes with "back".
        float length, width, radius, range, cone, flip, shot;
    } cases[] = {
        {{{"kind", "dash"}, {"distance", 4.0}}, "line", 256, 76.8f, 0, 0, 0, 1, 0},
        {{{"kind", "dash"},
          {"distance", 3.0},
          {"hit_radius", 1.0},
          {"back", true},
          {"shot", Dictionary{{"range", 5.0}, {"half_width", 0.25}}}},
         "line",
         192,
         128,
         0,
         0,
         0,
         -1,
         320},
        {{{"kind", "pierce"}, {"range", 6.0}, {"half_width", 0.5}}, "line", 384, 64, 0, 0, 0, 1, 0},
        {{{"kind", "single"}, {"range", 2.0}, {"cone_deg", 90}}, "cone", 0, 0, 128, 0, 90, 1, 0},
        {{{"kind", "wave"}, {"range", 3.0}, {"cone_deg", 60}}, "cone", 0, 0, 192, 0, 60, 1, 0},
        {{{"kind", "rain"}, {"radius", 1.5}, {"range", 7.0}}, "ground", 0, 0, 96, 448, 0, 1, 0},
        {{{"kind", "freeze"}, {"radius", 2.0}, {"range", 5.0}}, "ground", 0, 0, 128, 320, 0, 1, 0},
        {{{"kind", "spin"}, {"radius", 2.0}}, "circle", 0, 0, 128, 0, 0, 1, 0},
        {{{"kind", "pull"}, {"radius", 3.0}}, "circle", 0, 0, 192, 0, 0, 1, 0},
        {{{"kind", "burst"}, {"radius", 1.0}}, "circle", 0, 0, 64, 0, 0, 1, 0},
        {{{"kind", "heal"}}, "", 0, 0, 0, 0, 0, 1, 0},
        {{{"kind", "warcry"}}, "", 0, 0, 0, 0, 0, 1, 0},
        {{}, "", 0, 0, 0, 0, 0, 1, 0},
    };
    for (const Case& c : cases) {
        AimView a;
        // Showing and drawing a spin first leaves state behind, so a case that fails to replace or
        // clear it is caught.
        a.show_for(Dictionary{{"kind", "spin"}, {"radius", 1.0}}, {0, 0}, {1, 0});
        a.update_draw_list();
        a.show_for(c.def, {100, 100}, {0, 2});
        std::string k = c.def.get_string("kind");
        if (c.shape.empty()) {
            // Shown before, now hidden and cleared.
            EXPECT_FALSE(a.active) << k;
            EXPECT_FALSE(a.is_processing()) << k;
            EXPECT_TRUE(a.update_draw_list().empty()) << k;
            continue;
        }
        EXPECT_TRUE(a.active) << k;
        EXPECT_TRUE(a.is_processing()) << k;
        EXPECT_EQ(a.shape(), c.shape) << k;
        // The direction went in as (0, 2) and is kept at length 1.
        EXPECT_EQ(a.direction(), Vector2(0, 1)) << k;
        if (c.shape == "line") {
            EXPECT_FLOAT_EQ(a.length(), c.length) << k;
            EXPECT_FLOAT_EQ(a.width(), c.width) << k;
            EXPECT_FLOAT_EQ(a.shot_length(), c.shot) << k;
            EXPECT_EQ(a.flip(), c.flip) << k;
        } else {
            EXPECT_FLOAT_EQ(a.radius(), c.radius) << k;
        }
        if (c.shape == "ground") {
            EXPECT_FLOAT_EQ(a.range(), c.range) << k;
        }
        if (c.shape == "cone") {
            EXPECT_FLOAT_EQ(a.cone_deg(), c.cone) << k;
        }
        EXPECT_FALSE(a.update_draw_list().empty()) << k;
    }
}

TEST(AimView, GroundTargetWithAndWithoutTheMouse) {
    AimView a;
    a.show_for(Dictionary{{"kind", "rain"}, {"radius", 1.0}, {"range", 5.0}}, {100, 100}, {1, 0});
    EXPECT_EQ(a.ground_target(), Vector2(100 + 192, 100));  // 60 % of 320
    // The third argument is the mouse. It lies 900 pixels below the player while the range is 5 *
    // 64 = 320, so the target stops at y = 100 + 320.
    a.aim_dir({0, 0}, {100, 100}, {100, 1000});             // beyond the range: on its circle
    EXPECT_NEAR(a.ground_target().x, 100.0f, 1e-3);
    EXPECT_NEAR(a.ground_target().y, 420.0f, 1e-3);
    a.aim_dir({0, 0}, {100, 100}, {150, 130});  // within: where the mouse is
    EXPECT_EQ(a.ground_target(), Vector2(150, 130));
    // The little dot of radius 5 marks the target.
    auto discs = of_kind(a.update_draw_list(), DrawKind::CIRCLE);
    ASSERT_EQ(discs.size(), 2u);
    // The rect is the circle's bounding box, so its left edge plus the radius gives the centre:
    // 145 + 5 = 150.
    EXPECT_NEAR(discs[1]->rect.position.x + 5.0f, 150.0f, 0.01f);
    EXPECT_NEAR(discs[1]->rect.size.x, 10.0f, 0.01f);
}

TEST(AimView, ZeroDirectionKeepsTheLastOne) {
    AimView a;
    EXPECT_EQ(a.direction(), Vector2(1, 0));
    a.show_for(Dictionary{{"kind", "single"}, {"range", 2.0}, {"cone_deg", 90}}, {}, {0, 0});
    EXPECT_EQ(a.direction(), Vector2(1, 0));
    a.aim_dir({0, -3}, {});
    EXPECT_EQ(a.direction(), Vector2(0, -1));
    // A length of 0.0005 counts as zero too; normalised, it would have turned the aim to (1, 0).
    a.aim_dir({0.0005f, 0}, {});
    EXPECT_EQ(a.direction(), Vector2(0, -1));
    a.hide_aim();
    EXPECT_FALSE(a.active);
    EXPECT_TRUE(a.update_draw_list().empty());
}

TEST(AimView, BackwardDashBandBehindThePlayerShotInFront) {
    AimView a;
    a.show_for(Dictionary{{"kind", "dash"},
                          {"distance", 3.0},
                          {"back", true},
                          {"shot", Dictionary{{"range", 4.0}, {"half_width", 0.3}}}},
               {500, 300}, {1, 0});
    // The indices below rely on the drawing order. From x = 500 the shot reaches forward 4 * 64 =
    // 256 and the band back 3 * 64 = 192, and the bounds at 500 keep each on its own side of the
    // player.
    auto polys = of_kind(a.update_draw_list(), DrawKind::POLYGON);
    ASSERT_EQ(polys.size(), 3u);  // shot, band, arrow head
    EXPECT_GE(polys[0]->rect.position.x, 500.0f - 0.01f);
    EXPECT_NEAR(polys[0]->rect.end().x, 500.0f + 256.0f, 0.01f);
    EXPECT_LE(polys[1]->rect.end().x, 500.0f + 0.01f);
    EXPECT_NEAR(polys[1]->rect.position.x, 500.0f - 192.0f, 0.01f);
    // The concave head points backward, beyond the band's end.
    EXPECT_NEAR(polys[2]->rect.position.x, 500.0f - 192.0f - 26.0f, 0.01f);
    EXPECT_EQ(polys[2]->vertices.size(), 6u);  // a dart: two triangles
    EXPECT_EQ(a.z_index(), -1);
    EXPECT_EQ(a.name(), "Aim");
}

TEST(AimView, ConeFanSpansItsAngle) {
    AimView a;
    a.show_for(Dictionary{{"kind", "single"}, {"range", 2.0}, {"cone_deg", 90}}, {0, 0}, {1, 0});
    auto polys = of_kind(a.update_draw_list(), DrawKind::POLYGON);
    ASSERT_EQ(polys.size(), 1u);
    // From the origin out to the radius, 45 degrees to each side.
    EXPECT_NEAR(polys[0]->rect.position.x, 0.0f, 0.01f);
    // With an odd number of steps no point falls on the axis. The nearest reach 128 * cos(3
    // degrees) = 127.82, hence the wider tolerance.
    EXPECT_NEAR(polys[0]->rect.end().x, 128.0f, 0.2f);  // the nearest step is 3 degrees off
    EXPECT_NEAR(polys[0]->rect.size.y, 2 * 128.0f * std::sqrt(0.5f), 0.5f);
    // The origin and 16 points on the arc (15 steps of 6 degrees): 15 triangles.
    EXPECT_EQ(polys[0]->vertices.size(), 3u * 15u);
}
