#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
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

// Hands everything to a renderer but asks for strings as their parts: how
// they were drawn before they had pictures.
class PartsOnly : public engine::RenderBackend {
  public:
    explicit PartsOnly(engine::RenderBackend& to) : to_(to) {}
    void draw_triangles(const engine::DrawCommand& source, engine::Texture* texture,
                        const engine::Vertex* vertices, int count, engine::BlendMode blend,
                        engine::TextureFilter filter) override {
        to_.draw_triangles(source, texture, vertices, count, blend, filter);
    }
    void set_clip(std::optional<engine::Rect2i> rect) override { to_.set_clip(rect); }
    engine::Vector2i output_size() const override { return to_.output_size(); }
    bool draws_text_pictures() const override { return false; }

  private:
    engine::RenderBackend& to_;
};

}  // namespace

class Text : public render_test::SoftwareFrame {};

// A styled string comes from one cached picture of its shadow, outline and
// fill; the picture is what drawing the three one by one gives, whether it was
// made for this frame or taken from the cache, over a plain or a busy ground.
TEST_F(Text, CachedPictureIsTheStringDrawnLayerByLayer) {
    auto font = title_font(17);
    ASSERT_NE(font, nullptr);
    engine::TextStyle style;
    style.outline_size = 2;
    style.outline_color = Color(0.1f, 0.1f, 0.6f, 1);
    style.shadow_color = Color(0, 0, 0, 0.6f);
    style.shadow_offset = {2, 3};
    DrawList ground;
    for (int i = 0; i < 8; ++i)
        ground.draw_rect({{i * 8.0f, 0}, {8, 64}}, Color(i / 7.0f, 0.5f, 1 - i / 7.0f, 1));
    auto draw = [&](bool busy, bool parts) {
        DrawList list;
        list.draw_string(*font, {4, 40}, "Água", Color(1, 0.85f, 0.2f, 1), style);
        renderer->clear(Color(0.2f, 0.3f, 0.2f, 1));
        PartsOnly layered(*renderer);
        engine::RenderBackend& to =
            parts ? static_cast<engine::RenderBackend&>(layered) : *renderer;
        if (busy)
            engine::Canvas::replay(ground, {}, Color(1, 1, 1, 1), engine::TextureFilter::NEAREST,
                                   to);
        engine::Canvas::replay(list, {}, Color(1, 1, 1, 1), engine::TextureFilter::LINEAR, to);
        return renderer->read_pixels();
    };
    for (bool busy : {false, true}) {
        engine::TextCache::instance().clear();
        engine::Image fresh = draw(busy, false);
        engine::Image cached = draw(busy, false);
        engine::Image layered = draw(busy, true);
        keep(cached, busy ? "text_picture_busy" : "text_picture");
        keep(layered, busy ? "text_layers_busy" : "text_layers");
        int worst = 0, inked = 0;
        for (int y = 0; y < H; ++y) {
            for (int x = 0; x < W; ++x) {
                ASSERT_EQ(cached.get_rgba(x, y), fresh.get_rgba(x, y)) << x << ", " << y;
                auto a = render_test::rgba_of(cached, x, y),
                     b = render_test::rgba_of(layered, x, y);
                worst = std::max(
                    {worst, std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
                if (!busy && (a.r != 51 || a.g != 77)) ++inked;
            }
        }
        EXPECT_LE(worst, 3) << (busy ? "busy ground" : "plain ground");
        if (!busy) {
            EXPECT_GT(inked, 200) << "the string was drawn";
        }
    }
}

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

// Fills and rings of several widths, drawn in any order, come out the same
// each time and leave the font's measures as they were.
TEST(TextLayout, RingsAndFillsInAnyOrderAreTheSamePictures) {
    auto font = title_font(22), fresh = title_font(22);
    ASSERT_TRUE(font && fresh);
    auto same = [](const std::optional<engine::Image>& a, const std::optional<engine::Image>& b) {
        return a && b && a->width() == b->width() && a->height() == b->height() &&
               std::equal(a->data(), a->data() + a->width() * a->height() * 4, b->data());
    };
    auto fill = font->rasterize("127!", 0);
    auto ring = font->rasterize("127!", 5);
    ASSERT_TRUE(fill && ring);
    EXPECT_EQ(ring->width(), fill->width() + 10);
    EXPECT_EQ(ring->height(), fill->height() + 10);
    EXPECT_TRUE(font->rasterize("340", 4));
    EXPECT_TRUE(font->rasterize("340", 0));
    EXPECT_TRUE(same(font->rasterize("127!", 5), ring));
    EXPECT_TRUE(same(font->rasterize("127!", 0), fill));
    // Measured for the first time after them, as by a font that drew nothing.
    EXPECT_EQ(font->string_width("90 + 1"), fresh->string_width("90 + 1"));
    EXPECT_EQ(font->ascent(), fresh->ascent());
    EXPECT_EQ(font->line_height(), fresh->line_height());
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
    // And past its budget of pixel bytes, whatever the count: a string's
    // picture is larger than the bare "Olá", so at most three fit.
    cache.clear();
    cache.set_byte_limit(static_cast<size_t>(a->width()) * a->height() * 4 * 3);
    for (int i = 0; i < 20; ++i) {
        auto pic = cache.get_picture(*font, "Olá" + std::to_string(i), Color(1, 1, 1, 1), style);
        ASSERT_NE(pic.texture, nullptr);
    }
    EXPECT_LE(cache.size(), 8u);  // pictures and the glyphs they were made of
    cache.set_byte_limit(size_t{32} << 20);
    cache.clear();
}
