// Shadows baked once into upright pictures, and the cache that keeps them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/render/draw_list.hpp"
#include "engine/render/shadow_bake_cache.hpp"
#include "engine/render/shadow_material.hpp"
#include "engine/render/silhouette_cache.hpp"
#include "engine/render/texture.hpp"
#include "render_fixture.hpp"

using engine::Color;
using engine::DrawKind;
using engine::DrawList;
using engine::Rect2;
using engine::ShadowBakeCache;
using engine::Vector2;

namespace {

// A 16x16 frame shaped like an L (a bar down the left, a foot along the
// bottom), so that mirroring and scaling both show.
std::shared_ptr<engine::Texture> l_frame() {
    engine::Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if (x < 6 || y >= 12) img.set_pixel(x, y, Color(0.2f, 0.6f, 0.1f, 1));
    return engine::Texture::from_image(std::move(img));
}

// Pixels the shadow darkened (drawn black at full strength over white).
std::vector<bool> covered(const engine::Image& img) {
    std::vector<bool> out(static_cast<size_t>(img.width()) * img.height());
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            out[y * img.width() + x] = (img.get_rgba(x, y) >> 24) < 128;
    return out;
}

// Covered pixels of `a` with no covered pixel of `b` at most one step away.
int strays(const std::vector<bool>& a, const std::vector<bool>& b, int w, int h) {
    int n = 0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!a[y * w + x]) continue;
            bool near = false;
            for (int dy = -1; dy <= 1 && !near; ++dy)
                for (int dx = -1; dx <= 1 && !near; ++dx) {
                    int nx = x + dx, ny = y + dy;
                    near = nx >= 0 && ny >= 0 && nx < w && ny < h && b[ny * w + nx];
                }
            n += !near;
        }
    return n;
}

engine::ShadowMaterial hard_black() {
    engine::ShadowMaterial m;
    m.suave = 0.0f;
    m.forca = 1.0f;
    m.cor = Color(0, 0, 0, 1);
    return m;
}

}  // namespace

class ShadowBake : public render_test::SoftwareFrame {
  protected:
    void TearDown() override {
        ShadowBakeCache::instance().set_byte_limit(limit_);
        ShadowBakeCache::instance().clear();
    }
    size_t limit_ = ShadowBakeCache::instance().byte_limit();
};

TEST_F(ShadowBake, CoversWhatTheShearedQuadCovers) {
    struct Case {
        const char* what;
        Rect2 rect;
        float foot;
        bool flip;
    };
    const Case cases[] = {
        {"drawn at its own size", {{20, 8}, {16, 16}}, 24.0f, false},
        {"scaled up, off whole pixels", {{14.3f, 6.6f}, {32, 24}}, 30.6f, false},
        {"mirrored and scaled", {{14.7f, 6.2f}, {32, 24}}, 30.2f, true},
        {"squeezed, foot below the picture", {{24, 10}, {10, 20}}, 36.0f, false},
    };
    auto sheet = l_frame();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        // The sheared quad the bake stands for.
        auto sil = engine::SilhouetteCache::instance().get(sheet, 0);
        ASSERT_NE(sil, nullptr);
        Vector2 a = k.rect.position, e = k.rect.end();
        float u0 = k.flip ? 1.0f : 0.0f, u1 = 1.0f - u0;
        // Moved as the bake is, onto whole pixels.
        Vector2 corner = engine::ShadowMaterial::cisalhar(a, k.foot);
        Vector2 snap{std::round(corner.x) - corner.x, std::round(corner.y) - corner.y};
        auto at = [&](Vector2 p) { return engine::ShadowMaterial::cisalhar(p, k.foot) + snap; };
        Color c(0, 0, 0, 1);
        engine::Vertex va{at(a), c, {u0, 0}}, vb{at({e.x, a.y}), c, {u1, 0}};
        engine::Vertex vc{at(e), c, {u1, 1}}, vd{at({a.x, e.y}), c, {u0, 1}};
        DrawList quad;
        quad.draw_triangles({va, vb, vc, va, vc, vd}, sil);
        engine::Image want = frame(quad, Color(1, 1, 1, 1));

        DrawList baked;
        hard_black().draw(baked, sheet, k.rect, Rect2{{0, 0}, {16, 16}}, k.foot, k.flip);
        ASSERT_EQ(baked.commands().size(), 1u);
        EXPECT_EQ(baked.commands()[0].kind, DrawKind::TEXTURE_RECT) << "drawn as an upright copy";
        engine::Image got = frame(baked, Color(1, 1, 1, 1));
        keep(got, std::string("baked_shadow_") + (k.flip ? "flip" : "plain"));

        auto cw = covered(want), cg = covered(got);
        int nw = int(std::count(cw.begin(), cw.end(), true));
        ASSERT_GT(nw, 20);
        // Edges may differ by a pixel: the quad's corners are cut to whole
        // pixels, the bake covers the pixels whose centre lies inside.
        EXPECT_EQ(strays(cg, cw, W, H), 0) << "baked pixels the quad leaves clear";
        EXPECT_EQ(strays(cw, cg, W, H), 0) << "quad pixels the bake leaves clear";
    }
}

TEST_F(ShadowBake, BakesAreReusedBoundedAndTooLargeOnesStaySheared) {
    auto& cache = ShadowBakeCache::instance();
    cache.clear();
    auto sheet = l_frame();
    const Rect2 src{{0, 0}, {16, 16}};
    engine::ShadowMaterial m = hard_black();
    DrawList first, again;
    m.draw(first, sheet, Rect2{{10, 10}, {16, 16}}, src, 26.0f);
    m.draw(again, sheet, Rect2{{30.4f, 20}, {16, 16}}, src, 36.0f);  // moved: the same shape
    ASSERT_EQ(cache.size(), 1u);
    EXPECT_EQ(first.commands()[0].texture, again.commands()[0].texture);
    const size_t one = cache.bytes();
    EXPECT_GT(one, 0u);

    // Another size is another bake; over the bound the least recently used goes.
    cache.set_byte_limit(one * 2 + one / 2);
    DrawList other;
    m.draw(other, sheet, Rect2{{10, 10}, {17, 16}}, src, 26.0f);
    m.draw(other, sheet, Rect2{{10, 10}, {16, 16}}, src, 26.0f);  // now the most recent
    m.draw(other, sheet, Rect2{{10, 10}, {18, 16}}, src, 26.0f);
    EXPECT_EQ(cache.size(), 2u);
    EXPECT_LE(cache.bytes(), cache.byte_limit());
    DrawList kept;
    m.draw(kept, sheet, Rect2{{10, 10}, {16, 16}}, src, 26.0f);
    EXPECT_EQ(kept.commands()[0].texture, first.commands()[0].texture);

    // A shadow whose bake would not fit is drawn as the sheared quad, same picture.
    engine::Image small = frame(first, Color(1, 1, 1, 1));
    cache.set_byte_limit(64);
    EXPECT_EQ(cache.size(), 0u);
    DrawList big;
    m.draw(big, sheet, Rect2{{10, 10}, {16, 16}}, src, 26.0f);
    ASSERT_EQ(big.commands().size(), 1u);
    EXPECT_EQ(big.commands()[0].kind, DrawKind::MESH);
    EXPECT_EQ(cache.size(), 0u);
    auto a = covered(small), b = covered(frame(big, Color(1, 1, 1, 1)));
    EXPECT_EQ(strays(a, b, W, H), 0);
    EXPECT_EQ(strays(b, a, W, H), 0);

    // Nothing to bake: empty or absurd sizes, and a clear frame draws nothing.
    cache.set_byte_limit(limit_);
    DrawList none;
    m.draw(none, engine::Texture::from_image(engine::Image(8, 8)), Rect2{{0, 0}, {8, 8}},
           Rect2{{0, 0}, {8, 8}}, 8.0f);
    EXPECT_TRUE(none.empty());
    auto sil = engine::SilhouetteCache::instance().get(sheet, 0);
    EXPECT_FALSE(cache.get(sil, {{0, 0}, {16, 16}}, {0, 16}, false, 0.5f, 0.48f));
    EXPECT_FALSE(cache.get(sil, {{0, 0}, {16, 16}}, {16, 1 << 30}, false, 0.5f, 0.48f));
}

TEST(ShadowBakeImage, MirrorsScalesAndReadsOnlyItsCell) {
    // Two 4x2 cells side by side: the left one opaque in its left column only,
    // the right one fully opaque.
    engine::Image sheet(8, 2);
    for (int y = 0; y < 2; ++y) {
        sheet.set_pixel(0, y, Color(1, 1, 1, 1));
        for (int x = 4; x < 8; ++x) sheet.set_pixel(x, y, Color(1, 1, 1, 1));
    }
    // No shear: the bake is the cell scaled by two, nearest.
    engine::Image plain = ShadowBakeCache::bake(sheet, {{0, 0}, {4, 2}}, {8, 4}, false, 0, 1);
    engine::Image flip = ShadowBakeCache::bake(sheet, {{0, 0}, {4, 2}}, {8, 4}, true, 0, 1);
    ASSERT_EQ(plain.width(), 8);
    ASSERT_EQ(plain.height(), 4);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 8; ++x) {
            EXPECT_EQ(plain.get_rgba(x, y) & 0xFF, x < 2 ? 255u : 0u) << x << "," << y;
            EXPECT_EQ(flip.get_rgba(x, y) & 0xFF, x >= 6 ? 255u : 0u) << x << "," << y;
        }
    // A full shear of one pixel per row: row j starts j pixels to the right.
    engine::Image lean = ShadowBakeCache::bake(sheet, {{4, 0}, {4, 2}}, {4, 2}, false, 1, 1);
    ASSERT_EQ(lean.width(), 6);
    for (int y = 0; y < 2; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(lean.get_rgba(x, y) & 0xFF, x >= y && x < y + 4 ? 255u : 0u) << x << "," << y;
}
