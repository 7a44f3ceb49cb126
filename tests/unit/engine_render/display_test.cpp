/*
 * Checks scaling arithmetic, frame pacing and a display without a window, feeding in fixed inputs
 * and comparing the results. The first two tests need no display; the others open a headless one
 * and stop if that fails, since they go on to dereference it. A frame runs from begin_frame
 * through a replayed list to end_frame, and pixels are read after that.
 */
#include "engine/os/display.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include "engine/os/content_scale.hpp"
#include "engine/os/frame_limiter.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/renderer.hpp"
#include "render_fixture.hpp"
#include "support/log_capturado.hpp"

using engine::ContentScale;
using engine::ScaleMode;
using engine::Vector2i;

TEST(ContentScaleTest, ExpandKeepsTheBaseAndGrowsTheLongerSide) {
    struct Case {
        Vector2i window;
        ScaleMode mode;
        Vector2i logical;
        float factor;
        float raster;
    };
    // For a window with a size, the factor is the smaller of width / 1280 and height / 720, and
    // the logical size is the window divided by it. At 2560x1080 the ratios are 2 and 1.5, so 2560
    // / 1.5 = 1706.67 rounds to 1707. The raster scale follows the factor in CANVAS and stays 1 in
    // VIEWPORT.
    const Case cases[] = {
        {{1280, 720}, ScaleMode::CANVAS, {1280, 720}, 1.0f, 1.0f},
        {{1920, 1080}, ScaleMode::CANVAS, {1280, 720}, 1.5f, 1.5f},
        {{1920, 1080}, ScaleMode::VIEWPORT, {1280, 720}, 1.5f, 1.0f},
        {{2560, 1080}, ScaleMode::VIEWPORT, {1707, 720}, 1.5f, 1.0f},  // wide: more width
        {{1280, 1024}, ScaleMode::CANVAS, {1280, 1024}, 1.0f, 1.0f},   // tall: more height
        {{640, 360}, ScaleMode::CANVAS, {1280, 720}, 0.5f, 0.5f},
        {{0, 0}, ScaleMode::CANVAS, {1280, 720}, 1.0f, 1.0f},  // minimised: layout kept
    };
    for (const auto& c : cases) {
        ContentScale s = ContentScale::compute(c.window, {1280, 720}, c.mode);
        EXPECT_EQ(s.logical_size, c.logical) << c.window.x << "x" << c.window.y;
        EXPECT_FLOAT_EQ(s.factor, c.factor) << c.window.x << "x" << c.window.y;
        EXPECT_FLOAT_EQ(s.raster_scale, c.raster) << c.window.x << "x" << c.window.y;
    }
}

TEST(FrameLimiterTest, SpacesFramesByThePeriodWithoutBursts) {
    engine::FrameLimiter off;
    EXPECT_EQ(off.wait_us(0), 0u);
    EXPECT_EQ(off.wait_us(1), 0u);

    // The limiter carries its schedule from call to call, so the order of these checks matters.
    // The first call starts at once and puts the next slot at 1020000.
    engine::FrameLimiter cap(50);  // 20 ms
    EXPECT_EQ(cap.wait_us(1000000), 0u);
    EXPECT_EQ(cap.wait_us(1005000), 15000u);  // a fast frame waits the rest
    EXPECT_EQ(cap.wait_us(1021000), 19000u);  // its slot began at 1020000
    // The next slot was due at 1060000, already past, so the schedule restarts at 1200000 and the
    // one after falls at 1220000.
    EXPECT_EQ(cap.wait_us(1200000), 0u);      // far behind: start now, no catching up
    EXPECT_EQ(cap.wait_us(1201000), 19000u);
    // A negative cap is stored as 0, meaning no limit, and the slot still pending is no longer
    // waited for.
    cap.set_max_fps(-5);
    EXPECT_EQ(cap.max_fps(), 0);
    EXPECT_EQ(cap.wait_us(1201001), 0u);
}

TEST(DisplayTest, HeadlessFrameInBothScaleModes) {
    engine::DisplayOptions opt;
    opt.headless = true;
    opt.window_size = {640, 360};
    opt.max_fps = 30;
    auto opened = engine::Display::open(opt);
    ASSERT_TRUE(opened.ok) << opened.error;
    engine::Display& d = *opened.display;
    EXPECT_TRUE(d.headless());
    EXPECT_EQ(d.window(), nullptr);
    EXPECT_EQ(d.window_size(), (Vector2i{640, 360}));
    EXPECT_EQ(d.max_fps(), 30);
    d.set_vsync(false);
    EXPECT_FALSE(d.vsync());
    d.set_fullscreen(true);  // no window: nothing to change
    EXPECT_FALSE(d.fullscreen());

    for (ScaleMode mode : {ScaleMode::CANVAS, ScaleMode::VIEWPORT}) {
        d.set_scale_mode(mode);
        EXPECT_EQ(d.content_scale().logical_size, (Vector2i{1280, 720}));
        d.begin_frame(engine::Color(0, 0, 0, 1));
        // A square in the logical middle lands in the middle of the window.
        engine::DrawList list;
        list.draw_rect(engine::Rect2{{600, 320}, {80, 80}}, engine::Color(1, 1, 1, 1));
        engine::Canvas::replay(list, d.canvas_transform(), engine::Color(1, 1, 1, 1),
                               engine::TextureFilter::NEAREST, d.renderer());
        d.end_frame();
        engine::Image img = d.renderer().read_pixels();
        // At factor 0.5 the square from (600, 320) to (680, 400) covers window pixels (300, 160)
        // to (340, 200). The black samples lie 10 pixels left of it and 10 above.
        EXPECT_TRUE(render_test::near(img, 320, 180, {255, 255, 255, 255})) << int(mode);
        EXPECT_TRUE(render_test::near(img, 290, 180, {0, 0, 0, 255})) << int(mode);
        EXPECT_TRUE(render_test::near(img, 320, 150, {0, 0, 0, 255})) << int(mode);
    }
}

TEST(DisplayTest, EveryPointerShapeIsTakenWithoutADisplayQuietly) {
    support::LogCapturado log;
    engine::DisplayOptions opt;
    opt.headless = true;
    opt.window_size = {320, 180};
    auto opened = engine::Display::open(opt);
    ASSERT_TRUE(opened.ok) << opened.error;
    engine::Display& d = *opened.display;
    EXPECT_EQ(d.cursor_shape(), engine::CursorShape::Arrow);
    for (int i = engine::CURSOR_SHAPE_COUNT - 1; i >= 0; --i) {
        auto shape = static_cast<engine::CursorShape>(i);
        d.set_cursor_shape(shape);
        EXPECT_EQ(d.cursor_shape(), shape) << i;
    }
    // The streamed message is evaluated only when the check fails, so front() is not called on an
    // empty list.
    EXPECT_TRUE(log.linhas.empty()) << log.linhas.front();
}
