/*
 * Draws small lists and samples single pixels where a wrong fill, texture mapping, filter, clip or
 * blend would show a different colour. Most tests record commands into a DrawList, have the
 * fixture's frame() turn it into an image, and probe points on both sides of an edge. The last
 * test replays into a recording backend instead, so it can inspect the calls themselves: their
 * order, bounds, colours, clip and blend mode.
 */
#include <gtest/gtest.h>

#include "engine/render/recording_backend.hpp"
#include "engine/render/texture.hpp"
#include "render_fixture.hpp"

using engine::Color;
using engine::DrawList;
using engine::Rect2;
using engine::Vector2;
using render_test::near;
using render_test::Rgba;

namespace {
const Rgba BLACK{0, 0, 0, 255};
const Rgba WHITE{255, 255, 255, 255};
const Rgba RED{255, 0, 0, 255};
const Rgba GREEN{0, 255, 0, 255};
const Rgba BLUE{0, 0, 255, 255};
const Rgba YELLOW{255, 255, 0, 255};

// Quadrants red, green / blue, yellow. Eight pixels a side: SDL's software
// triangle path samples textures of four pixels or fewer wrongly.
std::shared_ptr<engine::Texture> four_colour_texture() {
    engine::Image img(8, 8);
    const Color quad[4] = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1),
                           Color(1, 1, 0, 1)};
    for (int y = 0; y < 8; ++y) {
        // Integer division picks the quadrant: x 5, y 2 gives 0 * 2 + 1 = 1, green, and x 1, y 6
        // gives 1 * 2 + 0 = 2, blue.
        for (int x = 0; x < 8; ++x) img.set_pixel(x, y, quad[(y / 4) * 2 + x / 4]);
    }
    return engine::Texture::from_image(std::move(img));
}
}  // namespace

// GoogleTest builds a new fixture object for each test, so members such as renderer are set up
// afresh and no test relies on another's drawing.
class DrawPixels : public render_test::SoftwareFrame {};

TEST_F(DrawPixels, ConcaveDartFillsWithoutSpill) {
    // An arrow head pointing right: tip (50, 32), wings at x 10, notch at (24, 32).
    DrawList list;
    list.draw_polygon({{10, 12}, {50, 32}, {10, 52}, {24, 32}}, Color(1, 1, 1, 1));
    engine::Image img = frame(list);
    keep(img, "dart");
    EXPECT_TRUE(near(img, 40, 32, WHITE));  // near the tip
    // The wing is thin here: at y 20 the inner edge from (10, 12) to (24, 32) is at x 15.6, so a
    // sample a little further left would fall in the notch.
    EXPECT_TRUE(near(img, 16, 20, WHITE));  // upper wing
    EXPECT_TRUE(near(img, 16, 44, WHITE));  // lower wing
    EXPECT_TRUE(near(img, 14, 32, BLACK));  // inside the notch: a fan or hull would fill it
    EXPECT_TRUE(near(img, 20, 32, BLACK));
    EXPECT_TRUE(near(img, 55, 32, BLACK));  // past the tip
}

TEST_F(DrawPixels, TexturedPolygonFollowsItsUvs) {
    auto tex = four_colour_texture();
    DrawList list;
    // The texture stretched over a 32x32 square, then a mirrored copy via UVs.
    list.draw_polygon_uv({{0, 0}, {32, 0}, {32, 32}, {0, 32}}, {{0, 0}, {8, 0}, {8, 8}, {0, 8}},
                         tex);
    // UVs are in texels, not 0 to 1. Here u runs from 8 down to 0, so the pixel at (40, 40), a
    // quarter of the way in, reads u 6, v 2: the green cell.
    list.draw_polygon_uv({{32, 32}, {64, 32}, {64, 64}, {32, 64}}, {{8, 0}, {0, 0}, {0, 8}, {8, 8}},
                         tex);
    engine::Image img = frame(list);
    keep(img, "uv_polygon");
    EXPECT_TRUE(near(img, 8, 8, RED));
    EXPECT_TRUE(near(img, 24, 8, GREEN));
    EXPECT_TRUE(near(img, 8, 24, BLUE));
    EXPECT_TRUE(near(img, 24, 24, YELLOW));
    EXPECT_TRUE(near(img, 40, 40, GREEN));
    EXPECT_TRUE(near(img, 56, 40, RED));
    EXPECT_TRUE(near(img, 40, 56, YELLOW));
}

TEST_F(DrawPixels, TextureRegionsAndMirroring) {
    auto tex = four_colour_texture();
    DrawList list;
    list.draw_texture_rect_region(tex, Rect2{{0, 0}, {16, 16}}, Rect2{{4, 4}, {4, 4}});
    // The last argument mirrors the region horizontally. The target spans x 16 to 48, so x 20 is 4
    // / 32 of the way across and reads u 8 - 1 = 7, which is green.
    list.draw_texture_rect_region(tex, Rect2{{16, 0}, {32, 16}}, Rect2{{0, 0}, {8, 4}},
                                  Color(1, 1, 1, 1), true);
    list.draw_texture_rect(tex, Rect2{{0, 32}, {32, 32}}, Color(0.5f, 0.5f, 0.5f, 1));
    engine::Image img = frame(list);
    EXPECT_TRUE(near(img, 8, 8, YELLOW));
    EXPECT_TRUE(near(img, 20, 8, GREEN));  // flipped: the right cell shows first
    EXPECT_TRUE(near(img, 44, 8, RED));
    EXPECT_TRUE(near(img, 8, 40, Rgba{128, 0, 0, 255}));  // modulated at half
}

TEST_F(DrawPixels, LinearFilterBlendsNeighbouringTexels) {
    engine::Image img(8, 1);
    for (int x = 0; x < 8; ++x) img.set_pixel(x, 0, x < 4 ? Color(0, 0, 0, 1) : Color(1, 1, 1, 1));
    auto tex = engine::Texture::from_image(std::move(img));
    DrawList list;
    list.draw_texture_rect(tex, Rect2{{0, 0}, {64, 8}});
    renderer->clear(Color(0, 0, 0, 1));
    engine::Canvas::replay(list, {}, Color(1, 1, 1, 1), engine::TextureFilter::NEAREST, *renderer);
    int nearest = render_test::rgba_of(renderer->read_pixels(), 30, 4).r;
    // Both passes draw on the same renderer, so it is cleared again to keep the first pass out of
    // the second reading.
    renderer->clear(Color(0, 0, 0, 1));
    engine::Canvas::replay(list, {}, Color(1, 1, 1, 1), engine::TextureFilter::LINEAR, *renderer);
    int linear = render_test::rgba_of(renderer->read_pixels(), 30, 4).r;
    // Each texel covers 8 pixels, which puts the edge at x 32. The centre of pixel 30 maps to u
    // 30.5 / 8 = 3.81, inside texel 3; a linear blend gives the white texel a weight of about
    // 0.31, or 80 of 255. The wide bounds leave room for rasteriser differences.
    EXPECT_LE(nearest, 3);  // just left of the edge: still the black texel
    EXPECT_GT(linear, 40);  // smoothed across the edge
    EXPECT_LT(linear, 215);
}

TEST_F(DrawPixels, ShapesAndTransform) {
    DrawList list;
    list.draw_circle({16, 16}, 10, Color(0, 1, 0, 1));
    list.draw_line({0, 40}, {64, 40}, Color(1, 0, 0, 1), 4.0f);
    list.draw_rect(Rect2{{40, 4}, {20, 20}}, Color(0, 0, 1, 1), false, 2.0f);
    // Applies to commands recorded after it, so the shapes above stay where they are. The next
    // square grows from 4 to 8 units and covers (44, 50) to (52, 58); without the scale it would
    // start at (46, 52) and miss the sample at (45, 51).
    list.set_transform(engine::Transform2D::from_parts({48, 54}, 0.0f, {2, 2}));
    list.draw_rect(Rect2{{-2, -2}, {4, 4}}, Color(1, 1, 1, 1));
    engine::Image img = frame(list);
    keep(img, "shapes");
    EXPECT_TRUE(near(img, 16, 16, GREEN));
    EXPECT_TRUE(near(img, 16, 28, BLACK));  // just outside the disc
    EXPECT_TRUE(near(img, 30, 39, RED));
    EXPECT_TRUE(near(img, 30, 44, BLACK));
    EXPECT_TRUE(near(img, 41, 14, BLUE));   // the border
    EXPECT_TRUE(near(img, 50, 14, BLACK));  // the hollow inside
    EXPECT_TRUE(near(img, 45, 51, WHITE));  // scaled by two around (48, 54)
    EXPECT_TRUE(near(img, 42, 54, BLACK));
}

TEST_F(DrawPixels, FeatheredEdgeIsPartlyCovered) {
    DrawList hard, soft;
    hard.draw_circle({32, 32}, 20.0f, Color(1, 1, 1, 1));
    soft.draw_circle({32, 32}, 20.0f, Color(1, 1, 1, 1), true, 1.0f, true);
    engine::Image a = frame(hard), b = frame(soft);
    // Just outside the radius: nothing without antialiasing, a faint rim with it.
    int x = 32 + 20, y = 32;
    EXPECT_TRUE(near(a, x, y, BLACK));
    int v = render_test::rgba_of(b, x, y).r;
    // The bounds only require partial cover, neither background nor full white, as the exact value
    // depends on how the rim is rasterised.
    EXPECT_GT(v, 10);
    EXPECT_LT(v, 245);
}

TEST_F(DrawPixels, ClipHidesWhatIsOutsideItAndPopRestores) {
    DrawList list;
    list.push_clip(Rect2{{0, 0}, {32, 64}});
    list.draw_rect(Rect2{{0, 0}, {64, 32}}, Color(1, 0, 0, 1));
    list.pop_clip();
    // Reaches past x 32 on purpose: the sample at (50, 50) turns green only if the pop lifted the
    // clip.
    list.draw_rect(Rect2{{0, 32}, {64, 32}}, Color(0, 1, 0, 1));
    engine::Image img = frame(list);
    EXPECT_TRUE(near(img, 10, 10, RED));
    EXPECT_TRUE(near(img, 50, 10, BLACK));
    EXPECT_TRUE(near(img, 50, 50, GREEN));
}

TEST_F(DrawPixels, MultiplierAboveOneGlowsBrighterThanItsBackground) {
    DrawList list;
    list.draw_rect(Rect2{{16, 16}, {32, 32}}, Color(0.4f, 0.4f, 0.4f, 1));
    Color bg(0.4f, 0.4f, 0.4f, 1);
    engine::Image plain = frame(list, bg);
    // The multiplier scales the list's colours, not the clear colour. The part above one is added
    // in a second pass: red gets 0.4 * 1 + 0.4 * 1.4 = 0.96, or 245 of 255.
    engine::Image flash = frame(list, bg, Color(2.4f, 2.0f, 2.0f, 1));
    engine::Image tint = frame(list, bg, Color(0.45f, 0.7f, 1.6f, 1));
    keep(flash, "flash");
    EXPECT_TRUE(near(plain, 32, 32, Rgba{102, 102, 102, 255}));
    EXPECT_TRUE(near(flash, 32, 32, Rgba{245, 204, 204, 255}));  // 0.4 * 2.4, 0.4 * 2
    EXPECT_TRUE(near(flash, 4, 4, Rgba{102, 102, 102, 255}));    // background untouched
    EXPECT_TRUE(near(tint, 32, 32, Rgba{46, 71, 163, 255}));

    // An additive glow sprite on its own brightens what is under it.
    DrawList glow;
    glow.set_blend_mode(engine::BlendMode::ADD);
    glow.draw_circle({32, 32}, 12, Color(0.3f, 0.3f, 0.3f, 1));
    engine::Image g = frame(glow, bg);
    // 0.4 + 0.3 = 0.7, or 179 of 255.
    EXPECT_TRUE(near(g, 32, 32, Rgba{179, 179, 179, 255}));
}

TEST(Recording, ListsPrimitivesInScreenSpace) {
    DrawList list;
    list.draw_rect(Rect2{{0, 0}, {10, 10}}, Color(1, 0, 0, 1));
    list.push_clip(Rect2{{0, 0}, {5, 5}});
    list.draw_circle({5, 5}, 3, Color(0, 1, 0, 1));
    list.pop_clip();
    engine::RecordingBackend rec;
    engine::Canvas::replay(list, engine::Transform2D::translation({100, 50}),
                           Color(1.5f, 1, 1, 0.5f), engine::TextureFilter::INHERIT, rec);
    // The multiplier alone decides the extra pass: the circle has no red for 1.5 to brighten, yet
    // it still gets one.
    ASSERT_EQ(rec.calls().size(), 4u);  // rect, its glow pass, circle, its glow pass
    EXPECT_EQ(rec.calls()[0].kind, engine::DrawKind::RECT);
    EXPECT_EQ(rec.calls()[0].bounds(), (Rect2{{100, 50}, {10, 10}}));
    EXPECT_FLOAT_EQ(rec.calls()[0].vertices[0].color.a, 0.5f);
    EXPECT_EQ(rec.calls()[0].filter, engine::TextureFilter::NEAREST);
    EXPECT_EQ(rec.calls()[1].blend, engine::BlendMode::ADD);
    // The glow pass carries just the excess, 1 * (1.5 - 1) = 0.5 in red.
    EXPECT_FLOAT_EQ(rec.calls()[1].vertices[0].color.r, 0.5f);
    EXPECT_FLOAT_EQ(rec.calls()[1].vertices[0].color.g, 0.0f);
    // The clip is moved by the replay transform as well, and it belongs to the circle's calls
    // because the rectangle was recorded before the push.
    EXPECT_EQ(rec.calls()[2].clip, (engine::Rect2i{{100, 50}, {5, 5}}));
    EXPECT_FALSE(rec.calls()[0].clip.has_value());

    // Nothing to draw for invisible modulate or bad input.
    rec.clear();
    engine::Canvas::replay(list, {}, Color(1, 1, 1, 0), engine::TextureFilter::LINEAR, rec);
    DrawList bad;
    bad.draw_polygon({{0, 0}, {1, 1}}, Color(1, 1, 1, 1));
    bad.draw_texture_rect(nullptr, Rect2{{0, 0}, {4, 4}});
    bad.draw_circle({0, 0}, -3.0f, Color(1, 1, 1, 1));
    // Two points, a null texture and a negative radius are refused while recording, so the list
    // stays empty. The check after this one covers the replay with zero alpha.
    EXPECT_TRUE(bad.empty());
    EXPECT_TRUE(rec.calls().empty());
}
