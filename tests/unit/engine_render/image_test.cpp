/*
 * Checks pixels held on the CPU first, then the generators, textures and caches built on top of
 * them. Images are filled by hand and read back as packed 0xRRGGBBAA words, so a wrong channel,
 * rounding or edge shows up as a different number. Textures are asked for their derived data
 * before and after set_image, to prove that it follows the new pixels. The texture cache test
 * works on the process-wide GameData and TextureCache instances, so it has to put the old root
 * back and empty the cache when it ends.
 */
#include "engine/render/image.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/core/game_data.hpp"
#include "engine/render/image_generators.hpp"
#include "engine/render/outfit_recolor.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"

using engine::Color;
using engine::Image;
using engine::Rect2i;

TEST(ImagePixels, ReadWriteBoundsAndRegions) {
    Image img(8, 6);
    // A new image is transparent all over, and with nothing visible the used rectangle has size
    // zero.
    EXPECT_EQ(img.get_used_rect().size, (engine::Vector2i{0, 0}));
    img.set_pixel(2, 1, Color(1, 0, 0, 1));
    img.set_pixel(5, 4, Color(0, 0, 1, 0.5f));
    img.set_pixel(-1, 0, Color(1, 1, 1, 1));  // outside: ignored
    img.set_pixel(8, 0, Color(1, 1, 1, 1));
    EXPECT_EQ(img.get_rgba(2, 1), 0xFF0000FFu);
    EXPECT_EQ(img.get_rgba(100, 100), 0u);
    // Both ends are included: x from 2 to 5 and y from 1 to 4 give a size of 4 by 4. The pixel of
    // half alpha counts as used.
    EXPECT_EQ(img.get_used_rect(), (Rect2i{{2, 1}, {4, 4}}));
    // Limited to x below 4, the search finds just the pixel at (2, 1). The answer stays in image
    // coordinates.
    EXPECT_EQ(img.get_used_rect(Rect2i{{0, 0}, {4, 6}}), (Rect2i{{2, 1}, {1, 1}}));

    Image part = img.get_region(Rect2i{{2, 1}, {2, 2}});
    EXPECT_EQ(part.get_rgba(0, 0), 0xFF0000FFu);
    Image canvas(4, 4, Color(0, 1, 0, 1));
    // Of the 2x2 part only its own pixel (0, 0) lands on the 4x4 canvas, at (3, 3).
    canvas.blit(part, 3, 3);  // mostly off the edge: clipped
    EXPECT_EQ(canvas.get_rgba(3, 3), 0xFF0000FFu);
    EXPECT_EQ(canvas.get_rgba(2, 2), 0x00FF00FFu);

    EXPECT_FALSE(Image::from_encoded("").has_value());
    EXPECT_FALSE(Image::from_encoded("definitely not a png").has_value());
    EXPECT_TRUE(Image(-3, 4).empty());
}

TEST(ImagePixels, SilhouetteAndBlurStayInsideTheirCell) {
    // Two 4x4 frames side by side; only the left one has a pixel, at its edge.
    Image sheet(8, 4);
    sheet.set_pixel(3, 1, Color(0.2f, 0.4f, 0.6f, 1));
    // The silhouette paints the visible pixel white, so from here on alpha alone carries the shape
    // and the blur checks read just the low byte.
    Image sil = sheet.silhouette();
    EXPECT_EQ(sil.get_rgba(3, 1), 0xFFFFFFFFu);
    // The last two arguments are the frame size. Column 3 ends the first frame and column 4 starts
    // the second, so a blur that ignored frames would leak into column 4.
    sil.blur_alpha_cells(1, 4, 4);
    EXPECT_GT(sil.get_rgba(2, 1) & 0xFF, 0u);  // spreads inside its frame
    EXPECT_EQ(sil.get_rgba(4, 1) & 0xFF, 0u);  // never into the next
    // The pixel gives up part of its own alpha to its neighbours.
    EXPECT_LT(sil.get_rgba(3, 1) & 0xFF, 255u);
}

TEST(ImagePixels, ResampledIsSmoothClampedAndWeightedByAlpha) {
    // Black and white halves, scaled four times: the seam blends, the far
    // ends keep their colours, and a region can be cut from the middle.
    Image src(2, 1);
    src.set_pixel(0, 0, Color(0, 0, 0, 1));
    src.set_pixel(1, 0, Color(1, 1, 1, 1));
    Image big = src.resampled({{0, 0}, {2, 1}}, 8, 4);
    ASSERT_EQ(big.width(), 8);
    ASSERT_EQ(big.height(), 4);
    // The centre of target pixel 0 maps to source position 0.5 / 4 - 0.5 = -0.375, before the
    // first pixel's centre. It is clamped, so the end stays pure black.
    EXPECT_EQ(big.get_rgba(0, 2), 0x000000FFu);
    EXPECT_EQ(big.get_rgba(7, 2), 0xFFFFFFFFu);
    // Target pixels 3 and 4 map to source positions 0.375 and 0.625, on either side of the seam.
    // The bounds 40 and 215 are symmetric and wide, so they demand a blend without fixing its
    // exact curve.
    const int r3 = int(big.get_rgba(3, 0) >> 24), r4 = int(big.get_rgba(4, 0) >> 24);
    EXPECT_GT(r3, 40);
    EXPECT_LT(r3, r4);
    EXPECT_LT(r4, 215);
    EXPECT_EQ(big.get_rgba(3, 0), big.get_rgba(3, 3)) << "rows alike";
    // The region holds just the white pixel. Any black would mean that the filter had read outside
    // the region.
    EXPECT_EQ(src.resampled({{1, 0}, {1, 1}}, 3, 3).get_rgba(1, 1), 0xFFFFFFFFu);

    // A transparent neighbour lowers the alpha, never darkens the colour.
    Image red(2, 1);
    red.set_pixel(0, 0, Color(1, 0, 0, 1));
    Image half = red.resampled({{0, 0}, {2, 1}}, 4, 1);
    // The neighbour is transparent black. A plain average of the channels would pull red below
    // 0xFF, while weighting by alpha leaves the hue alone and lowers only the alpha.
    EXPECT_EQ(half.get_rgba(2, 0) >> 8, 0xFF0000u);
    EXPECT_LT(half.get_rgba(2, 0) & 0xFF, 255u);
    EXPECT_GT(half.get_rgba(2, 0) & 0xFF, 0u);

    // A region without width, or an empty source, leaves nothing visible in the result.
    EXPECT_TRUE(src.resampled({{0, 0}, {0, 1}}, 4, 4).get_used_rect().size.x == 0);
    EXPECT_TRUE(Image().resampled({{0, 0}, {1, 1}}, 4, 4).get_used_rect().size.x == 0);
    EXPECT_TRUE(src.resampled({{0, 0}, {2, 1}}, 0, 4).empty());
}

TEST(ImageGenerators, GradientsFollowTheirStops) {
    std::vector<engine::GradientStop> stops = {
        {0.0f, Color(1, 0, 0, 1)}, {0.5f, Color(0, 1, 0, 1)}, {1.0f, Color(0, 0, 1, 0)}};
    // Offsets before the first stop or after the last one take that stop's colour.
    EXPECT_EQ(engine::gradient_color_at(stops, -1.0f), stops[0].color);
    EXPECT_EQ(engine::gradient_color_at(stops, 2.0f), stops[2].color);
    // 0.25 lies halfway between the stops at 0 and 0.5, so red and green are mixed half and half.
    Color mid = engine::gradient_color_at(stops, 0.25f);
    EXPECT_NEAR(mid.r, 0.5f, 1e-5f);
    EXPECT_NEAR(mid.g, 0.5f, 1e-5f);
    // Without stops the answer is transparent black.
    EXPECT_EQ(engine::gradient_color_at({}, 0.5f), Color(0, 0, 0, 0));

    // The axis runs the full width of 100 pixels, so column 50 falls on the middle stop and column
    // 99 almost on the last, where alpha has faded to about 0.02.
    Image lin = engine::make_linear_gradient(100, 1, stops, {0, 0}, {100, 0});
    EXPECT_GT(lin.get_pixel(0, 0).r, 0.95f);
    EXPECT_GT(lin.get_pixel(50, 0).g, 0.95f);
    EXPECT_LT(lin.get_pixel(99, 0).a, 0.05f);
    Image rad = engine::make_radial_gradient(64, 64, stops, {32, 32}, 32);
    EXPECT_GT(rad.get_pixel(32, 32).r, 0.9f);
    // The corner is about 45 pixels from the centre and the radius is 32, so it is clamped to the
    // last stop, whose alpha is 0.
    EXPECT_LT(rad.get_pixel(0, 0).a, 0.05f);  // corners are past the radius
}

TEST(ImageGenerators, NoiseIsSeededBoundedAndTiles) {
    engine::NoiseParams params;
    params.frequency = 0.05f;
    auto a = engine::make_seamless_noise(64, 64, params);
    auto b = engine::make_seamless_noise(64, 64, params);
    // Only the seed changes, so a difference between a and c can come from nothing else.
    params.seed = 8;
    auto c = engine::make_seamless_noise(64, 64, params);
    ASSERT_EQ(a.size(), 64u * 64u);
    EXPECT_EQ(a, b);
    EXPECT_NE(a, c);
    // Each extreme starts at the far end of its range, so that the first samples replace it.
    float lo = 1, hi = 0, edge_jump = 0, inner_jump = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            float v = a[y * 64 + x];
            lo = std::min(lo, v);
            hi = std::max(hi, v);
        }
        // Wrapping from the last column to the first is as smooth as any step inside.
        edge_jump = std::max(edge_jump, std::fabs(a[y * 64 + 63] - a[y * 64]));
        inner_jump = std::max(inner_jump, std::fabs(a[y * 64 + 32] - a[y * 64 + 31]));
    }
    EXPECT_GE(lo, 0.0f);
    EXPECT_LE(hi, 1.0f);
    // Rules out a nearly constant field, which would pass the range and seam checks without being
    // noise.
    EXPECT_GT(hi - lo, 0.2f);
    // The step across the seam is compared with the step between the two middle columns. The
    // factor and the small constant leave room for chance, since both are maxima over just 64
    // rows.
    EXPECT_LT(edge_jump, inner_jump * 3.0f + 0.02f);
    EXPECT_TRUE(engine::make_seamless_noise(0, 10, params).empty());
}

TEST(OutfitRecolorTest, MaskPartsTakeTheirColoursAndBakesAreCached) {
    // The template is white under the pure mask colours, so the expected results there are the
    // part colours themselves.
    Image tmpl(4, 1, Color(1, 1, 1, 1));
    tmpl.set_pixel(3, 0, Color(0.5f, 0.5f, 0.5f, 1));
    Image mask(4, 1);
    mask.set_pixel(0, 0, Color(1, 1, 0, 1));     // head
    mask.set_pixel(1, 0, Color(1, 0, 0, 1));     // body
    mask.set_pixel(2, 0, Color(0, 0, 1, 1));     // feet
    mask.set_pixel(3, 0, Color(0.5f, 0, 0, 1));  // not a pure colour: untouched
    std::array<Color, 4> colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1),
                                   Color(0.5f, 0.5f, 0, 1)};
    Image out = engine::OutfitRecolor::recolor(tmpl, mask, colors);
    EXPECT_EQ(out.get_rgba(0, 0), 0xFF0000FFu);
    EXPECT_EQ(out.get_rgba(1, 0), 0x00FF00FFu);
    // Blue in the mask picks the fourth colour, not the third: 0.5 becomes 0x80 in red and green.
    EXPECT_EQ(out.get_rgba(2, 0), 0x808000FFu);
    EXPECT_EQ(out.get_rgba(3, 0), tmpl.get_rgba(3, 0));
    // A mask of another size changes nothing.
    EXPECT_EQ(engine::OutfitRecolor::recolor(tmpl, Image(2, 2), colors).get_rgba(0, 0),
              0xFFFFFFFFu);

    engine::OutfitRecolor cache;
    auto t = engine::Texture::from_image(tmpl);
    auto m = engine::Texture::from_image(mask);
    auto first = cache.get(t, m, "1,2,3,4", colors);
    EXPECT_EQ(cache.get(t, m, "1,2,3,4", colors), first);
    // The colours are the same as before and only the text key differs, yet another bake comes
    // back. The key, not the array, tells bakes of the same textures apart, so callers must change
    // it together with the colours.
    EXPECT_NE(cache.get(t, m, "4,3,2,1", colors), first);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_EQ(cache.get(nullptr, m, "x", colors), nullptr);
}

TEST(OutfitRecolorTest, BakesAreBoundedByCountAndBytesLeastRecentFirst) {
    std::array<Color, 4> colors = {Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1),
                                   Color(1, 1, 1, 1)};
    // A 4x4 sheet at 4 bytes per pixel takes 64 bytes, the unit of the byte limits below.
    auto t = engine::Texture::from_image(Image(4, 4, Color(1, 1, 1, 1)));
    auto m = engine::Texture::from_image(Image(4, 4, Color(1, 0, 0, 1)));
    // Three sheets of 64 bytes at most.
    engine::OutfitRecolor cache(3, 1 << 20);
    auto a = cache.get(t, m, "a", colors);
    cache.get(t, m, "b", colors);
    cache.get(t, m, "c", colors);
    // A hit also renews the entry: the order from oldest to newest goes from a, b, c to b, c, a.
    EXPECT_EQ(cache.get(t, m, "a", colors), a);  // "a" is now the most recent
    cache.get(t, m, "d", colors);                // "b" goes
    EXPECT_EQ(cache.size(), 3u);
    EXPECT_EQ(cache.bytes(), 3u * 64u);
    // This hit moves "a" behind "d", which leaves "c" as the oldest when "b" is baked again.
    EXPECT_EQ(cache.get(t, m, "a", colors), a);
    EXPECT_EQ(cache.size(), 3u);
    cache.get(t, m, "b", colors);  // baked again: "c" goes
    EXPECT_EQ(cache.size(), 3u);

    // Two sheets' worth of bytes.
    engine::OutfitRecolor small(100, 128);
    small.get(t, m, "a", colors);
    small.get(t, m, "b", colors);
    small.get(t, m, "c", colors);
    EXPECT_EQ(small.size(), 2u);
    EXPECT_EQ(small.bytes(), 128u);
    small.clear();
    EXPECT_EQ(small.bytes(), 0u);
}

TEST(TextureUsedRect, TheVisiblePartOfARegionFoundOnceAndForgottenWithNewPixels) {
    Image img(8, 4);
    img.set_pixel(5, 1, Color(1, 0, 0, 1));
    img.set_pixel(6, 2, Color(1, 0, 0, 0.5f));
    auto t = engine::Texture::from_image(img);
    const engine::Rect2i right{{4, 0}, {4, 4}}, left{{0, 0}, {4, 4}};
    // The result is in texture coordinates, not relative to the region: the pixels (5, 1) and (6,
    // 2) give position (5, 1) and size 2 by 2.
    EXPECT_EQ(t->used_rect(right), (engine::Rect2i{{5, 1}, {2, 2}}));
    EXPECT_EQ(t->used_rect(left).size, engine::Vector2i(0, 0));
    Image other(8, 4);
    other.set_pixel(0, 3, Color(0, 0, 1, 1));
    // Both regions have been asked for by now, so an answer kept from the old pixels would fail
    // the checks that follow.
    t->set_image(other);
    EXPECT_EQ(t->used_rect(left), (engine::Rect2i{{0, 3}, {1, 1}}));
    EXPECT_EQ(t->used_rect(right).size, engine::Vector2i(0, 0));
}

// One bit per pixel with any alpha, rows padded to whole words: pixels on
// both sides of a word's edge and a faint one count, a clear one does not.
TEST(TextureCoverage, MarksEveryPixelWithAlphaAndFollowsNewPixels) {
    Image img(70, 3);
    img.set_pixel(0, 0, Color(1, 0, 0, 1));
    img.set_pixel(63, 1, Color(0, 1, 0, 0.5f));
    img.set_pixel(64, 1, Color(0, 0, 1, 1.0f / 255));
    img.set_pixel(69, 2, Color(1, 1, 1, 1));
    img.set_pixel(5, 2, Color(1, 1, 1, 0));
    auto t = engine::Texture::from_image(img);
    ASSERT_EQ(img.coverage_words(), 2);
    // Two words per row, lowest bit leftmost. In row 1, pixel 63 is the top bit of the first word
    // and pixel 64 the lowest bit of the second. In row 2, pixel 69 is bit 69 - 64 = 5 of the
    // second word, and pixel 5 has zero alpha and adds nothing.
    const std::vector<uint64_t> want = {1, 0, uint64_t{1} << 63, 1, 0, uint64_t{1} << 5};
    EXPECT_EQ(t->coverage(), want);
    Image other(70, 3);
    other.set_pixel(1, 0, Color(1, 0, 0, 1));
    t->set_image(other);
    EXPECT_EQ(t->coverage(), (std::vector<uint64_t>{2, 0, 0, 0, 0, 0}));
}

// The words the software surface takes: alpha, red, green, blue from the
// high byte down, and the new pixels once they change.
TEST(TextureArgb, EachPixelAsOneWordFollowingNewPixels) {
    Image img(2, 1);
    img.set_pixel(0, 0, Color(1, 0, 0, 1));
    img.set_pixel(1, 0, Color(0x12 / 255.0f, 0x34 / 255.0f, 0x56 / 255.0f, 0x78 / 255.0f));
    auto t = engine::Texture::from_image(img);
    EXPECT_EQ(t->argb(), (std::vector<uint32_t>{0xFFFF0000u, 0x78123456u}));
    // The new image has another shape too, so the word list must be rebuilt and not just refilled
    // by the old width. Opaque blue reads 0xFF0000FF here, the same digits as opaque red in
    // get_rgba.
    t->set_image(Image(1, 2, Color(0, 0, 1, 1)));
    EXPECT_EQ(t->argb(), (std::vector<uint32_t>{0xFF0000FFu, 0xFF0000FFu}));
}

TEST(TextureCacheTest, LoadsThroughGameDataAndRemembersMisses) {
    namespace fs = std::filesystem;
    fs::path root = fs::temp_directory_path() / "render_texture_cache_test";
    // The directory name is fixed, so leftovers of an interrupted run must go first.
    fs::remove_all(root);
    fs::create_directories(root / "img");
    Image img(3, 2, Color(0, 0, 1, 1));
    ASSERT_TRUE(img.save_png((root / "img" / "a.png").string()));
    auto& data = engine::GameData::instance();
    fs::path old_root = data.root();
    data.set_root(root);
    auto& cache = engine::TextureCache::instance();
    // Other tests in the same process may have filled the shared cache, so start from nothing.
    cache.clear();

    auto a = cache.get("img/a.png");
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->width(), 3);
    EXPECT_EQ(a->image()->get_rgba(1, 1), 0x0000FFFFu);
    EXPECT_EQ(cache.get("img/a.png"), a);

    EXPECT_EQ(cache.get("img/b.png"), nullptr);
    img.save_png((root / "img" / "b.png").string());
    EXPECT_EQ(cache.get("img/b.png"), nullptr);  // the miss is remembered
    EXPECT_FALSE(cache.exists("../outside.png"));
    // A file that is not an image is a miss too.
    { std::ofstream((root / "img" / "c.png").string()) << "text"; }
    EXPECT_EQ(cache.get("img/c.png"), nullptr);

    cache.clear();
    // Clearing forgets misses as well as textures, so the file written after the first lookup is
    // found now.
    EXPECT_NE(cache.get("img/b.png"), nullptr);
    // Empty the cache before the root changes back, or entries loaded from the temporary directory
    // would stay under their relative paths.
    cache.clear();
    data.set_root(old_root);
    fs::remove_all(root);
}

TEST(ImagePixels, SvgIsRasterisedAtTheAskedSize) {
    const char* svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='10' height='10' viewBox='0 0 10 10'>"
        "<rect x='0' y='0' width='5' height='10' fill='#ff0000'/></svg>";
    auto img = Image::from_svg(svg, 40, 40);
    ASSERT_TRUE(img.has_value());
    EXPECT_EQ(img->width(), 40);
    EXPECT_EQ(img->height(), 40);
    // The 10 unit view is drawn at four times its size, so the red half covers columns 0 to 19.
    // Column 5 is well inside it and column 35 well outside, both away from the smoothed edge.
    EXPECT_EQ(img->get_rgba(5, 20), 0xFF0000FFu);
    EXPECT_EQ(img->get_rgba(35, 20) & 0xFF, 0u);
    EXPECT_FALSE(Image::from_svg("", 10, 10).has_value());
}
