/*
 * Draws shadows, outlines, cloud tiles and render targets, and checks the outcome. Most tests
 * record commands in a DrawList, let the software fixture turn the list into an image with frame,
 * and probe single pixels with near. The cloud layer test needs no renderer and inspects the
 * recorded commands themselves. The render target tests draw through Canvas::replay straight into
 * a target and then show its texture in a normal frame, so they cover both the drawing and the
 * later use.
 */
#include <gtest/gtest.h>

#include "engine/render/noise_layer.hpp"
#include "engine/render/outline_material.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/shadow_material.hpp"
#include "engine/render/silhouette_cache.hpp"
#include "engine/render/texture.hpp"
#include "render_fixture.hpp"

using engine::Color;
using engine::DrawList;
using engine::Rect2;
using engine::Vector2;
using render_test::near;
using render_test::Rgba;

namespace {
std::shared_ptr<engine::Texture> solid(int w, int h, Color c) {
    return engine::Texture::from_image(engine::Image(w, h, c));
}
}  // namespace

class Materials : public render_test::SoftwareFrame {};

TEST_F(Materials, ShearedShadowDarkensTheExpectedSpot) {
    // A 10x20 sprite standing on y = 30; its shadow leans left and flattens.
    auto sprite = solid(10, 20, Color(1, 0, 0, 1));
    engine::ShadowMaterial shadow;
    // With suave at 0 the edges are hard, so a pixel is either fully shadowed or untouched and can
    // be compared with one exact colour.
    shadow.suave = 0.0f;
    DrawList list;
    // The last argument is the ground line, here the sprite's bottom edge. Points on it stay put,
    // and higher ones move further.
    shadow.draw(list, sprite, Rect2{{20, 10}, {10, 20}}, Rect2{{0, 0}, {10, 20}}, 30.0f);
    engine::Image img = frame(list, Color(1, 1, 1, 1));
    keep(img, "shadow");
    // White darkened by 0.34 toward (0.04, 0.05, 0.12).
    Rgba dark{int(255 * (1 - 0.34f) + 255 * 0.34f * 0.04f + 0.5f),
              int(255 * (1 - 0.34f) + 255 * 0.34f * 0.05f + 0.5f),
              int(255 * (1 - 0.34f) + 255 * 0.34f * 0.12f + 0.5f), 255};
    // Row 26 shows the sprite about 7 pixels above the ground, moved left by about 3.6, so the
    // shadow covers x from 16.4 to 26.4 there.
    EXPECT_TRUE(near(img, 19, 26, dark));                      // under the sheared body
    EXPECT_TRUE(near(img, 9, 22, Rgba{255, 255, 255, 255}));   // left of the shear at that height
    EXPECT_TRUE(near(img, 24, 22, Rgba{255, 255, 255, 255}));  // right of it
    EXPECT_TRUE(
        near(img, 28, 15, Rgba{255, 255, 255, 255}));  // where the sprite stands, above the shadow
    EXPECT_TRUE(near(img, 20, 35, Rgba{255, 255, 255, 255}));  // below the foot
    // The point is 20 above the ground. It moves left by half of that, to 10, and its height
    // shrinks to 0.48 of it: 30 - 9.6 = 20.4.
    Vector2 top = engine::ShadowMaterial::cisalhar({20, 10}, 30.0f);
    EXPECT_FLOAT_EQ(top.x, 10.0f);
    EXPECT_NEAR(top.y, 20.4f, 1e-4f);
}

TEST_F(Materials, SoftShadowFadesAtItsEdge) {
    // An 8x8 body in the middle of a 16x16 frame, as sheets leave margins.
    engine::Image frame_img(16, 16);
    frame_img.blit(engine::Image(8, 8, Color(1, 1, 1, 1)), 4, 4);
    auto sprite = engine::Texture::from_image(std::move(frame_img));
    engine::ShadowMaterial shadow;
    // Full strength and black make the shadow's core nearly 0 on white, so the red channel
    // directly tells how much shadow a pixel has.
    shadow.forca = 1.0f;
    shadow.cor = Color(0, 0, 0, 1);
    DrawList soft_list, hard_list;
    // The ground line is the sprite's top edge this time, so the shadow lies below it and leans
    // right. Row 20 shows the sprite at about y 25.4, moved right by 4.7, which puts the body
    // between x 24.7 and 32.7.
    shadow.draw(soft_list, sprite, Rect2{{16, 16}, {16, 16}}, Rect2{{0, 0}, {16, 16}}, 16.0f);
    shadow.suave = 0.0f;
    shadow.draw(hard_list, sprite, Rect2{{16, 16}, {16, 16}}, Rect2{{0, 0}, {16, 16}}, 16.0f);
    engine::Image soft = frame(soft_list, Color(1, 1, 1, 1));
    engine::Image hard = frame(hard_list, Color(1, 1, 1, 1));
    keep(soft, "soft_shadow");
    // Row 20 crosses the body between x 24 and 32 after the shear.
    EXPECT_LT(render_test::rgba_of(soft, 28, 20).r, 20);
    // Count pixels that are neither nearly black nor nearly white. The hard shadow may have a few
    // at its edges, so the counts are compared instead of expecting zero.
    int soft_partial = 0, hard_partial = 0;
    for (int x = 16; x < 40; ++x) {
        int s = render_test::rgba_of(soft, x, 20).r, h = render_test::rgba_of(hard, x, 20).r;
        soft_partial += s > 30 && s < 225;
        hard_partial += h > 30 && h < 225;
    }
    EXPECT_GT(soft_partial, hard_partial);
    // Render targets have no CPU pixels to make a silhouette of: nothing drawn.
    engine::RenderTarget target(8, 8);
    DrawList none;
    shadow.draw(none, target.texture(), Rect2{{0, 0}, {8, 8}}, Rect2{{0, 0}, {8, 8}}, 8.0f);
    EXPECT_TRUE(none.empty());
}

TEST_F(Materials, OutlineSurroundsTheSprite) {
    auto sprite = solid(8, 8, Color(0, 0, 1, 1));
    engine::OutlineMaterial outline;
    // Matches the enlargement below, where 8 texels are drawn 16 pixels wide.
    outline.scale = 2.0f;
    DrawList list;
    outline.draw(list, sprite, Rect2{{20, 20}, {16, 16}}, Rect2{{0, 0}, {8, 8}});
    engine::Image img = frame(list);
    Rgba red{255, 38, 26, 255};
    EXPECT_TRUE(near(img, 28, 28, Rgba{0, 0, 255, 255}));
    // The sprite covers 20 to 36 on both axes. The red probes lie 1.5 pixels outside each side,
    // and the black one at x 15 lies 4.5 outside, beyond the outline.
    EXPECT_TRUE(near(img, 18, 28, red));
    EXPECT_TRUE(near(img, 37, 28, red));
    EXPECT_TRUE(near(img, 28, 18, red));
    EXPECT_TRUE(near(img, 28, 37, red));
    EXPECT_TRUE(near(img, 15, 28, Rgba{0, 0, 0, 255}));
}

TEST(NoiseLayerTest, TilesCoverTheVisibleAreaAndScroll) {
    std::vector<float> noise(16 * 16);
    // Each row is a ramp from 0 in column 0 to 1 in column 15, so the two extremes can be read
    // from the first row.
    for (size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<float>(i % 16) / 15.0f;
    engine::NoiseLayer layer(noise, 16, 16, 0.45f, 0.15f);
    const engine::Image* img = layer.texture()->image();
    EXPECT_LT(img->get_pixel(0, 0).a, 0.01f);   // low noise: clear sky
    EXPECT_GT(img->get_pixel(15, 0).a, 0.99f);  // high noise: full cloud

    DrawList list;
    Rect2 visible{{5, 5}, {40, 20}};
    // A 16 pixel tile at scale 1.5 is 24 wide, and 2 seconds of wind (8, 3) move the grid by (16,
    // 6). Covering x 5 to 45 then takes tiles at -8, 16 and 40, and covering y 5 to 25 takes tiles
    // at -18 and 6.
    layer.draw(list, visible, 2.0f, {8, 3}, 1.5f, Color(0.1f, 0.1f, 0.3f, 1), 0.22f);
    ASSERT_FALSE(list.empty());
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f;
    for (auto& c : list.commands()) {
        x0 = std::min(x0, c.rect.position.x);
        y0 = std::min(y0, c.rect.position.y);
        x1 = std::max(x1, c.rect.end().x);
        y1 = std::max(y1, c.rect.end().y);
        EXPECT_FLOAT_EQ(c.rect.size.x, 24.0f);
        EXPECT_NEAR(c.color.a, 0.22f, 1e-5f);
        // Tiles sit on the grid moved by the wind: 16 px of drift in x, 6 in y.
        EXPECT_NEAR(std::fmod(c.rect.position.x - 16.0f + 240.0f, 24.0f), 0.0f, 1e-3f);
        EXPECT_NEAR(std::fmod(c.rect.position.y - 6.0f + 240.0f, 24.0f), 0.0f, 1e-3f);
    }
    // Together the tiles must reach past the visible area on all four sides.
    EXPECT_LE(x0, visible.position.x);
    EXPECT_LE(y0, visible.position.y);
    EXPECT_GE(x1, visible.end().x);
    EXPECT_GE(y1, visible.end().y);

    DrawList none;
    // A scale of 0 gives tiles without size, which could never fill the area, so nothing is drawn.
    layer.draw(none, visible, 0.0f, {}, 0.0f, Color(1, 1, 1, 1), 1.0f);
    // At 16 pixels a tile this area would need 62.5 million tiles along each axis. The layer draws
    // none instead of flooding the list.
    layer.draw(none, Rect2{{0, 0}, {1e9f, 1e9f}}, 0.0f, {}, 1.0f, Color(1, 1, 1, 1), 1.0f);
    EXPECT_TRUE(none.empty());
}

class Targets : public render_test::SoftwareFrame {};

TEST_F(Targets, BakeOnceAndSurviveADeviceReset) {
    auto baked = engine::RenderTarget::bake(*renderer, 16, 16, [](engine::Renderer& r) {
        DrawList list;
        list.draw_rect(Rect2{{0, 0}, {8, 16}}, Color(0, 1, 0, 1));
        engine::Canvas::replay(list, {}, Color(1, 1, 1, 1), engine::TextureFilter::NEAREST, r);
    });
    ASSERT_NE(baked, nullptr);
    // Unlike a plain render target, a bake keeps its pixels on the CPU.
    ASSERT_NE(baked->image(), nullptr);
    EXPECT_EQ(baked->image()->get_rgba(2, 2), 0x00FF00FFu);
    EXPECT_EQ(baked->image()->get_rgba(12, 2) & 0xFF, 0u);  // transparent where nothing was drawn

    DrawList show;
    show.draw_texture(baked, {10, 10});
    engine::Image before = frame(show);
    // The reset is announced by hand. The renderer must accept the event and raise its generation,
    // and the same draw list must still show the bake afterwards.
    SDL_Event reset{};
    reset.type = SDL_RENDER_DEVICE_RESET;
    uint64_t generation = renderer->generation();
    EXPECT_TRUE(renderer->handle_event(reset));
    EXPECT_GT(renderer->generation(), generation);
    engine::Image after = frame(show);
    EXPECT_TRUE(near(before, 12, 12, Rgba{0, 255, 0, 255}));
    EXPECT_TRUE(near(after, 12, 12, Rgba{0, 255, 0, 255}));
    // This is column 12 of the bake, in its undrawn half, so the black background shows through.
    EXPECT_TRUE(near(after, 22, 12, Rgba{0, 0, 0, 255}));

    // Sizes of zero or above the renderer's limit are refused before the painter is needed, so a
    // null one will do.
    EXPECT_EQ(engine::RenderTarget::bake(*renderer, 0, 4, nullptr), nullptr);
    EXPECT_EQ(engine::RenderTarget::bake(*renderer, renderer->max_texture_size() + 1, 4, nullptr),
              nullptr);
}

TEST_F(Targets, ViewDrawnEveryFrameIntoATarget) {
    engine::RenderTarget view(20, 20);
    // The second pass reuses the target, so it shows that begin works again after end and that the
    // texture carries the latest picture.
    for (Color c : {Color(1, 0, 0, 1), Color(0, 0, 1, 1)}) {
        ASSERT_TRUE(view.begin(*renderer));
        EXPECT_EQ(renderer->output_size(), (engine::Vector2i{20, 20}));
        DrawList scene;
        scene.draw_circle({10, 10}, 6, c);
        engine::Canvas::replay(scene, {}, Color(1, 1, 1, 1), engine::TextureFilter::NEAREST,
                               *renderer);
        view.end();
        // Ending the target must hand the output back at its full size, or the frame drawn next
        // would go to the wrong place.
        EXPECT_EQ(renderer->output_size(), (engine::Vector2i{W, H}));
        DrawList ui;
        ui.draw_texture(view.texture(), {30, 30});
        engine::Image img = frame(ui);
        EXPECT_TRUE(near(img, 40, 40, Rgba{int(c.r * 255), 0, int(c.b * 255), 255}));
        EXPECT_TRUE(near(img, 31, 31, Rgba{0, 0, 0, 255}));  // the target's clear is transparent
    }
}

TEST_F(Targets, LargeBakesAreCutIntoChunks) {
    // A 50x30 picture with a diagonal of green squares, baked in chunks of 16.
    auto chunks = engine::RenderTarget::bake_chunked(
        *renderer, 50, 30,
        [](engine::Renderer& r, engine::Rect2i area) {
            DrawList list;
            // The whole picture is drawn for every chunk and whatever falls outside is cut off.
            // The fourth square spans x 30 to 34 and crosses the seam at 32, so it needs both
            // neighbours.
            for (int i = 0; i < 5; ++i)
                list.draw_rect(Rect2{{i * 10.0f, i * 6.0f}, {4, 4}}, Color(0, 1, 0, 1));
            // Moves the chunk's corner to the origin, so the painter can keep using picture
            // coordinates.
            engine::Canvas::replay(list,
                                   engine::Transform2D::translation(
                                       {float(-area.position.x), float(-area.position.y)}),
                                   Color(1, 1, 1, 1), engine::TextureFilter::NEAREST, r);
        },
        16);
    ASSERT_EQ(chunks.size(), 4u * 2u);
    // 50 / 16 and 30 / 16 round up to 4 columns and 2 rows. The last chunk keeps the remainder: 50
    // - 48 = 2 wide and 30 - 16 = 14 high.
    EXPECT_EQ(chunks.back().area, (engine::Rect2i{{48, 16}, {2, 14}}));
    // Put back together, every square is where it was drawn.
    engine::Image whole(50, 30);
    for (auto& c : chunks) whole.blit(*c.texture->image(), c.area.position.x, c.area.position.y);
    for (int i = 0; i < 5; ++i) {
        // Two pixels in is the middle of a 4 pixel square, and six pixels in is the gap to its
        // right.
        EXPECT_EQ(whole.get_rgba(i * 10 + 2, i * 6 + 2), 0x00FF00FFu) << i;
        EXPECT_EQ(whole.get_rgba(i * 10 + 6, i * 6 + 2) & 0xFF, 0u) << i;
    }
    EXPECT_TRUE(engine::RenderTarget::bake_chunked(*renderer, 0, 10, nullptr).empty());
}
