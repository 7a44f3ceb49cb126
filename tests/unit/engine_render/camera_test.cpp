/*
 * Checks the 2D camera's mapping between world and screen, its limits and its smoothing, then the
 * notifier that signals when a rectangle enters or leaves a view. Time passes only through the
 * step given to update, so the results do not depend on a clock.
 */
#include <gtest/gtest.h>

#include <limits>

#include "engine/render/camera_2d.hpp"
#include "engine/render/visibility_notifier.hpp"

using engine::Camera2D;
using engine::Rect2;
using engine::Vector2;

TEST(Camera, ZoomOffsetAndRoundTrip) {
    Camera2D cam;
    cam.set_viewport_size({800, 600});
    cam.set_position({1000, 500});
    cam.update(0.016f);
    EXPECT_EQ(cam.to_screen({1000, 500}), (Vector2{400, 300}));
    cam.set_zoom(2.0f);
    // At zoom 2 the 800 x 600 viewport shows 400 x 300 world units, so the view starts at 1000 -
    // 200 = 800 and 500 - 150 = 350.
    EXPECT_EQ(cam.visible_rect(), (Rect2{{800, 350}, {400, 300}}));
    EXPECT_EQ(cam.to_screen({1010, 500}), (Vector2{420, 300}));
    Vector2 w = cam.to_world({123, 456});
    Vector2 back = cam.to_screen(w);
    EXPECT_NEAR(back.x, 123.0f, 1e-3f);
    EXPECT_NEAR(back.y, 456.0f, 1e-3f);
    cam.set_offset({5, -5});
    EXPECT_EQ(cam.screen_center(), (Vector2{1005, 495}));
    // A zoom that is zero, negative or infinite is ignored and the last good one, 2, stays.
    for (float bad : {0.0f, -1.0f, std::numeric_limits<float>::infinity()}) {
        cam.set_zoom(bad);
        EXPECT_EQ(cam.zoom(), 2.0f);
    }
}

TEST(Camera, LimitsKeepTheViewInsideAndCentreSmallAreas) {
    Camera2D cam;
    cam.set_viewport_size({800, 600});
    cam.set_limits(Rect2{{0, 0}, {2000, 400}});
    // Without limits the view would span x from -300 to 500 and y from -200 to 400.
    cam.set_position({100, 100});
    cam.update(0.0f);
    EXPECT_EQ(cam.visible_rect().position.x, 0.0f);  // pushed right to the left limit
    EXPECT_EQ(cam.screen_center().y, 200.0f);        // the area is shorter than the view: centred
    cam.set_position({1990, 100});
    EXPECT_EQ(cam.visible_rect().end().x, 2000.0f);
    // The limits never overwrite the position itself, so clearing them brings back 1990, 100.
    cam.clear_limits();
    EXPECT_EQ(cam.screen_center(), (Vector2{1990, 100}));
}

TEST(Camera, SmoothingEasesTowardThePosition) {
    Camera2D cam;
    cam.set_smoothing(5.0f);
    cam.set_position({0, 0});
    cam.update(0.016f);  // the first update takes the position as it is
    cam.set_position({100, 0});
    cam.update(0.1f);
    float x = cam.screen_center().x;
    EXPECT_GT(x, 0.0f);
    EXPECT_LT(x, 100.0f);
    // Ten simulated seconds are enough to settle within 0.01 of the target.
    for (int i = 0; i < 100; ++i) cam.update(0.1f);
    EXPECT_NEAR(cam.screen_center().x, 100.0f, 0.01f);
    cam.set_position({-50, 0});
    // The jump takes effect at once, with no update in between.
    cam.reset_smoothing();
    EXPECT_EQ(cam.screen_center().x, -50.0f);
}

TEST(Visibility, EnteredAndExitedOnceEach) {
    engine::VisibilityNotifier n(Rect2{{100, 100}, {10, 10}});
    int entered = 0, exited = 0;
    n.screen_entered.connect([&] { ++entered; });
    n.screen_exited.connect([&] { ++exited; });
    struct Step {
        Rect2 view;
        bool on;
    };
    // Signals fire on changes only: the second view enters, the third stays on and adds nothing,
    // the fourth exits and the last enters again, hence 2 and 1.
    const Step steps[] = {
        {{{0, 0}, {50, 50}}, false},    {{{0, 0}, {105, 105}}, true},
        {{{50, 50}, {100, 100}}, true}, {{{110, 0}, {50, 50}}, false},  // touching the edge only
        {{{0, 0}, {101, 101}}, true},
    };
    for (const auto& s : steps) {
        n.update(s.view);
        EXPECT_EQ(n.is_on_screen(), s.on);
    }
    EXPECT_EQ(entered, 2);
    EXPECT_EQ(exited, 1);
}
