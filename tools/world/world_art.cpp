/*
 * Turns a text table into pictures of water, grass, shores, floors, trees, rocks and prologue
 * shots. The build step hands the table to the shared picture-table code with a callback that
 * reads one row's words, checks its numbers and picks a painter by the first word. A painter makes
 * its own image and draws on it through a canvas, so painters share no state beyond the colour
 * constants. A name that a painter doesn't know comes back as an empty image, which the callback
 * turns into an error message.
 */
#include "world/world_art.hpp"

#include <cmath>

#include "io/text_table.hpp"
#include "paint/canvas.hpp"
#include "paint/nature.hpp"
#include "paint/picture_table.hpp"

namespace tools::world {

namespace {

using io::TextTable;
using paint::Canvas;
using paint::hash;
using paint::hash01;
using paint::shade;
using paint::value_noise;
using tileset::Image;

constexpr double PI = 3.14159265358979323846;
// The grass floor in floor() spells out this same value, so a change here has to be made there
// too, or the two grasses drift apart.
constexpr uint32_t GRASS = 0x4f8a3a;
constexpr uint32_t FOAM = 0xe8f6ff;

// Grass as the map's grass tile draws it, so the island and the map match.
void grass_ground(Canvas& c) {
    // The seeds are fixed, so every grass variant gets the same ground and differs only in what is
    // drawn on top.
    c.speckle(GRASS, 13, 8, 11, 32);
    for (int i = 0; i < 22; ++i) {
        int x = int(hash(i, 1, 11) % 32u), y = int(hash(i, 2, 11) % 32u);
        c.put(x, y, shade(GRASS, 30));
        // A dark pixel under the light one reads as a blade with its shadow. The row wraps, so a
        // blade at y = 31 puts its shadow at y = 0 and the tile still repeats.
        c.put(x, (y + 1) % 32, shade(GRASS, -26));
    }
}

}  // namespace

// Frames sit side by side, frame f starting at x = f * 32; each gets its own 32 px canvas, so the
// drawing below uses tile coordinates.
Image WorldArt::water(int frames, int variant) {
    Image img(32 * frames, 32);
    const uint32_t glint = 0xbfe0f8;
    for (int f = 0; f < frames; ++f) {
        Canvas c(img, f * 32, 0, 32, 32);
        // The phase runs from 0 up to but not including 1: four frames give 0, 0.25, 0.5 and 0.75.
        // The last frame therefore leads back into the first without showing it twice.
        double ph = double(f) / frames;
        // Variants 0 to 5 all use seed 18 and so share one set of waves under their decoration;
        // from 6 on the seed moves with the variant, 6 giving 24.
        paint::water(c, ph, 18 + uint32_t(variant > 5 ? variant : 0));
        // A few of the rarer tiles carry something on the water (a lily pad, a
        // stone, a ripple ring, a fish's shadow, glints); the rest differ only in
        // their waves, so the common look stays calm.
        double bob = std::sin(2 * PI * ph);
        switch (variant) {
            case 1:
                c.lit_ellipse(12, 14 + bob, 5, 3.5, 0x3f8a3a);
                c.put(12, 14, 0x245a9c);
                c.put(13, 13, 0x245a9c);
                c.disc(20, 20, 1.6, 0xf0a0c0);
                break;
            case 2:
                c.lit_ellipse(18, 17, 4, 3, 0x8a867e);
                c.ellipse(18, 19.5 + bob * 0.5, 5.5, 1.2, FOAM, 160);
                break;
            case 3: {
                // The ring widens as it fades: radius 2 at alpha 200 in the first frame, radius 6
                // at alpha 100 halfway. It is almost gone when the loop restarts, which hides the
                // jump.
                double r = 2 + 8 * ph;
                for (int i = 0; i < 24; ++i) {
                    double a = 2 * PI * i / 24;
                    c.put(int(16 + std::cos(a) * r), int(16 + std::sin(a) * r * 0.6), FOAM,
                          int(200 * (1 - ph)));
                }
                break;
            }
            case 4:
                c.ellipse(8 + 16 * ph, 18, 3.5, 1.5, 0x1c4478, 200);
                break;
            case 5:
                // The glints sway 4 px either way around x = 6, 15 and 24, so they stay between 2
                // and 28, inside the tile.
                for (int i = 0; i < 3; ++i) c.put(int(6 + i * 9 + 4 * bob), 8 + i * 7, glint);
                break;
            default:
                break;
        }
    }
    return img;
}

Image WorldArt::grass(int variant) {
    Image img(32, 32);
    Canvas c(img);
    grass_ground(c);
    // Only flowers and pebbles use this seed. Variants 1 and 9 both draw flowers, but with seeds
    // 10 and 66, so in different places; variants 3 and 11 give the same tuft.
    uint32_t s = uint32_t(variant) * 7 + 3;
    switch (variant % 8) {
        case 1:  // flowers
            for (int i = 0; i < 5; ++i) {
                int x = 3 + int(hash(i, 1, s) % 26u), y = 3 + int(hash(i, 2, s) % 26u);
                uint32_t col = i % 2 ? 0xe8d44a : 0xf4f4f4;
                c.put(x, y, col);
                c.put(x + 1, y, shade(col, -40));
                c.put(x, y + 1, shade(col, -40));
            }
            break;
        case 2:  // pebbles
            for (int i = 0; i < 4; ++i) {
                int x = 4 + int(hash(i, 3, s) % 24u), y = 4 + int(hash(i, 4, s) % 24u);
                c.lit_ellipse(x, y, 2, 1.5, 0x9a968e);
            }
            break;
        case 3:  // a tuft
            // Seven blades fan out from (16, 22). The middle one is tallest and brightest, ending
            // at y = 14 with shade 30; the outermost end at y = 17 with shade 6.
            for (int k = -3; k <= 3; ++k)
                c.line(16, 22, 16 + k * 2, 14 + std::abs(k), 1, shade(GRASS, 30 - std::abs(k) * 8));
            break;
        case 4:  // mushrooms
            c.rect(14, 17, 16, 21, 0xe8dcc4);
            c.lit_ellipse(15, 16, 3, 2, 0xc0392b);
            c.rect(19, 19, 20, 22, 0xe8dcc4);
            c.lit_ellipse(19.5, 18.5, 2, 1.5, 0xc0392b);
            break;
        case 5:  // clover
            for (int i = 0; i < 3; ++i) c.ball(12 + i * 3, 14 + (i % 2) * 3, 2, shade(GRASS, 20));
            break;
        case 6:  // a patch of bare earth
            c.ellipse(17, 17, 6, 4, 0x8a6a44);
            c.ellipse(16, 16, 4, 2.5, 0x9a7a54);
            break;
        case 7:  // a fallen leaf
            c.poly({{10, 18}, {16, 13}, {22, 14}, {16, 19}}, 0xc87a30);
            break;
        default:
            break;
    }
    return img;
}

// The name is checked before anything is drawn, since build() recognises a bad edge only by the
// empty image.
Image WorldArt::shore(std::string_view edge) {
    if (!paint::shore_edge(edge)) return Image();
    Image img(32, 32);
    Canvas c(img);
    paint::shore(c, edge, true);
    return img;
}

Image WorldArt::floor(std::string_view kind) {
    Image img(64, 64);
    Canvas c(img);
    // The last argument matches the 64 px cell, as 32 does for the grass tile; the two must change
    // together to keep the floor seamless.
    auto speck = [&](uint32_t base, int step, uint32_t seed) {
        c.speckle(base, step, 10, seed, 64);
    };
    if (kind == "grass") {
        speck(0x4f8a3a, 13, 91);
    } else if (kind == "grass2") {
        speck(0x466e34, 11, 92);
        for (int i = 0; i < 30; ++i) {
            int x = int(hash(i, 1, 92) % 64u), y = int(hash(i, 2, 92) % 64u);
            c.put(x, y, 0x6aa84a);
            c.put(x, (y + 1) % 64, 0x2a5a22);
        }
    } else if (kind == "swamp" || kind == "swamp2") {
        speck(kind == "swamp" ? 0x4a5a30 : 0x3a4a2a, 12, 93);
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                double n = value_noise(x, y, 16, kind == "swamp" ? 94 : 95, 64);
                // Two thresholds give each pool a rim: noise of 0.75 paints the lighter tone, 0.8
                // the darker middle, and 0.7 or less leaves the ground.
                if (n > 0.7) c.put(x, y, n > 0.78 ? 0x2a3a3a : 0x34483a);
            }
    } else if (kind == "mud") {
        speck(0x6a5034, 12, 96);
        for (int i = 0; i < 8; ++i) {
            int x = int(hash(i, 1, 96) % 60u), y = int(hash(i, 2, 96) % 60u);
            c.ellipse(x + 2, y + 2, 3, 1.5, 0x4a3624);
        }
    } else if (kind == "dirt") {
        // A path patch: opaque in the middle, frayed toward the cell's edge so
        // neighbouring patches melt into one trail.
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                // A rounded square, so patches side by side run together.
                double dx = (x + 0.5 - 32) / 32, dy = (y + 0.5 - 32) / 32;
                // The fourth-power distance is about 0.98 at the middle of a side and 1.17 in a
                // corner, so sides mostly survive the 1.05 cut and corners drop out. Noise then
                // shifts the edge, with 0.5 leaving it unmoved.
                double d = std::pow(std::pow(std::abs(dx), 4) + std::pow(std::abs(dy), 4), 0.25) +
                           (value_noise(x, y, 6, 97, 64) - 0.5) * 0.3;
                if (d > 1.05) continue;
                double n = value_noise(x, y, 7, 98, 64);
                uint32_t col = n < 0.36 ? 0x7a5a38 : n < 0.66 ? 0x8a6a44 : 0x9a7a54;
                // Beyond 0.9 the dirt is half transparent, which softens the rim over whatever
                // lies beneath.
                c.put(x, y, col, d > 0.9 ? 150 : 255);
            }
        return img;
    } else {
        return Image();
    }
    return img;
}

Image WorldArt::tree(int variant) {
    // Variants 2, 5, 8 and so on are pines, which always land on the third or sixth leaf colour,
    // so those two entries colour pines only.
    const bool pine = variant % 3 == 2;
    Image img(40, 56);
    Canvas c(img);
    const uint32_t leaves[] = {0x3f8a3a, 0x357a34, 0x1f5a35, 0x4a9a3e, 0x2f6e2e, 0x1a4a2c};
    uint32_t col = leaves[variant % 6];
    if (pine) {
        paint::trunk(c, 20, 40, 54, 3);
        for (int tier = 0; tier < 4; ++tier) {
            // Tiers start 9 px apart but are 16 px tall, so each lower, wider one covers the foot
            // of the one above. The last spans y = 30 to 46 and x = 2.5 to 37.5, just inside the
            // 40 px image.
            double top = 3 + tier * 9, bottom = top + 16, half = 7 + tier * 3.5;
            std::vector<paint::Pt> p = {{20, top}, {20 + half, bottom}, {20 - half, bottom}};
            c.poly(p, col);
            c.poly({{20, top}, {20 + half, bottom}, {20, bottom}}, shade(col, -24));
            c.line(20, top + 1, 20 - half + 2, bottom - 1, 1, shade(col, 30));
        }
    } else {
        paint::trunk(c, 20, 34, 54, 3);
        paint::canopy(c, 20, 22, 16 + (variant % 3), col, 100 + uint32_t(variant), 7);
    }
    // The outline comes last so that it follows the finished shape of trunk and leaves together.
    c.outline();
    return img;
}

Image WorldArt::rock(int variant) {
    Image img(24, 20);
    Canvas c(img);
    const uint32_t stones[] = {0x8a867e, 0x7a7670, 0x9a948a, 0x6e6a64};
    // Corner offsets and colour cycle at 2, 3 and 4, so the rocks repeat after twelve variants: 12
    // looks like 0.
    paint::boulder(c, 2 + variant % 2, 3 + variant % 3, 22, 19, stones[variant % 4]);
    return img;
}

WorldArt::Output WorldArt::build(std::string_view table) {
    return paint::PictureTable::build(
        table, "the table lists no picture", [](const auto& w, Image& img, std::string& why) {
            int n = 0;
            std::string_view kind = w[0];
            bool numbered = kind == "grama" || kind == "arvore" || kind == "rocha";
            // The comma expressions here set the message and then return false, so a failing row
            // always carries its reason.
            if (numbered && (w.size() != 3 || !TextTable::number(w[2], n) || n < 0))
                return why = "expected a variant number", false;
            if (kind == "agua") {
                int v = 0;
                if (w.size() != 4 || !TextTable::number(w[2], n) || n < 1 || n > 64 ||
                    !TextTable::number(w[3], v) || v < 0)
                    return why = "expected agua <file> <frames> <variant>", false;
                img = water(n, v);
            } else if (kind == "grama") {
                img = grass(n);
            } else if (kind == "arvore") {
                img = tree(n);
            } else if (kind == "rocha") {
                img = rock(n);
            } else if (kind == "borda") {
                img = shore(w[2]);
            } else if (kind == "piso") {
                img = floor(w[2]);
            } else if (kind == "cena") {
                img = shot(w[2]);
            } else {
                return why = "unknown kind '" + std::string(kind) + "'", false;
            }
            // Catches unknown edge, floor and shot names together; the numbered kinds always
            // return a sized image and pass.
            if (img.width == 0)
                return why = "unknown " + std::string(kind) + " '" + std::string(w[2]) + "'", false;
            return true;
        });
}

}  // namespace tools::world
