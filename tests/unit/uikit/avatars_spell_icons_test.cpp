/*
 * Checks how portraits and spell icons are cut out of larger sheets and kept for later calls. The
 * sheets are generated so that the colour of a pixel encodes its cell, and reading back one pixel
 * tells which cell was cut. Files are written before the lookup that should find them, because
 * misses are remembered as well as hits: Avatars looks again for a missing atlas after a second of
 * the manual clock, while SpellIcons keeps its null.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/core/clock.hpp"
#include "engine/core/json.hpp"
#include "engine/render/texture.hpp"
#include "sprite_fixture.hpp"
#include "support/scene_harness.hpp"
#include "ui/components/avatars.hpp"
#include "ui/components/spell_icons.hpp"

using engine::Color;
using engine::Dictionary;
using engine::Image;
using ui::Avatars;
using ui::SpellIcons;

using sprite_test::paint;

namespace {

// Portrait i is filled with (i, 255 - i, 7).
engine::Image atlas() {
    return sprite_test::paint(1232, 1120, [](int x, int y) {
        // The atlas is 11 columns by 10 rows of 112 px cells, numbered row by row: pixel (0, 112)
        // gives 1 * 11 + 0 = 11, the first cell of the second row.
        const int i = (y / 112) * 11 + x / 112;
        return Color(float(i) / 255.0f, float(255 - i) / 255.0f, 7 / 255.0f, 1);
    });
}

// Packed with red in the top byte and alpha in the lowest, to compare directly with get_rgba;
// portrait 11 is 0x0BF407FF.
uint32_t portrait_rgba(int i) {
    return (uint32_t(i) << 24) | (uint32_t(255 - i) << 16) | (7u << 8) | 0xFFu;
}

uint32_t middle(const std::shared_ptr<engine::Texture>& t) {
    return t->image()->get_rgba(t->width() / 2, t->height() / 2);
}

using AvatarsTest = sprite_test::SpriteData;

TEST_F(AvatarsTest, CellsByIndexCutOnceAndKept) {
    write_png(Avatars::ATLAS_PATH, atlas());
    EXPECT_EQ(Avatars::texture(-1), nullptr);
    EXPECT_EQ(Avatars::texture(110), nullptr);
    // 10 ends the first row, 11 begins the second and 109 is the last cell, so a wrong column
    // count shows up here. Reading two opposite corners catches a cut that is off by one pixel.
    for (int i : {0, 10, 11, 57, 109}) {
        auto t = Avatars::texture(i);
        ASSERT_NE(t, nullptr) << i;
        EXPECT_EQ(t->width(), 112);
        EXPECT_EQ(t->height(), 112);
        EXPECT_EQ(t->image()->get_rgba(0, 0), portrait_rgba(i)) << i;
        EXPECT_EQ(t->image()->get_rgba(111, 111), portrait_rgba(i)) << i;
        EXPECT_EQ(Avatars::texture(i), t);
    }
}

TEST_F(AvatarsTest, AMissingAtlasIsLookedForAgainAtMostOnceASecond) {
    engine::ManualClock clock;
    // A picker drawing every cell finds nothing.
    for (int i = 0; i < Avatars::COUNT; ++i) EXPECT_EQ(Avatars::texture(i), nullptr);
    write_png(Avatars::ATLAS_PATH, atlas());
    // The clock stood still during the failed lookups, so at 999 ms the atlas still counts as
    // missing although the file now exists; one more millisecond completes the second.
    clock.advance_ms(999);
    EXPECT_EQ(Avatars::texture(11), nullptr);  // not looked for yet
    clock.advance_ms(1);
    auto t = Avatars::texture(11);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(middle(t), portrait_rgba(11));

    // An unreadable atlas counts as missing.
    forget();
    write(Avatars::ATLAS_PATH, "not a picture");
    EXPECT_EQ(Avatars::texture(0), nullptr);
}

TEST_F(AvatarsTest, TheAccountsPortrait) {
    testing_support::SceneHarness h;
    engine::Node* n = h.root()->make_child<engine::Node>("x");
    EXPECT_EQ(Avatars::current(*n), -1);
    h.root()->make_child<sprite_test::ContaFalsa>();
    EXPECT_EQ(Avatars::current(*n), 17);
    // This node was never put in the tree, so the account node added above does not count for it.
    engine::Node loose;
    EXPECT_EQ(Avatars::current(loose), -1);
}

// Effect sheets: frame c is (10c, 100, 50); missile cells: (c, r) is (20c, 40r, 200).
class SpellIconsTest : public sprite_test::SpriteData {
  protected:
    void SetUp() override {
        SpriteData::SetUp();
        write("data/fx.json", R"({
            "e": {"7": {"w": 4, "h": 5, "fr": 7}, "2": {"w": 4, "h": 5, "fr": 2},
                  "1": {"w": 4, "h": 5}, "3": {"fr": 0}, "9": {"w": 4, "h": 5, "fr": 3}},
            "m": {"4": {"w": 6, "h": 3}, "8": {"w": 6, "h": 3}}})");
        // Id 11 gets a sheet but no table entry, and id 9 an entry but no sheet, which covers both
        // kinds of miss.
        for (const char* id : {"7", "2", "1", "3", "11"})
            write_png(std::string("assets/fx/effects/") + id + ".png",
                      paint(64, 32, [](int x, int) { return effect_colour(x / 4); }));
        write_png("assets/fx/missiles/4.png", paint(18, 9, [](int x, int y) {
                      return Color(float(20 * (x / 6)) / 255.0f, float(40 * (y / 3)) / 255.0f,
                                   200 / 255.0f, 1);
                  }));
    }
    static Color effect_colour(int c) {
        return Color(float(10 * c) / 255.0f, 100 / 255.0f, 50 / 255.0f, 1);
    }
    static uint32_t effect_rgba(int c) {
        return (uint32_t(10 * c) << 24) | (100u << 16) | (50u << 8) | 0xFFu;
    }
    static Dictionary spell(const Dictionary& fx) { return Dictionary{{"fx", fx}}; }
};

TEST_F(SpellIconsTest, EffectIconsAreTheMiddleFrame) {
    // The column is the frame count halved and rounded down: 7 / 2 = 3 and 2 / 2 = 1. Id 1 has no
    // count and falls back to one frame, column 0.
    const struct {
        int64_t id;
        int column;
    } cases[] = {{7, 3}, {2, 1}, {1, 0}};
    for (const auto& c : cases) {
        auto t = SpellIcons::effect(c.id);
        ASSERT_NE(t, nullptr) << c.id;
        EXPECT_EQ(t->width(), 4);
        EXPECT_EQ(t->height(), 5);
        EXPECT_EQ(middle(t), effect_rgba(c.column)) << c.id;
        EXPECT_EQ(SpellIcons::effect(c.id), t);
    }
    // Defaults: 32 x 32, one frame.
    auto d = SpellIcons::effect(3);
    // The 32 px cut spans several 4 px colour columns; its middle pixel, x = 16, lies in column 16
    // / 4 = 4.
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->width(), 32);
    EXPECT_EQ(middle(d), effect_rgba(4));
    // No image, no entry, no id.
    EXPECT_EQ(SpellIcons::effect(9), nullptr);
    EXPECT_EQ(SpellIcons::effect(11), nullptr);
    EXPECT_EQ(SpellIcons::effect(0), nullptr);
    EXPECT_EQ(SpellIcons::effect(-7), nullptr);
    // A none is kept too: the image that turns up later is not looked for.
    write_png("assets/fx/effects/9.png", paint(12, 5, [](int x, int) { return effect_colour(x); }));
    // Emptying the texture cache leaves the null remembered by SpellIcons as the reason for the
    // result below.
    engine::TextureCache::instance().clear();
    EXPECT_EQ(SpellIcons::effect(9), nullptr);
}

TEST_F(SpellIconsTest, MissileIconsAreTheEastCellOfTheGrid) {
    auto t = SpellIcons::missile(4);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->width(), 6);
    EXPECT_EQ(t->height(), 3);
    // Red 40 is 20 * 2 and green 40 is 40 * 1, so this is column 2, row 1 of the 3 x 3 grid,
    // starting at pixel (12, 3).
    EXPECT_EQ(t->image()->get_rgba(0, 0), (40u << 24) | (40u << 16) | (200u << 8) | 0xFFu);
    EXPECT_EQ(SpellIcons::missile(8), nullptr);  // no image
    EXPECT_EQ(SpellIcons::missile(5), nullptr);  // no entry
}

TEST_F(SpellIconsTest, IconPriority) {
    const auto fx = [](const char* text) {
        return spell(engine::json_parse(text).value.as_dict());
    };
    // Together the rows fix the order hit, area, center, missile, trail. An id of 0 or one without
    // an icon is passed over: hit 9 has no sheet, so area 2 wins in the first row.
    const struct {
        const char* fx;
        std::shared_ptr<engine::Texture> want;
    } cases[] = {
        {R"({"hit": 9, "area": 2, "center": 7})", SpellIcons::effect(2)},
        {R"({"hit": 7, "area": 2})", SpellIcons::effect(7)},
        {R"({"center": 1, "missile": 4})", SpellIcons::effect(1)},
        {R"({"hit": 9, "missile": 4, "trail": 7})", SpellIcons::missile(4)},
        {R"({"missile": 8, "trail": 7})", SpellIcons::effect(7)},
        {R"({"hit": 0, "area": 0, "center": 0, "missile": 0, "trail": 0})", nullptr},
        {R"({"hit": 9, "trail": 9})", nullptr},
        {R"({})", nullptr},
    };
    // This compares pointers, which works because repeated lookups return the same kept texture.
    for (const auto& c : cases) EXPECT_EQ(SpellIcons::of(fx(c.fx)), c.want) << c.fx;
    EXPECT_EQ(SpellIcons::of(Dictionary()), nullptr);
}

}  // namespace
