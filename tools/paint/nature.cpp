/*
 * Paints canopies, trunks, boulders, water and shore strips into a Canvas passed by the caller.
 * Variation comes from hashes and noise over indexes, pixel positions and seeds, and nothing is
 * kept between calls. Later strokes cover earlier ones, so the order of drawing inside a function
 * is part of the picture. Shore goes over a cell already filled with water and leaves the pixels
 * beyond the foam untouched; shore_edge tells beforehand whether an edge name is one that shore
 * can index.
 */
#include "paint/nature.hpp"

#include <cmath>
#include <string>

namespace tools::paint {

namespace {
constexpr double PI = 3.14159265358979323846;
}  // namespace

// A canopy of lit leaf clumps: the big clump first, smaller ones over it.
void canopy(Canvas& c, double cx, double cy, double r, uint32_t leaves, uint32_t seed, int clumps) {
    c.lit_ellipse(cx, cy, r, r * 0.9, shade(leaves, -10));
    for (int i = 0; i < clumps; ++i) {
        // The second argument separates the draws, so a clump's angle, distance and size vary on
        // their own. For draws from 0 to 1 and r = 20, d runs from 5 to 14 and rr from 6.4 to 10.
        double a = hash01(i, 1, seed) * 2 * PI, d = r * (0.25 + 0.45 * hash01(i, 2, seed));
        double rr = r * (0.32 + 0.18 * hash01(i, 3, seed));
        c.lit_ellipse(cx + std::cos(a) * d, cy + std::sin(a) * d * 0.85, rr, rr * 0.9, leaves);
    }
    // A few leaf glints and dark gaps inside.
    for (int i = 0; i < clumps * 3; ++i) {
        int x = int(cx - r + hash01(i, 4, seed) * 2 * r),
            y = int(cy - r + hash01(i, 5, seed) * 2 * r);
        // The points spread over the whole square around the canopy, so this test keeps specks off
        // its empty corners. Paint laid there before the canopy can be speckled too.
        if (c.alpha_at(x, y) == 0) continue;
        c.put(x, y, hash(i, 6, seed) % 2u ? shade(leaves, 52) : shade(leaves, -50));
    }
}

void trunk(Canvas& c, double cx, int top, int bottom, int half) {
    const uint32_t bark = 0x6b4426;
    for (int y = top; y < bottom; ++y)
        for (int x = int(cx) - half; x < int(cx) + half; ++x) {
            // Column counted from the left edge. With half = 4 it runs from 0 to 7: 0 to 2 are
            // lit, 3 to 5 plain and 6 to 7 shaded.
            int lx = x - (int(cx) - half);
            uint32_t col = lx < half / 2 + 1    ? shade(bark, 18)
                           : lx >= half * 2 - 2 ? shade(bark, -30)
                                                : bark;
            if (hash(x, y, 31) % 7u == 0) col = shade(col, -16);
            c.put(x, y, col);
        }
    // Roots flare out at the foot.
    c.rect(int(cx) - half - 2, bottom - 2, int(cx) - half, bottom, shade(bark, 6));
    c.rect(int(cx) + half, bottom - 2, int(cx) + half + 2, bottom, shade(bark, -26));
}

void boulder(Canvas& c, double x0, double y0, double x1, double y1, uint32_t stone) {
    double w = x1 - x0, h = y1 - y0;
    // Maps fractions of the box to canvas positions, so one set of corners fits any size: in the
    // box (10, 20)-(30, 40), at(0.5, 0.25) is (20, 25).
    auto at = [&](double u, double v) { return Pt{x0 + u * w, y0 + v * h}; };
    c.poly({at(0.04, 0.92), at(0.0, 0.5), at(0.16, 0.14), at(0.46, 0.02), at(0.8, 0.12),
            at(0.98, 0.46), at(0.95, 0.92)},
           stone);
    c.poly({at(0.16, 0.14), at(0.46, 0.02), at(0.54, 0.36), at(0.1, 0.46)}, shade(stone, 26));
    c.poly({at(0.54, 0.36), at(0.8, 0.12), at(0.98, 0.46), at(0.95, 0.92), at(0.6, 0.92)},
           shade(stone, -26));
    // Must follow the right face, which also reaches down to 0.92 and would cover this foot.
    c.poly({at(0.04, 0.8), at(0.95, 0.8), at(0.95, 0.92), at(0.04, 0.92)}, shade(stone, -40));
    c.line(at(0.25, 0.16).x, at(0.25, 0.16).y, at(0.4, 0.09).x, at(0.4, 0.09).y, 1,
           shade(stone, 50));
    c.disc(at(0.4, 0.06).x, at(0.4, 0.08).y, w * 0.08, 0x4f8a3a);
    c.disc(at(0.53, 0.05).x, at(0.53, 0.06).y, w * 0.06, 0x3f7a32);
    c.outline();
}

void water(Canvas& c, double ph, uint32_t seed) {
    const uint32_t deep = 0x245a9c, mid = 0x2f6db5, light = 0x4a8ad0, glint = 0xbfe0f8;
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            double n = value_noise(x + ph * 32, y, 8, 17, 32) * 0.6 +
                       value_noise(x, y + ph * 32, 8, seed, 32) * 0.4;
            uint32_t col = n < 0.38 ? deep : n < 0.62 ? mid : light;
            // Per 32 pixels x and y go through whole turns, and so does ph from 0 to 1, which
            // closes the waves at cell borders and over the loop. A sum above 1.55 needs both
            // waves above 0.55 at once, so glints stay sparse.
            double w = std::sin(2 * PI * (x / 32.0 * 2 + y / 32.0 - ph)) +
                       std::sin(2 * PI * (y / 32.0 * 3 - ph * 2 + x / 32.0));
            if (w > 1.55)
                col = glint;
            else if (w > 1.2)
                col = light;
            c.put(x, y, col);
        }
}

bool shore_edge(std::string_view e) {
    if (e.size() == 1) return e == "n" || e == "e" || e == "s" || e == "w";
    // The length is tested before letters are read. North or south comes first: "cnw" passes,
    // "cwn" does not.
    if (e.size() != 3 || (e[0] != 'c' && e[0] != 'd')) return false;
    return (e[1] == 'n' || e[1] == 's') && (e[2] == 'w' || e[2] == 'e');
}

void shore(Canvas& c, std::string_view edge, bool grass) {
    const uint32_t land = 0x4f8a3a, sand = 0xd8c088, foam = 0xe8f6ff;
    auto side = [](char s, int x, int y) {
        switch (s) {
            case 'n':
                return double(y);
            case 's':
                return 31.0 - y;
            case 'w':
                return double(x);
            case 'e':
                return 31.0 - x;
        }
        return 99.0;
    };
    const std::string e(edge);
    // Without grass the strip is the beach alone, so it is narrower.
    const double base = grass ? 5 : 1.5;
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x) {
            double d = 99, along = 0;
            if (e.size() == 1) {
                d = side(e[0], x, y);
                along = (e[0] == 'n' || e[0] == 's') ? x : y;
            } else if (e[0] == 'd') {
                // The nearer side wins, so the two strips merge into an L.
                d = std::min(side(e[1], x, y), side(e[2], x, y));
                along = x + y;
            } else {
                double cx = e[2] == 'w' ? -0.5 : 31.5, cy = e[1] == 'n' ? -0.5 : 31.5;
                d = std::sqrt((x - cx) * (x - cx) + (y - cy) * (y - cy)) - 1;
                along = std::atan2(y - cy, x - cx) * 10;
            }
            // With grass and a noise value of 0.5 the width is 6.5. On edge "n" rows 0 to 5 are
            // then grass, 6 the dark lip, 7 sand, 8 darker sand, 9 and 10 foam, and the water
            // shows from 11 on.
            double width = base + 3 * value_noise(along, 0, 8, 61, 32);
            if (d < width && grass) {
                // Grass, with a dark lip over the sand.
                uint32_t g = shade(land, int(value_noise(x, y, 4, 62, 32) * 26) - 13);
                c.put(x, y, d > width - 1.2 ? shade(land, -40) : g);
            } else if (d < width) {
                c.put(x, y, shade(sand, int(value_noise(x, y, 4, 63, 32) * 16) - 8));
            } else if (d < width + 2.5) {
                c.put(x, y, d < width + 1.5 ? sand : shade(sand, -30));
            } else if (d < width + 4) {
                c.put(x, y, foam, 190);
            }
        }
}

}  // namespace tools::paint
