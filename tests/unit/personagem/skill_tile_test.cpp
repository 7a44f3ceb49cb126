/*
 * Draws a single skill tile at (20, 20) and checks it from outside, by the pixels it leaves and
 * the signal it sends. The fixture gives the tile index 3 and steps one frame, so it is laid out
 * before a test begins. Changes to the selection or key text are followed by another step before
 * pixels are read. Pixel positions are window coordinates, so they carry the tile's offset of 20.
 */
#include "scenes/personagem/skill_tile.hpp"

#include <gtest/gtest.h>

#include "engine/input/input_event.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "support/scene_harness.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace {

using engine::Vector2;
using ui_test::pixel_near;
using ui_test::Rgb;

class Tile : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        tile = add<scenes::SkillTile>();
        tile->set_position({20, 20});
        tile->index = 3;
        h.step();
    }
    scenes::SkillTile* tile = nullptr;
};

TEST_F(Tile, FrameRingsIconAndBadgeFollowTheSelection) {
    // A 4 x 4 icon, red on the left half and blue on the right: drawn without
    // smoothing, the two halves meet in a sharp edge.
    engine::Image img(4, 4, engine::Color(0, 0, 1, 1));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 2; ++x) img.set_pixel(x, y, engine::Color(1, 0, 0, 1));
    tile->set_icon(engine::Texture::from_image(img));
    tile->set_key_text("-");
    struct Caso {
        bool selected;
        Rgb borda, moldura, disco;
    };
    // Selection changes the outer border, the frame inside it and the badge's disc; the dark line
    // and the plate further in are the same in both rows.
    const Caso casos[] = {
        {true, {0xf0, 0xd4, 0x88}, {0xc9, 0xa1, 0x4a}, {0xc9, 0xa1, 0x4a}},
        {false, {0x12, 0x0d, 0x08}, {0x6b, 0x6a, 0x66}, {0x57, 0x50, 0x4a}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.selected);
        tile->set_selected(c.selected);
        h.step();
        engine::Image p = pixels();
        // Half of the 92 pixel side, so the samples to the right cross the left edge away from its
        // corners.
        const int meio = 20 + 46;
        EXPECT_TRUE(pixel_near(p, 21, meio, c.borda));
        EXPECT_TRUE(pixel_near(p, 23, meio, c.moldura));
        EXPECT_TRUE(pixel_near(p, 25, meio, {0x12, 0x0d, 0x08}));
        EXPECT_TRUE(pixel_near(p, 28, 24 + 4, {0x1c, 0x18, 0x15}));
        // The icon fills the square less 12 pixels each side: 68 pixels.
        EXPECT_TRUE(pixel_near(p, 32, 40, {255, 0, 0}));
        // Each icon pixel covers 17 screen pixels, so red ends at 33 and blue starts at 34 with no
        // blended column between.
        EXPECT_TRUE(pixel_near(p, 20 + 12 + 33, 40, {255, 0, 0}));
        EXPECT_TRUE(pixel_near(p, 20 + 12 + 34, 40, {0, 0, 255}));
        EXPECT_TRUE(pixel_near(p, 20 + 79, 40, {0, 0, 255}));
        EXPECT_TRUE(pixel_near(p, 20 + 81, 40, {0x1c, 0x18, 0x15}));
        // The badge, centred 16 pixels from the lower right corner.
        const Vector2 c0{20 + 92 - 16, 20 + 92 - 16};
        // Off centre, to hit the disc and miss the key text in its middle.
        EXPECT_TRUE(pixel_near(p, static_cast<int>(c0.x) + 6, static_cast<int>(c0.y) - 9, c.disco));
        EXPECT_TRUE(pixel_near(p, static_cast<int>(c0.x) - 14, static_cast<int>(c0.y),
                               {0x12, 0x0d, 0x08}, 24));
    }

    // Without a key there is no badge.
    tile->set_key_text("");
    h.step();
    // The same point as the disc sample above, (96 + 6, 96 - 9), now shows the plate.
    EXPECT_TRUE(pixel_near(pixels(), 102, 87, {0x1c, 0x18, 0x15}));
}

TEST_F(Tile, APressReportsItsSkillAndTheSizeIsItsMinimum) {
    testing_support::SignalSpy<int> picks(tile->picked);
    EXPECT_EQ(press({60, 60}), engine::InputPass::Controls);
    release({60, 60});
    press({60, 60}, 3);
    release({60, 60}, 3);
    engine::MouseButtonEvent emulada;
    emulada.pressed = true;
    emulada.position = {60, 60};
    emulada.from_touch = true;
    send(emulada);
    touch(0, engine::TouchEvent::Phase::Press, {60, 60});
    // The left press and the touch count; the right press and the mouse event derived from a touch
    // do not.
    ASSERT_EQ(picks.count(), 2u) << "no right button; a tap picks once, by its touch";
    EXPECT_EQ(std::get<0>(picks.calls[0]), 3);
    EXPECT_EQ(tile->custom_minimum_size(), (Vector2{92, 92}));
    tile->set_tile_px(64);
    EXPECT_EQ(tile->custom_minimum_size(), (Vector2{64, 64}));
    EXPECT_EQ(tile->default_cursor_shape(), engine::CursorShape::PointingHand);
}

}  // namespace
