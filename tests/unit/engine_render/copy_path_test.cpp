#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/render/render_target.hpp"
#include "engine/render/texture.hpp"
#include "render_fixture.hpp"

using engine::Color;
using engine::DrawList;
using engine::Rect2;

namespace {

// Colours that change every texel, with opaque, empty and translucent parts:
// every branch of a blend and every texel of a scale shows.
std::shared_ptr<engine::Texture> test_sheet() {
    engine::Image img(16, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 16; ++x) {
            float a = y < 6 ? 1.0f : y < 10 ? static_cast<float>(x) / 15.0f : (x + y) % 3 ? 1 : 0;
            img.set_pixel(x, y, Color(x / 15.0f, y / 15.0f, ((x * 7 + y * 3) % 16) / 15.0f, a));
        }
    }
    return engine::Texture::from_image(std::move(img));
}

// Two 16 x 16 cells of a sprite sheet: figures with empty rows above and
// below, empty margins of odd widths, opaque and translucent texels, and a
// lone texel against each figure's edge; the third cell is empty.
std::shared_ptr<engine::Texture> sprite_sheet() {
    engine::Image img(48, 16);
    for (int y = 0; y < 16; ++y) {
        for (int x = 0; x < 32; ++x) {
            const int cx = x % 16, cell = x / 16;
            const int lo = cell ? 5 + y % 3 : 3, hi = cell ? 12 : 9 + y % 4;
            const bool body = y >= 3 && y < 13 && cx >= lo && cx < hi;
            const bool lone = (y == 2 && cx == 15) || (y == 13 && cx == 0);
            if (!body && !lone) continue;
            const float a = (cx + y) % 4 ? 1.0f : 0.5f;
            img.set_pixel(x, y, Color(cx / 15.0f, y / 15.0f, cell ? 0.2f : 0.9f, a));
        }
    }
    return engine::Texture::from_image(std::move(img));
}

// Largest difference of any channel between two pictures of one size.
int max_difference(const engine::Image& a, const engine::Image& b) {
    int worst = 0;
    for (int i = 0; i < a.width() * a.height() * 4; ++i)
        worst = std::max(worst, std::abs(int(a.data()[i]) - int(b.data()[i])));
    return worst;
}

struct CopyCase {
    const char* name;
    Rect2 dest;
    Rect2 source;
    bool flip_h;
    Color modulate;
    engine::BlendMode blend = engine::BlendMode::ALPHA;
};

}  // namespace

class CopyPath : public render_test::SoftwareFrame {
  protected:
    // The picture SDL's own software renderer makes of the same copy.
    engine::Image sdl_copy(const std::shared_ptr<engine::Texture>& tex, const CopyCase& c,
                           Color background) {
        auto ref = engine::Renderer::create_software(W, H);
        ref->clear(background);
        SDL_Texture* t = tex->gpu(*ref);
        SDL_SetTextureBlendMode(
            t, c.blend == engine::BlendMode::ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);
        auto byte = [](float v) { return static_cast<Uint8>(std::lround(v * 255.0f)); };
        SDL_SetTextureColorMod(t, byte(c.modulate.r), byte(c.modulate.g), byte(c.modulate.b));
        SDL_SetTextureAlphaMod(t, byte(c.modulate.a));
        SDL_Rect s{int(c.source.position.x), int(c.source.position.y), int(c.source.size.x),
                   int(c.source.size.y)};
        SDL_FRect d{c.dest.position.x, c.dest.position.y, c.dest.size.x, c.dest.size.y};
        SDL_RenderCopyExF(ref->sdl(), t, &s, &d, 0.0, nullptr,
                          c.flip_h ? SDL_FLIP_HORIZONTAL : SDL_FLIP_NONE);
        return ref->read_pixels();
    }

    // Each case drawn over a translucent background (which checks the alpha
    // channel's blend too) is SDL's picture: exactly where SDL scales, tints
    // or adds; its unscaled, cut and mirrored blits round a translucent blend
    // a step or two differently (a missing or misplaced texel differs by far
    // more).
    template <size_t N>
    void expect_as_sdl(const std::shared_ptr<engine::Texture>& tex, const CopyCase (&cases)[N],
                       const std::string& prefix) {
        const Color background(0.2f, 0.4f, 0.6f, 0.5f);
        for (const CopyCase& c : cases) {
            DrawList list;
            list.set_blend_mode(c.blend);
            list.draw_texture_rect_region(tex, c.dest, c.source, c.modulate, c.flip_h);
            engine::Image ours = frame(list, background);
            engine::Image sdl = sdl_copy(tex, c, background);
            std::string shot = prefix + c.name;
            std::replace(shot.begin(), shot.end(), ' ', '_');
            keep(ours, shot);
            EXPECT_LE(max_difference(ours, sdl), c.blend == engine::BlendMode::ADD ? 0 : 2)
                << c.name;
        }
    }
};

// Our blitter stands in for SDL's software copies: the same texels land on the
// same pixels, blended by the same rule.
TEST_F(CopyPath, SoftwareCopiesMatchSdlsOwn) {
    auto tex = test_sheet();
    const Color white(1, 1, 1, 1);
    constexpr engine::BlendMode ADD = engine::BlendMode::ADD;
    const CopyCase cases[] = {
        {"unscaled", {{8, 8}, {16, 16}}, {{0, 0}, {16, 16}}, false, white},
        {"fractional corner", {{10.6f, 3.3f}, {16, 16}}, {{0, 0}, {16, 16}}, false, white},
        {"doubled", {{4, 4}, {32, 32}}, {{0, 0}, {16, 16}}, false, white},
        {"doubled region", {{20, 30}, {16, 20}}, {{4, 3}, {8, 10}}, false, white},
        {"tripled", {{2, 6}, {48, 48}}, {{0, 0}, {16, 16}}, false, white},
        {"one and a half", {{5, 5}, {24, 24}}, {{0, 0}, {16, 16}}, false, white},
        {"halved", {{30, 30}, {8, 8}}, {{0, 0}, {16, 16}}, false, white},
        {"mirrored", {{6, 6}, {32, 32}}, {{0, 0}, {16, 16}}, true, white},
        {"mirrored unscaled", {{6, 6}, {16, 16}}, {{0, 0}, {16, 16}}, true, white},
        {"tinted", {{8, 8}, {32, 32}}, {{0, 0}, {16, 16}}, false, Color(1, 0.5f, 0.25f, 0.6f)},
        {"tinted unscaled", {{8, 8}, {16, 16}}, {{0, 0}, {16, 16}}, false, Color(0.3f, 1, 0.7f, 1)},
        {"past the right and bottom", {{50, 54}, {32, 32}}, {{0, 0}, {16, 16}}, false, white},
        // The brightening pass of colours above 1 adds a second copy.
        {"added", {{8, 8}, {16, 16}}, {{0, 0}, {16, 16}}, false, white, ADD},
        {"added doubled", {{4, 4}, {32, 32}}, {{0, 0}, {16, 16}}, false, white, ADD},
        {"added one and a half", {{5, 5}, {24, 24}}, {{0, 0}, {16, 16}}, false, white, ADD},
        {"added halved", {{30, 30}, {8, 8}}, {{0, 0}, {16, 16}}, false, white, ADD},
        {"added mirrored tinted",
         {{6, 6}, {32, 32}},
         {{0, 0}, {16, 16}},
         true,
         Color(1, 0.5f, 0.25f, 0.6f),
         ADD},
        {"added tinted unscaled",
         {{8, 8}, {16, 16}},
         {{0, 0}, {16, 16}},
         false,
         Color(0.3f, 1, 0.7f, 0.8f),
         ADD},
        {"added past the right and bottom",
         {{50, 54}, {32, 32}},
         {{0, 0}, {16, 16}},
         false,
         white,
         ADD},
    };
    expect_as_sdl(tex, cases, "copy_");
}

// A copy leaves out the empty texels of a sheet's rows (and rows with none
// but empty ones): what it draws is still SDL's picture of the whole cell.
TEST_F(CopyPath, SheetCellsWithEmptyMarginsMatchSdlsOwn) {
    auto tex = sprite_sheet();
    const Color white(1, 1, 1, 1), tint(1, 0.5f, 0.25f, 0.6f);
    constexpr engine::BlendMode ADD = engine::BlendMode::ADD;
    const CopyCase cases[] = {
        {"cell unscaled", {{8, 8}, {16, 16}}, {{0, 0}, {16, 16}}, false, white},
        {"second cell unscaled", {{9, 7}, {16, 16}}, {{16, 0}, {16, 16}}, false, white},
        {"cell doubled", {{4, 4}, {32, 32}}, {{0, 0}, {16, 16}}, false, white},
        {"second cell doubled", {{5, 3}, {32, 32}}, {{16, 0}, {16, 16}}, false, white},
        {"doubled cell tinted", {{4, 4}, {32, 32}}, {{16, 0}, {16, 16}}, false, tint},
        {"doubled cell added", {{4, 4}, {32, 32}}, {{16, 0}, {16, 16}}, false, white, ADD},
        {"doubled cell past the right", {{45, 20}, {32, 32}}, {{16, 0}, {16, 16}}, false, white},
        // Two target rows of one texel row are drawn together: cut at an
        // odd row, the first and the last stand alone.
        {"doubled cell cut at an odd row above",
         {{4, -7}, {32, 32}},
         {{0, 0}, {16, 16}},
         false,
         white},
        {"doubled cell cut at an odd row below",
         {{4, 43}, {32, 32}},
         {{16, 0}, {16, 16}},
         false,
         tint},
        {"doubled cell added cut above",
         {{4, -5}, {32, 32}},
         {{16, 0}, {16, 16}},
         false,
         white,
         ADD},
        {"cell mirrored", {{4, 4}, {32, 32}}, {{16, 0}, {16, 16}}, true, white},
        {"cell tripled", {{2, 2}, {48, 48}}, {{0, 0}, {16, 16}}, false, white},
        {"both cells doubled", {{0, 10}, {64, 32}}, {{0, 0}, {32, 16}}, false, white},
        {"empty cell", {{4, 4}, {32, 32}}, {{32, 0}, {16, 16}}, false, white},
    };
    expect_as_sdl(tex, cases, "sheet_");
    // Cut by the left edge at an odd column, a doubled copy starts on the
    // second half of a texel: the rest is the uncut copy moved.
    DrawList whole, cut;
    whole.draw_texture_rect_region(tex, {{10, 10}, {32, 32}}, {{16, 0}, {16, 16}});
    cut.draw_texture_rect_region(tex, {{-9, 10}, {32, 32}}, {{16, 0}, {16, 16}});
    engine::Image a = frame(whole), b = frame(cut);
    for (int y = 10; y < 42; ++y)
        for (int x = 0; x < 23; ++x)
            ASSERT_EQ(b.get_rgba(x, y), a.get_rgba(x + 19, y)) << "at " << x << ", " << y;
}

// Masks (white texels of every alpha, as shadows and clouds are drawn)
// tinted take their own blend: it is SDL's picture, and to the last bit the
// general blend's, which a mask with one coloured texel outside the copied
// cell still takes.
TEST_F(CopyPath, TintedMasksMatchSdlsOwnAndTheGeneralBlend) {
    engine::Image mask(17, 16, Color(1, 1, 1, 0));
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) mask.set_pixel(x, y, Color(1, 1, 1, (y * 16 + x) / 255.0f));
    engine::Image stained = mask;
    stained.set_pixel(16, 0, Color(1, 0, 0, 1));
    auto white = engine::Texture::from_image(mask);
    auto general = engine::Texture::from_image(stained);
    ASSERT_TRUE(white->is_white());
    ASSERT_FALSE(general->is_white());
    const Color shade(0.04f, 0.05f, 0.12f, 0.34f), warm(1, 0.6f, 0.2f, 1);
    const Rect2 cell{{0, 0}, {16, 16}};
    const CopyCase cases[] = {
        {"unscaled", {{8, 8}, {16, 16}}, cell, false, shade},
        {"opaque tint", {{8, 8}, {16, 16}}, cell, false, warm},
        {"doubled", {{4, 4}, {32, 32}}, cell, false, shade},
        {"doubled cut at an odd column", {{-9, 4}, {32, 32}}, cell, false, warm},
        {"two and a half", {{2, 3}, {40, 40}}, cell, false, shade},
        {"mirrored", {{6, 6}, {32, 32}}, cell, true, warm},
        {"past the right and bottom", {{50, 54}, {32, 32}}, cell, false, shade},
        {"clear tint", {{8, 8}, {16, 16}}, cell, false, Color(1, 1, 1, 0)},
    };
    expect_as_sdl(white, cases, "mask_");
    const Color background(0.2f, 0.4f, 0.6f, 0.5f);
    for (const CopyCase& c : cases) {
        DrawList a, b;
        a.draw_texture_rect_region(white, c.dest, c.source, c.modulate, c.flip_h);
        b.draw_texture_rect_region(general, c.dest, c.source, c.modulate, c.flip_h);
        EXPECT_EQ(max_difference(frame(a, background), frame(b, background)), 0) << c.name;
    }
}

// The clear of the software surface waits for the first drawing and is left
// out only when an opaque copy covers every pixel; otherwise what is drawn
// lies over the clear colour as before.
TEST_F(CopyPath, AClearIsLeftOutOnlyUnderAnOpaqueCopyOfTheWholeSurface) {
    engine::Image opaque(32, 32, Color(0, 0, 1, 1));
    engine::Image holed = opaque;
    holed.set_pixel(31, 31, Color(0, 0, 1, 0));
    auto full = engine::Texture::from_image(opaque), hole = engine::Texture::from_image(holed);
    // One texel wider than the surface on each side, the rim clear: drawn
    // unscaled one texel up and left, only its opaque middle is on the surface.
    engine::Image rimmed(W + 2, H + 2, Color(0, 0, 0, 0));
    for (int y = 1; y <= H; ++y)
        for (int x = 1; x <= W; ++x) rimmed.set_pixel(x, y, Color(0, 0, 1, 1));
    auto rim = engine::Texture::from_image(rimmed);
    rimmed.set_pixel(W, H, Color(0, 0, 1, 0));
    auto rim_hole = engine::Texture::from_image(rimmed);
    const Rect2 rim_at{{-1, -1}, {W + 2, H + 2}};
    const Rect2 all{{0, 0}, {W, H}}, cells{{0, 0}, {32, 32}};
    const uint32_t RED = 0xFF0000FFu, BLUE = 0x0000FFFFu;
    struct Case {
        const char* name;
        std::function<void(DrawList&)> draw;
        uint32_t corner, last;  // pixels (0, 0) and (W - 1, H - 1)
    };
    const Case cases[] = {
        {"nothing drawn", [](DrawList&) {}, RED, RED},
        {"opaque over all", [&](DrawList& l) { l.draw_texture_rect_region(full, all, cells); },
         BLUE, BLUE},
        {"one clear texel", [&](DrawList& l) { l.draw_texture_rect_region(hole, all, cells); },
         BLUE, RED},
        {"unscaled, clear texels off the surface",
         [&](DrawList& l) { l.draw_texture_rect(rim, rim_at); }, BLUE, BLUE},
        {"unscaled, a clear texel on it",
         [&](DrawList& l) { l.draw_texture_rect(rim_hole, rim_at); }, BLUE, RED},
        {"half covered",
         [&](DrawList& l) {
             l.draw_texture_rect_region(full, {{0, 0}, {W, H / 2}}, cells);
         },
         BLUE, RED},
        {"translucent tint",
         [&](DrawList& l) { l.draw_texture_rect_region(full, all, cells, Color(1, 1, 1, 0)); }, RED,
         RED},
        {"added",
         [&](DrawList& l) {
             l.set_blend_mode(engine::BlendMode::ADD);
             l.draw_texture_rect_region(full, all, cells);
         },
         0xFF00FFFFu, 0xFF00FFFFu},
        {"clipped",
         [&](DrawList& l) {
             l.push_clip({{0, 0}, {W / 2, H}});
             l.draw_texture_rect_region(full, all, cells);
             l.pop_clip();
         },
         BLUE, RED},
        {"a translucent copy first, covered after",
         [&](DrawList& l) {
             l.draw_texture_rect_region(full, {{W / 2, H / 2}, {8, 8}}, cells,
                                        Color(1, 1, 1, 0.5f));
             l.draw_texture_rect_region(full, all, cells);
         },
         BLUE, BLUE},
        {"a translucent copy first, left in view",
         [&](DrawList& l) {
             l.draw_texture_rect_region(full, {{W - 4, H - 4}, {4, 4}}, cells,
                                        Color(1, 1, 1, 0.5f));
             l.draw_texture_rect_region(full, {{0, 0}, {W - 8, H - 8}}, cells);
         },
         BLUE, 0x7F0080FFu},
        {"a fill first",
         [&](DrawList& l) {
             l.draw_rect({{W - 4, H - 4}, {4, 4}}, Color(0, 1, 0, 0.5f));
             l.draw_texture_rect_region(full, {{0, 0}, {W - 8, H - 8}}, cells);
         },
         BLUE, 0x7F8000FFu},
    };
    for (const Case& c : cases) {
        DrawList list;
        c.draw(list);
        engine::Image got = frame(list, Color(1, 0, 0, 1));
        EXPECT_EQ(got.get_rgba(0, 0), c.corner) << c.name;
        EXPECT_EQ(got.get_rgba(W - 1, H - 1), c.last) << c.name;
    }
    // A picture baked into a render target between the clear and the first
    // drawing leaves the owed clear to the surface.
    renderer->clear(Color(1, 0, 0, 1));
    auto baked = engine::RenderTarget::bake(*renderer, 8, 8, [&](engine::Renderer& r) {
        DrawList l;
        l.draw_texture_rect_region(full, {{0, 0}, {8, 8}}, cells);
        engine::Canvas::replay(l, engine::Transform2D(), Color(1, 1, 1, 1),
                               engine::TextureFilter::NEAREST, r);
    });
    ASSERT_NE(baked, nullptr);
    EXPECT_EQ(baked->image()->get_rgba(0, 0), BLUE);
    EXPECT_EQ(renderer->read_pixels().get_rgba(5, 5), RED);
}

// Opaque copies side by side (a map's ground in chunks, in any order) owe
// the clear nothing between them; a gap between or around them still gets
// it, under whatever is drawn there later.
TEST_F(CopyPath, OpaqueCopiesSideBySideLeaveTheClearOnlyToTheirGaps) {
    auto full = engine::Texture::from_image(engine::Image(16, 16, Color(0, 0, 1, 1)));
    const Rect2 cells{{0, 0}, {16, 16}};
    const uint32_t RED = 0xFF0000FFu, BLUE = 0x0000FFFFu, HALF = 0x7F0080FFu;
    auto chunk = [&](DrawList& l, float x, float y, float w, float h, float a = 1) {
        l.draw_texture_rect_region(full, {{x, y}, {w, h}}, cells, Color(1, 1, 1, a));
    };
    struct Probe {
        int x, y;
        uint32_t want;
    };
    struct Case {
        const char* name;
        std::function<void(DrawList&)> draw;
        std::vector<Probe> probes;
    };
    const float M = W / 2.0f;
    const Case cases[] = {
        {"four quarters, last first",
         [&](DrawList& l) {
             chunk(l, M, M, M, M);
             chunk(l, 0, 0, M, M);
             chunk(l, M, 0, M, M);
             chunk(l, 0, M, M, M);
         },
         {{0, 0, BLUE}, {W - 1, H - 1, BLUE}, {W / 2, H / 2, BLUE}, {W / 2 - 1, 0, BLUE}}},
        {"a gap between, right one first",
         [&](DrawList& l) {
             chunk(l, M + 2, 0, M - 2, H);
             chunk(l, 0, 0, M - 2, H);
         },
         {{0, 5, BLUE}, {W / 2 - 2, 5, RED}, {W / 2 + 1, 5, RED}, {W / 2 + 2, 5, BLUE}}},
        {"off the surface and under a translucent copy",
         [&](DrawList& l) {
             chunk(l, -8, -8, 24, 24);
             chunk(l, 20, 0, W, 16);
             chunk(l, 0, 0, W, 4, 0.5f);
         },
         {{0, 0, BLUE}, {17, 2, HALF}, {17, 8, RED}, {W - 1, 8, BLUE}, {0, 20, RED}}},
    };
    for (const Case& c : cases) {
        DrawList list;
        c.draw(list);
        engine::Image got = frame(list, Color(1, 0, 0, 1));
        for (const Probe& p : c.probes)
            EXPECT_EQ(got.get_rgba(p.x, p.y), p.want) << c.name << " at " << p.x << ", " << p.y;
    }
}

// A map's ground at a zoom that is not whole: pieces that share an edge meet
// without a seam of the background between them, whatever their fractions.
TEST_F(CopyPath, ScaledCopiesSharingAnEdgeLeaveNoSeam) {
    auto full = engine::Texture::from_image(engine::Image(16, 16, Color(0, 0, 1, 1)));
    for (float k : {0.85f, 0.8f, 1.3f}) {
        for (float start : {0.0f, 0.4f, 0.9f}) {
            DrawList list;
            const float side = 16 * k;
            for (int i = 0; i * side < W; ++i)
                for (int j = 0; j * side < H; ++j)
                    list.draw_texture_rect_region(
                        full, {{start + float(i) * side, start + float(j) * side}, {side, side}},
                        {{0, 0}, {16, 16}});
            engine::Image got = frame(list, Color(1, 0, 0, 1));
            int seams = 0;
            for (int y = 1; y < H; ++y)
                for (int x = 1; x < W; ++x) seams += got.get_rgba(x, y) != 0x0000FFFFu;
            EXPECT_EQ(seams, 0) << "zoom " << k << ", from " << start;
        }
    }
}

// Starting left of or above the target, SDL's clipping moves the texels of a
// scaled copy by up to one pixel; ours keeps every texel where the whole copy
// puts it, so a part off screen looks like the same part of a copy on screen.
TEST_F(CopyPath, CopiesCutByTheEdgeOrAClipKeepTheirTexels) {
    auto tex = test_sheet();
    const Color background(0, 0, 0, 1);
    engine::Image reference;
    // Doubled (read in place) and tripled (gathered) copies.
    for (float size : {32.0f, 48.0f}) {
        DrawList whole;
        whole.draw_texture_rect_region(tex, {{10, 10}, {size, size}}, {{0, 0}, {16, 16}});
        reference = frame(whole, background);
        DrawList moved;
        moved.draw_texture_rect_region(tex, {{-7, -5}, {size, size}}, {{0, 0}, {16, 16}});
        engine::Image cut = frame(moved, background);
        for (int y = 0; y < size - 5; ++y) {
            for (int x = 0; x < size - 7; ++x) {
                ASSERT_EQ(cut.get_rgba(x, y), reference.get_rgba(x + 17, y + 15))
                    << "at " << x << ", " << y << " of " << size;
            }
        }
    }

    DrawList clipped;
    clipped.push_clip({{20, 25}, {13, 9}});
    clipped.draw_texture_rect_region(tex, {{10, 10}, {48, 48}}, {{0, 0}, {16, 16}});
    clipped.pop_clip();
    engine::Image in_clip = frame(clipped, background);
    keep(in_clip, "copy_clipped");
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            bool inside = x >= 20 && x < 33 && y >= 25 && y < 34;
            ASSERT_EQ(in_clip.get_rgba(x, y), inside ? reference.get_rgba(x, y) : 0x000000FFu)
                << "at " << x << ", " << y;
        }
    }
}

// Into a render target the software renderer takes SDL's copy path (the one a
// GPU renderer takes everywhere): the picture is the one our blitter draws.
TEST_F(CopyPath, RenderTargetsTakeSdlsCopyWithTheSamePicture) {
    auto tex = test_sheet();
    DrawList list;
    list.draw_texture_rect_region(tex, {{3, 3}, {32, 32}}, {{0, 0}, {16, 16}},
                                  Color(1, 0.8f, 0.6f, 0.9f), true);
    list.draw_texture_rect_region(tex, {{30, 20}, {16, 16}}, {{0, 0}, {16, 16}});
    engine::Image direct = frame(list, Color(0, 0, 0, 0));
    auto baked = engine::RenderTarget::bake(*renderer, W, H, [&](engine::Renderer& r) {
        engine::Canvas::replay(list, {}, Color(1, 1, 1, 1), engine::TextureFilter::NEAREST, r);
    });
    ASSERT_NE(baked, nullptr);
    EXPECT_LE(max_difference(direct, *baked->image()), 2);
}

namespace {

struct FillCase {
    const char* name;
    Rect2 rect;
    Color color;
    engine::BlendMode blend;
};

}  // namespace

class FillPath : public CopyPath {
  protected:
    // The picture SDL's software renderer makes of the same two triangles, fed
    // as our renderer fed them before it filled rectangles itself: as one
    // rectangle when blending, one triangle at a time when adding.
    engine::Image sdl_fill(const FillCase& c, Color background) {
        auto ref = engine::Renderer::create_software(W, H);
        ref->clear(background);
        auto byte = [](float v) { return static_cast<Uint8>(std::lround(v * 255.0f)); };
        SDL_Color col{byte(c.color.r), byte(c.color.g), byte(c.color.b), byte(c.color.a)};
        float x0 = c.rect.position.x, y0 = c.rect.position.y;
        float x1 = x0 + c.rect.size.x, y1 = y0 + c.rect.size.y;
        SDL_Vertex v[6] = {{{x0, y0}, col, {}}, {{x1, y0}, col, {}}, {{x1, y1}, col, {}},
                           {{x0, y0}, col, {}}, {{x1, y1}, col, {}}, {{x0, y1}, col, {}}};
        bool add = c.blend == engine::BlendMode::ADD;
        SDL_SetRenderDrawBlendMode(ref->sdl(), add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        if (add) {
            SDL_RenderGeometry(ref->sdl(), nullptr, v, 3, nullptr, 0);
            SDL_RenderGeometry(ref->sdl(), nullptr, v + 3, 3, nullptr, 0);
        } else {
            SDL_RenderGeometry(ref->sdl(), nullptr, v, 6, nullptr, 0);
        }
        return ref->read_pixels();
    }
};

// Flat rectangles filled by our own code land on SDL's pixels with SDL's blend.
TEST_F(FillPath, SoftwareFillsMatchSdlsOwn) {
    using engine::BlendMode;
    const FillCase cases[] = {
        {"opaque", {{8, 8}, {30, 20}}, Color(0.9f, 0.2f, 0.4f, 1), BlendMode::ALPHA},
        {"translucent", {{3, 5}, {41, 33}}, Color(0.1f, 0.7f, 0.3f, 0.45f), BlendMode::ALPHA},
        {"faint", {{0, 0}, {64, 64}}, Color(1, 1, 1, 0.02f), BlendMode::ALPHA},
        {"invisible", {{4, 4}, {20, 20}}, Color(1, 0, 0, 0), BlendMode::ALPHA},
        {"fractional corner",
         {{10.6f, 3.3f}, {16.2f, 9.5f}},
         Color(0, 0, 0, 0.6f),
         BlendMode::ALPHA},
        {"past every edge", {{-7, -5}, {90, 80}}, Color(0.3f, 0.3f, 0.8f, 0.7f), BlendMode::ALPHA},
        {"added", {{5, 6}, {37, 29}}, Color(0.5f, 0.3f, 0.9f, 0.8f), BlendMode::ADD},
        {"added opaque", {{9, 2}, {13, 50}}, Color(0.9f, 0.9f, 0.1f, 1), BlendMode::ADD},
    };
    // A translucent background checks the alpha channel's blend too.
    const Color background(0.2f, 0.4f, 0.6f, 0.5f);
    for (const FillCase& c : cases) {
        DrawList list;
        list.set_blend_mode(c.blend);
        list.draw_rect(c.rect, c.color);
        engine::Image ours = frame(list, background);
        engine::Image sdl = sdl_fill(c, background);
        std::string shot = std::string("fill_") + c.name;
        std::replace(shot.begin(), shot.end(), ' ', '_');
        keep(ours, shot);
        EXPECT_LE(max_difference(ours, sdl), 2) << c.name;
    }
}

// A clip limits our fills as it limits SDL's, and into a render target the
// fill takes SDL's own path with the same picture.
TEST_F(FillPath, FillsKeepToTheClipAndMatchRenderTargets) {
    DrawList list;
    list.draw_rect({{2, 2}, {40, 40}}, Color(0.2f, 0.9f, 0.5f, 0.7f));
    list.push_clip({{20, 25}, {13, 9}});
    list.draw_rect({{0, 0}, {64, 64}}, Color(1, 0, 0, 1));
    list.pop_clip();
    engine::Image direct = frame(list, Color(0, 0, 0, 0));
    keep(direct, "fill_clipped");
    EXPECT_EQ(direct.get_rgba(26, 29), 0xFF0000FFu);
    EXPECT_NE(direct.get_rgba(19, 29), 0xFF0000FFu);
    EXPECT_NE(direct.get_rgba(26, 34), 0xFF0000FFu);
    auto baked = engine::RenderTarget::bake(*renderer, W, H, [&](engine::Renderer& r) {
        engine::Canvas::replay(list, {}, Color(1, 1, 1, 1), engine::TextureFilter::NEAREST, r);
    });
    ASSERT_NE(baked, nullptr);
    EXPECT_LE(max_difference(direct, *baked->image()), 2);
}

namespace {

using engine::BlendMode;
using engine::Vector2;
using engine::Vertex;

struct TriangleCase {
    TriangleCase(const char* n, std::vector<Vertex> v, BlendMode b = BlendMode::ALPHA,
                 std::optional<engine::Rect2i> c = std::nullopt)
        : name(n), corners(std::move(v)), blend(b), clip(c) {}
    const char* name;
    std::vector<Vertex> corners;  // three by three
    BlendMode blend;
    std::optional<engine::Rect2i> clip;
};

// One flat triangle.
std::vector<Vertex> flat(Vector2 a, Vector2 b, Vector2 c, Color color) {
    return {{a, color, {}}, {b, color, {}}, {c, color, {}}};
}

// The triangles a draw list records for one shape, in screen space.
std::vector<Vertex> shape_of(const std::function<void(DrawList&)>& draw) {
    DrawList list;
    draw(list);
    std::vector<Vertex> all;
    for (const engine::DrawCommand& c : list.commands())
        all.insert(all.end(), c.vertices.begin(), c.vertices.end());
    return all;
}

}  // namespace

class TrianglePath : public CopyPath {
  protected:
    // What lies under the triangles: the test sheet scaled over a translucent
    // clear, so that every pixel differs and alpha varies too.
    void under(engine::Renderer& r) {
        r.clear(Color(0.2f, 0.4f, 0.6f, 0.5f));
        DrawList list;
        list.draw_texture_rect(sheet_, {{0, 0}, {W, H}});
        engine::Canvas::replay(list, {}, Color(1, 1, 1, 1), engine::TextureFilter::NEAREST, r);
    }

    engine::Image ours(const TriangleCase& c) {
        DrawList list;
        list.set_blend_mode(c.blend);
        if (c.clip) {
            const engine::Rect2i& r = *c.clip;
            list.push_clip(
                {{float(r.position.x), float(r.position.y)}, {float(r.size.x), float(r.size.y)}});
        }
        list.draw_triangles(c.corners);
        under(*renderer);
        engine::Canvas::replay(list, {}, Color(1, 1, 1, 1), engine::TextureFilter::NEAREST,
                               *renderer);
        return renderer->read_pixels();
    }

    // The picture SDL's own software renderer makes of the same triangles, fed
    // one at a time as our renderer fed them before it filled them itself.
    engine::Image sdl(const TriangleCase& c) {
        auto ref = engine::Renderer::create_software(W, H);
        under(*ref);
        auto byte = [](float v) { return static_cast<Uint8>(std::lround(v * 255.0f)); };
        if (c.clip) {
            SDL_Rect r{c.clip->position.x, c.clip->position.y, c.clip->size.x, c.clip->size.y};
            SDL_RenderSetClipRect(ref->sdl(), &r);
        }
        SDL_SetRenderDrawBlendMode(
            ref->sdl(), c.blend == BlendMode::ADD ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
        for (size_t i = 0; i + 2 < c.corners.size(); i += 3) {
            SDL_Vertex v[3];
            for (int k = 0; k < 3; ++k) {
                const Vertex& p = c.corners[i + k];
                v[k].position = {p.position.x, p.position.y};
                v[k].color = {byte(p.color.r), byte(p.color.g), byte(p.color.b), byte(p.color.a)};
                v[k].tex_coord = {0, 0};
            }
            SDL_RenderGeometry(ref->sdl(), nullptr, v, 3, nullptr, 0);
        }
        return ref->read_pixels();
    }

    // The first pixel where two pictures differ, for the failure message.
    static std::string first_difference(const engine::Image& a, const engine::Image& b) {
        for (int y = 0; y < a.height(); ++y) {
            for (int x = 0; x < a.width(); ++x) {
                if (a.get_rgba(x, y) != b.get_rgba(x, y)) {
                    char text[96];
                    std::snprintf(text, sizeof text, "at %d, %d: %08x instead of %08x", x, y,
                                  a.get_rgba(x, y), b.get_rgba(x, y));
                    return text;
                }
            }
        }
        return "none";
    }

    void expect_same_as_sdl(const TriangleCase& c) {
        engine::Image a = ours(c);
        engine::Image b = sdl(c);
        EXPECT_EQ(max_difference(a, b), 0) << c.name << ": " << first_difference(a, b);
    }

    std::shared_ptr<engine::Texture> sheet_ = test_sheet();
};

// Untextured triangles filled by our own code land on exactly SDL's pixels:
// the same coverage at edges and corners, the same shading, the same blend.
TEST_F(TrianglePath, SoftwareTrianglesMatchSdlsOwn) {
    const Color red(0.9f, 0.1f, 0.2f, 1), half(0.2f, 0.8f, 0.4f, 128 / 255.0f);
    const Color none(1, 1, 1, 0);
    auto shaded = [](std::vector<Vertex> v, Color a, Color b, Color c) {
        v[0].color = a;
        v[1].color = b;
        v[2].color = c;
        return v;
    };
    const auto base = flat({4, 6}, {58, 20}, {14, 60}, red);
    const Color ca(1, 0, 0, 1), cb(0, 1, 0, 0.5f), cc(0, 0, 1, 0);
    const TriangleCase cases[] = {
        {"opaque", base},
        {"alpha 128", flat({4, 6}, {58, 20}, {14, 60}, half)},
        {"alpha 0", flat({4, 6}, {58, 20}, {14, 60}, none)},
        {"faint", flat({0, 0}, {64, 0}, {0, 64}, Color(1, 1, 1, 3 / 255.0f))},
        {"nearly opaque", flat({0, 0}, {64, 0}, {0, 64}, Color(1, 0.5f, 0, 254 / 255.0f))},
        {"counterclockwise", flat({4, 6}, {14, 60}, {58, 20}, red)},
        {"fractional corners", flat({4.7f, 6.2f}, {57.9f, 20.5f}, {14.99f, 59.01f}, half)},
        {"negative fractions truncate toward zero",
         flat({-0.6f, -0.6f}, {40.4f, -0.2f}, {-0.9f, 40.7f}, red)},
        {"thin sliver", flat({1, 2}, {62, 9}, {62, 10}, half)},
        {"thin vertical", flat({30, 0}, {31, 0}, {33, 64}, red)},
        {"one pixel", flat({10, 10}, {11, 10}, {10, 11}, red)},
        {"diagonal edges on pixel centres", flat({0, 0}, {32, 32}, {0, 64}, half)},
        {"shared edge of a square",
         [&] {
             auto v = flat({8, 8}, {56, 8}, {56, 56}, half);
             auto w = flat({8, 8}, {56, 56}, {8, 56}, half);
             v.insert(v.end(), w.begin(), w.end());
             return v;
         }()},
        {"huge", flat({-3000, -2000}, {5000, 100}, {-100, 6000}, half)},
        {"past the left and top", flat({-20, -30}, {40, 10}, {5, 50}, half)},
        {"past the right and bottom", flat({30, 40}, {90, 50}, {50, 100}, half)},
        {"off screen", flat({70, 10}, {90, 20}, {80, 60}, red)},
        {"collinear", flat({2, 2}, {30, 30}, {60, 60}, red)},
        {"two equal corners", flat({2, 2}, {2, 2}, {60, 40}, red)},
        {"shaded opaque", shaded(base, Color(1, 0, 0, 1), Color(0, 1, 0, 1), Color(0, 0, 1, 1))},
        {"shaded translucent", shaded(base, ca, cb, cc)},
        {"shaded counterclockwise", shaded(flat({4, 6}, {14, 60}, {58, 20}, red), ca, cc, cb)},
        {"shaded huge", shaded(flat({-3000, -2000}, {5000, 100}, {-100, 6000}, red), ca, cb, cc)},
        {"feathered disc", shape_of([](DrawList& l) {
             l.draw_circle({30.5f, 33.2f}, 21.3f, Color(0.9f, 0.8f, 0.1f, 0.8f), true, 1, true);
         })},
        {"feathered stroke", shape_of([](DrawList& l) {
             l.draw_polyline({{3, 60}, {20, 5}, {61, 30}}, Color(0.3f, 0.9f, 1, 1), 3.5f, true);
         })},
        {"added flat", flat({4, 6}, {58, 20}, {14, 60}, half), BlendMode::ADD},
        {"added opaque", flat({4, 6}, {58, 20}, {14, 60}, red), BlendMode::ADD},
        {"added shaded", shaded(base, ca, cb, cc), BlendMode::ADD},
        {"clipped", base, BlendMode::ALPHA, engine::Rect2i{{20, 15}, {17, 30}}},
        {"clipped away", base, BlendMode::ALPHA, engine::Rect2i{{59, 0}, {5, 5}}},
    };
    for (const TriangleCase& c : cases) {
        expect_same_as_sdl(c);
        std::string shot = std::string("triangles_") + c.name;
        std::replace(shot.begin(), shot.end(), ' ', '_');
        keep(ours(c), shot);
    }
}

// Many triangles of every size, shape, colour and alpha, shaded or not, or
// shaded in alpha alone.
TEST_F(TrianglePath, RandomTrianglesMatchSdlsOwn) {
    std::mt19937 random(20261231);
    std::uniform_real_distribution<float> near_screen(-30, 94), wide(-400, 460), unit(0, 1);
    for (int i = 0; i < 300; ++i) {
        auto& spread = i % 5 == 0 ? wide : near_screen;
        std::vector<Vertex> v(3);
        for (Vertex& p : v) {
            p.position = {spread(random), spread(random)};
            if (i % 3 == 0) p.position = {std::floor(p.position.x), std::floor(p.position.y)};
            // On a coarse grid: level and upright edges, shared rows and columns.
            if (i % 7 == 0) {
                p.position = {8 * std::floor(p.position.x / 8), 8 * std::floor(p.position.y / 8)};
            }
            // Alpha 0 and 1 often: both are special cases of the blend.
            float a = unit(random);
            p.color = Color(unit(random), unit(random), unit(random),
                            a < 0.2f   ? 0
                            : a > 0.8f ? 1
                                       : a);
        }
        if (i % 2 == 0) v[1].color = v[2].color = v[0].color;
        // The colour the same at every corner, the alpha not (a feathered rim).
        if (i % 8 == 1 || i % 8 == 3) {
            v[1].color = v[0].color.with_alpha(v[1].color.a);
            v[2].color = v[0].color.with_alpha(v[2].color.a);
        }
        TriangleCase c{"random", v, i % 4 == 3 ? BlendMode::ADD : BlendMode::ALPHA};
        SCOPED_TRACE(i);
        expect_same_as_sdl(c);
    }
}
