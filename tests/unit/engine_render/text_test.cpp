#include <gtest/gtest.h>

#include <string>

#include "engine/render/font.hpp"
#include "engine/render/recording_backend.hpp"
#include "engine/render/text_cache.hpp"
#include "engine/render/texture.hpp"
#include "render_fixture.hpp"
#include "support/shipped_data.hpp"

using engine::Color;
using engine::DrawList;

namespace {

std::string font_bytes(const char* name) {
    return engine::read_file(support::shipped_path(std::string("assets/fonts/") + name))
        .value_or("");
}

std::shared_ptr<engine::Font> title_font(int size) {
    return engine::Font::from_bytes(font_bytes("Cinzel-Bold.ttf"), size,
                                    "cinzel@" + std::to_string(size));
}

}  // namespace

class Text : public render_test::SoftwareFrame {};

TEST_F(Text, OutlineSurroundsTheFill) {
    auto font = title_font(40);
    ASSERT_NE(font, nullptr);
    DrawList list;
    engine::TextStyle style;
    style.outline_size = 3;
    style.outline_color = Color(1, 0, 0, 1);
    list.draw_string(*font, {6, 6.0f + font->ascent() * 0.8f}, "I", Color(1, 1, 1, 1), style);
    engine::Image img = frame(list);
    keep(img, "outlined_text");
    // Along the middle row of the glyph: red, then white, then red again.
    int row = -1;
    for (int y = 0; y < H && row < 0; ++y) {
        for (int x = 0; x < W; ++x) {
            auto p = render_test::rgba_of(img, x, y);
            if (p.r > 240 && p.g > 240 && p.b > 240) {
                row = y + 4;
                break;
            }
        }
    }
    ASSERT_GE(row, 0) << "no fill drawn";
    int first = -1, last = -1, white = 0;
    for (int x = 0; x < W; ++x) {
        auto p = render_test::rgba_of(img, x, row);
        if (p.r < 40) continue;
        if (first < 0) first = x;
        last = x;
        if (p.g > 240 && p.b > 240) ++white;
    }
    ASSERT_GE(first, 0);
    auto left = render_test::rgba_of(img, first + 1, row),
         right = render_test::rgba_of(img, last - 1, row);
    EXPECT_GT(left.r, 150);
    EXPECT_LT(left.g, 80);
    EXPECT_GT(right.r, 150);
    EXPECT_LT(right.g, 80);
    EXPECT_GT(white, 0);
}

TEST(TextLayout, MetricsAndWrap) {
    auto font = title_font(16);
    ASSERT_NE(font, nullptr);
    EXPECT_GT(font->ascent(), 0);
    EXPECT_GE(font->line_height(), font->ascent());
    float w1 = font->string_width("A"), w3 = font->string_width("AAA");
    EXPECT_GT(w1, 0.0f);
    EXPECT_GT(w3, w1 * 2.5f);
    EXPECT_EQ(font->string_width(""), 0.0f);

    float limit = font->string_width("BOM DIA") + 1.0f;
    auto lines = font->wrap("BOM DIA BOM DIA\nFIM", limit);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], "BOM DIA");
    EXPECT_EQ(lines[1], "BOM DIA");
    EXPECT_EQ(lines[2], "FIM");
    // An over-long word is broken so that every piece fits.
    auto broken = font->wrap("AAAAAAAAAAAAAAAAAAAA", w3 + 1.0f);
    ASSERT_GT(broken.size(), 1u);
    std::string joined;
    for (auto& l : broken) {
        EXPECT_LE(font->string_width(l), w3 + 1.0f);
        joined += l;
    }
    EXPECT_EQ(joined, "AAAAAAAAAAAAAAAAAAAA");
    // Accented text measures and breaks on whole characters.
    auto accents = font->wrap("ÇÃOÇÃOÇÃO", font->string_width("ÇÃ") + 1.0f);
    for (auto& l : accents) EXPECT_GT(font->string_width(l), 0.0f) << l;
}

TEST(TextLayout, BadFontsAreRefused) {
    EXPECT_EQ(engine::Font::from_bytes("not a font", 12, "bad"), nullptr);
    EXPECT_EQ(engine::Font::from_bytes(font_bytes("Cinzel-Bold.ttf"), 0, "zero"), nullptr);
    EXPECT_EQ(engine::Font::load("assets/fonts/none.ttf", 12), nullptr);
}

TEST(TextDraw, CacheAndLayersOrder) {
    auto font = title_font(20);
    ASSERT_NE(font, nullptr);
    auto& cache = engine::TextCache::instance();
    cache.clear();
    auto a = cache.get(*font, "Olá", 0);
    auto b = cache.get(*font, "Olá", 0);
    auto ring = cache.get(*font, "Olá", 2);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, ring);
    EXPECT_EQ(ring->width(), a->width() + 4);
    EXPECT_EQ(cache.get(*font, "", 0), nullptr);

    DrawList list;
    engine::TextStyle style;
    style.outline_size = 2;
    style.shadow_color = Color(0, 0, 0, 0.5f);
    list.draw_string(*font, {10, 30}, "Olá", Color(1, 1, 0, 1), style);
    engine::RecordingBackend rec;
    engine::Canvas::replay(list, {}, Color(1, 1, 1, 1), engine::TextureFilter::LINEAR, rec);
    ASSERT_EQ(rec.calls().size(), 3u);
    EXPECT_EQ(rec.calls()[0].part, engine::TextPart::SHADOW);
    EXPECT_EQ(rec.calls()[1].part, engine::TextPart::OUTLINE);
    EXPECT_EQ(rec.calls()[2].part, engine::TextPart::FILL);
    EXPECT_EQ(rec.texts(), std::vector<std::string>{"Olá"});

    // Past its limit the cache drops the least recently used half.
    cache.set_limit(8);
    for (int i = 0; i < 20; ++i) cache.get(*font, "n" + std::to_string(i), 0);
    EXPECT_LE(cache.size(), 8u);
    EXPECT_NE(cache.get(*font, "n19", 0), nullptr);
    cache.set_limit(4096);
    cache.clear();
}
