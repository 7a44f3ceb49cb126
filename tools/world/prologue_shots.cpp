// The six shots of the prologue, painted at 320 x 180 and doubled, so they share
// the pixel size of the rest of the game's art.
#include <cmath>
#include <vector>

#include "paint/canvas.hpp"
#include "paint/nature.hpp"
#include "world/world_art.hpp"

namespace tools::world {

namespace {

using paint::Canvas;
using paint::hash;
using paint::hash01;
using paint::mix;
using paint::Pt;
using paint::shade;
using paint::value_noise;
using tileset::Image;
namespace pal = paint::paleta;

// Size of the working canvas; shot doubles it to 640 x 360 at the end, so all coordinates below
// are in these smaller pixels.
constexpr int W = 320, H = 180;
constexpr double PI = 3.14159265358979323846;

// A vertical gradient in `bands` flat steps with a dithered seam between them.
void sky(Canvas& c, uint32_t top, uint32_t bottom, int y0, int y1, int bands) {
    for (int y = y0; y < y1; ++y)
        for (int x = 0; x < W; ++x) {
            // t counts bands from the top: with rows 0 to 86 and 6 bands, row 43 gives t = 3.0, so
            // band 3 and a mix of 3/5.
            double t = double(y - y0) / std::max(1, y1 - y0) * bands;
            int b = int(t);
            // In the last fifth of a band, every other pixel of a checkerboard already takes the
            // next band's colour.
            if (t - b > 0.8 && (x + y) % 2 == 0) ++b;
            // The min holds the last band's seam at the bottom colour instead of running past it.
            // bands must be at least 2, since the mix divides by bands - 1.
            c.put(x, y, mix(top, bottom, double(std::min(b, bands - 1)) / (bands - 1)));
        }
}

// Four overlapping ellipses scaled by s. The shaded base goes first and the light top last, so the
// puffs cover the base's upper edge.
void cloud(Canvas& c, double x, double y, double s, uint32_t col) {
    c.ellipse(x, y, 14 * s, 5 * s, shade(col, -24));
    c.ellipse(x - 6 * s, y - 3 * s, 8 * s, 5 * s, col);
    c.ellipse(x + 5 * s, y - 4 * s, 9 * s, 6 * s, col);
    c.ellipse(x - 2 * s, y - 6 * s, 6 * s, 4 * s, shade(col, 20));
}

// Positions come from hashes of the star's index and the seed, so a shot gets the same sky on each
// run. y1 must be above 0, because it is the divisor of the remainder.
void stars(Canvas& c, int y1, uint32_t seed) {
    for (int i = 0; i < 70; ++i) {
        int x = int(hash(i, 1, seed) % uint32_t(W)), y = int(hash(i, 2, seed) % uint32_t(y1));
        // Every fifth star, starting with the first, is pure white; the others are dimmer.
        c.put(x, y, i % 5 ? 0xc8c8e0 : 0xffffff);
    }
}

// A house: walls lit on the left, a pitched roof, windows (lit at night).
void house(Canvas& c, int x, int base, int w, int h, uint32_t wall, uint32_t roof, bool night) {
    c.rect(x, base - h, x + w, base, wall);
    c.rect(x + w - 3, base - h, x + w, base, shade(wall, -30));
    // The whole gable goes down first, then its right half again in a darker shade. For a house 30
    // wide the ridge stands 13.5 pixels above the walls, and the eaves reach 3 pixels past them.
    c.poly({{x - 3.0, base - h + 1.0},
            {x + w / 2.0, base - h - w * 0.45},
            {x + w + 3.0, base - h + 1.0}},
           roof);
    c.poly({{x + w / 2.0, base - h - w * 0.45},
            {x + w + 3.0, base - h + 1.0},
            {x + w / 2.0, base - h + 1.0}},
           shade(roof, -28));
    // With h = 30 the rows start 25 and 15 pixels above the base; the next would be at 5 and is
    // skipped, as it would sit at door height.
    for (int wy = base - h + 5; wy < base - 8; wy += 10)
        for (int wx = x + 3; wx < x + w - 5; wx += 8) {
            c.rect(wx, wy, wx + 4, wy + 5, night ? 0xf0c060 : 0x2a3a5a);
            c.rect(wx, wy, wx + 4, wy + 1, night ? 0xfff0b0 : 0x5a7aa0);
        }
    // Painted after the windows, so the door covers a window that reaches into its place.
    c.rect(x + w / 2 - 3, base - 9, x + w / 2 + 3, base, 0x4a2c16);
}

void cobbles(Canvas& c, int y0, uint32_t stone) {
    for (int y = y0; y < H; ++y) {
        // Runs from 0 at y0 towards 1 at the bottom, which makes near stones larger: the width
        // grows from 6 pixels to 15.
        double depth = double(y - y0) / (H - y0);
        int sh = 3 + int(depth * 5), sw = 6 + int(depth * 10);
        int row = 0, yy = y0, lh = sh;
        // Steps down row by row until the one holding y is found; yy is then its top and row its
        // number.
        for (row = 0; yy + lh <= y; ++row) {
            yy += lh;
            lh = 3 + int(double(yy - y0) / (H - y0) * 5);
        }
        for (int x = 0; x < W; ++x) {
            // Odd rows shift by half a stone, so the upright joints don't line up.
            int off = row % 2 ? sw / 2 : 0;
            int lx = (x + off) % sw, ly = y - yy;
            // The remainder is cast to int before the subtraction, so the three tints are -8, 0
            // and 8 rather than a wrapped unsigned value.
            uint32_t col = shade(stone, int(hash((x + off) / sw, row, 5) % 3u) * 8 - 8);
            // The first column and first row of a stone are its dark joint; the row right under
            // the joint is lightened as a lit edge.
            if (lx == 0 || ly == 0)
                col = shade(stone, -40);
            else if (ly == 1)
                col = shade(col, 18);
            c.put(x, y, col);
        }
    }
}

// A standing figure seen from behind or the side, `h` pixels tall, in one colour
// with a lit edge; `gear` 0 sword, 1 bow, 2 staff, 3 axe.
void figure(Canvas& c, double x, double foot, double h, uint32_t col, int gear) {
    // Every body length is a fraction of h, so figures scale as a whole. At h = 40 the head has
    // radius 6.4 and its centre lies 33.6 above the foot, which puts its top exactly at foot - h.
    double head = h * 0.16;
    c.ball(x, foot - h + head, head, col);
    c.poly({{x - h * 0.17, foot - h * 0.72},
            {x + h * 0.17, foot - h * 0.72},
            {x + h * 0.22, foot - h * 0.3},
            {x - h * 0.22, foot - h * 0.3}},
           col);
    // Legs start at 0.32 h while the body ends at 0.3 h; the small overlap avoids a gap at the
    // hip.
    c.line(x - h * 0.08, foot - h * 0.32, x - h * 0.12, foot, h * 0.1, shade(col, -15));
    c.line(x + h * 0.08, foot - h * 0.32, x + h * 0.14, foot, h * 0.1, shade(col, -25));
    uint32_t steel = shade(col, 60);
    switch (gear) {
        case 0:
            c.line(x + h * 0.22, foot - h * 0.45, x + h * 0.45, foot - h * 0.95, 1.5, steel);
            break;
        case 1:
            for (int i = 0; i < 10; ++i) {
                // The bow is half an ellipse made of ten lines. Each ends at the angle where the
                // next begins, so the curve has no breaks.
                double a0 = -PI / 2 + PI * i / 10, a1 = a0 + PI / 10;
                c.line(x - h * 0.28 + std::cos(a0) * h * 0.1,
                       foot - h * 0.55 + std::sin(a0) * h * 0.35,
                       x - h * 0.28 + std::cos(a1) * h * 0.1,
                       foot - h * 0.55 + std::sin(a1) * h * 0.35, 1.2, steel);
            }
            break;
        case 2:
            c.line(x + h * 0.25, foot, x + h * 0.3, foot - h * 1.05, 1.4, steel);
            c.glow(x + h * 0.3, foot - h * 1.08, h * 0.14, 0x9a70ff, 230);
            break;
        default:
            c.line(x - h * 0.25, foot - h * 0.3, x - h * 0.35, foot - h * 0.9, 1.5, steel);
            break;
    }
}

// Painted from the ground up: basin, water, highlight, column, upper bowl, then the jets, so each
// part covers the foot of the next one's background.
void fountain(Canvas& c, double x, double base) {
    c.lit_ellipse(x, base, 34, 9, 0x9a968e);
    c.ellipse(x, base - 1, 29, 6, 0x3a7ac0);
    c.ellipse(x - 6, base - 2, 8, 2, 0x8ac8f0);
    c.rect(int(x) - 3, int(base) - 26, int(x) + 3, int(base) - 2, 0xa8a49c);
    c.lit_ellipse(x, base - 26, 10, 3, 0x9a968e);
    for (int s : {-1, 1})
        for (int i = 0; i < 12; ++i) {
            double t = i / 11.0;
            // The sine lifts the drop while t * 26 pulls it down. With base 116 a jet starts at y
            // 86 and its last drop lands at y 107, 22 pixels out to the side.
            c.put(int(x + s * t * 22), int(base - 30 - 14 * std::sin(PI * t * 0.9) + t * 26),
                  0xbfe0f8);
        }
    c.line(x, base - 28, x, base - 44, 2, 0xbfe0f8);
}

void explosion_ball(Canvas& c, double cx, double cy, double r, uint32_t seed) {
    const uint32_t ramp[] = {0x5a2010, 0xa83018, 0xe06020, 0xf8a030, 0xfff0a0, 0xffffff};
    // The box reaches 1.3 r, past the 1.2 r edge that a noise value of 1 gives, so the ragged rim
    // isn't cut off square.
    for (int y = int(cy - r * 1.3); y < int(cy + r * 1.3); ++y)
        for (int x = int(cx - r * 1.3); x < int(cx + r * 1.3); ++x) {
            // Stretching dy by 1.1 makes the ball slightly flatter than it is wide.
            double dx = x - cx, dy = (y - cy) * 1.1, d = std::sqrt(dx * dx + dy * dy);
            double edge = r * (0.8 + 0.4 * value_noise(x * 1.2, y * 1.2, 9, seed));
            if (d > edge) continue;
            double v = 1 - d / edge;
            // v is 1 at the centre, where 6.5 would index past the six colours, hence the min.
            // Halfway out v = 0.5 gives index 3; white starts at about v = 0.77.
            int k = std::min(5, int(v * 6.5));
            c.put(x, y, ramp[k]);
        }
}

void silhouette_city(Canvas& c, int base, uint32_t col, bool lights, uint32_t seed) {
    // Starting at -4 hides the first building's left side, and the loop goes on until one passes
    // the right edge, so the skyline spans the full width.
    int x = -4;
    for (int i = 0; x < W; ++i) {
        int w = 14 + int(hash(i, 1, seed) % 16u), h = 16 + int(hash(i, 2, seed) % 30u);
        c.rect(x, base - h, x + w, base, col);
        if (hash(i, 3, seed) % 3u == 0)
            c.rect(x + w / 2 - 2, base - h - 10, x + w / 2 + 2, base - h, col);
        if (hash(i, 4, seed) % 4u == 0)
            c.poly({{double(x), double(base - h)},
                    {x + w / 2.0, base - h - 9.0},
                    {double(x + w), double(base - h)}},
                   col);
        if (lights)
            for (int k = 0; k < 3; ++k) {
                // Buildings are 14 to 29 wide, so the offset keeps the 2-pixel light inside the
                // walls: at width 14 it starts 2 to 11 pixels from the left side.
                int wx = x + 2 + int(hash(i, 5 + k, seed) % uint32_t(std::max(1, w - 4)));
                int wy = base - h + 4 + int(hash(i, 9 + k, seed) % uint32_t(std::max(1, h - 8)));
                c.rect(wx, wy, wx + 2, wy + 2, 0xf0b050);
            }
        x += w + int(hash(i, 6, seed) % 4u);
    }
}

// Painted back to front: sky, hills, houses, paving, trees, fountain, banners and people. There is
// no depth test, so moving a step changes what hides what.
void shot_cidade(Canvas& c) {
    sky(c, 0x4a7ac8, 0xb8d8f0, 0, 86, 6);
    c.disc(262, 28, 14, 0xfff0b0);
    c.disc(262, 28, 11, 0xffffe0);
    cloud(c, 60, 30, 1.4, 0xf4f8ff);
    cloud(c, 170, 22, 1.0, 0xe8f0fc);
    cloud(c, 300, 52, 0.8, 0xf4f8ff);
    // Far hills, then the houses around the square.
    for (int x = 0; x < W; ++x) {
        int h = 70 + int(8 * std::sin(x * 0.02) + 5 * std::sin(x * 0.05 + 1));
        c.rect(x, h, x + 1, 90, x % 3 ? 0x5a8a5a : 0x4a7a4a);
    }
    const uint32_t walls[] = {0xe8d6ae, 0xd8c4a0, 0xf0e0c0, 0xc8b08a};
    const uint32_t roofs[] = {0xa83a2a, 0x8a3a2a, 0x5a6a9a, 0xb0502a};
    int x = -6;
    for (int i = 0; x < W; ++i) {
        int w = 30 + int(hash(i, 1, 3) % 14u), h = 30 + int(hash(i, 2, 3) % 18u);
        // Roofs are taken one place further along than walls, so the first house has wall 0 and
        // roof 1, the fourth wall 3 and roof 0.
        house(c, x, 98, w, h, walls[i % 4], roofs[(i + 1) % 4], false);
        x += w + 6;
    }
    cobbles(c, 98, 0x9a968e);
    paint::canopy(c, 30, 84, 16, 0x3f8a3a, 7, 6);
    paint::trunk(c, 30, 92, 110, 3);
    paint::canopy(c, 292, 82, 17, 0x357a34, 8, 6);
    paint::trunk(c, 292, 92, 112, 3);
    fountain(c, 160, 116);
    // Banners and townsfolk.
    for (int bx : {80, 240}) {
        c.line(bx, 98, bx, 58, 1.5, 0x5c3a20);
        // The fourth point, 4 pixels above the lower corners, cuts the notch in the banner's hem.
        c.poly({{bx + 1.0, 60}, {bx + 14.0, 62}, {bx + 14.0, 78}, {bx + 7.0, 74}, {bx + 1.0, 78}},
               pal::SANGUE);
        c.disc(bx + 7.5, 67, 2.5, pal::OURO);
    }
    const uint32_t folk[] = {0x5a4ab0, 0x9b2a22, 0x3f8a3a, 0x7a5a3a, 0x2e6fd1};
    for (int i = 0; i < 7; ++i)
        figure(c, 40 + i * 40 + int(hash(i, 1, 9) % 10u), 106 + int(hash(i, 2, 9) % 16u),
               14 + int(hash(i, 3, 9) % 6u), folk[i % 5], 4);
}

void shot_ceu(Canvas& c) {
    sky(c, 0x12081e, 0x7a2a3a, 0, 124, 7);
    stars(c, 90, 11);
    // The sky torn open: a jagged crack of white light with a glow round it.
    std::vector<Pt> crack;
    double x = 20, y = 40;
    // Fourteen points make thirteen segments. x moves on by 20 plus up to 6 pixels each time, so
    // the crack crosses nearly the whole width, while y jumps between 30 and 60.
    for (int i = 0; i < 14; ++i) {
        crack.push_back({x, y});
        x += 20 + hash01(i, 1, 12) * 6;
        y = 30 + hash01(i, 2, 12) * 30;
    }
    for (size_t i = 0; i + 1 < crack.size(); ++i) {
        // The same segment is drawn three times, from wide and faint to thin and white, which
        // gives the glow its falloff; the narrow strokes must come last.
        c.line(crack[i].x, crack[i].y, crack[i + 1].x, crack[i + 1].y, 9, 0xa04a8a, 90);
        c.line(crack[i].x, crack[i].y, crack[i + 1].x, crack[i + 1].y, 4, 0xf0a0d0);
        c.line(crack[i].x, crack[i].y, crack[i + 1].x, crack[i + 1].y, 1.5, 0xffffff);
    }
    // The falling star and its trail.
    for (int i = 0; i < 40; ++i) {
        double t = i / 39.0;
        // Along the trail the radius grows from 2 to 9 and the opacity from 80 to 250. It ends at
        // (260, 96), under the fireball painted next.
        c.disc(150 + t * 110, 50 + t * 46, 2 + t * 7, mix(0x7a2a1a, 0xf8a030, t),
               int(80 + 170 * t));
    }
    explosion_ball(c, 262, 98, 10, 13);
    c.glow(262, 98, 40, 0xf8a030, 120);
    // Comes after the fireball so the roofs stand in front of its light; the ground below uses the
    // same colour and merges with the city.
    silhouette_city(c, 124, 0x0c0810, true, 14);
    c.rect(0, 124, W, H, 0x0c0810);
}

void shot_impacto(Canvas& c) {
    sky(c, 0x3a0a08, 0xe86a20, 0, 180, 8);
    explosion_ball(c, 170, 104, 80, 21);
    // The shock ring running over the ground.
    for (int i = 0; i < 200; ++i) {
        double a = 2 * PI * i / 200;
        // On an ellipse 150 wide to each side, 200 steps put neighbours at most about 4.7 pixels
        // apart. Discs 5 pixels across therefore close the ring; fewer steps would show gaps.
        c.disc(170 + std::cos(a) * 150, 116 + std::sin(a) * 18, 2.5, 0xfff0c0, 200);
    }
    // Buildings torn apart at both sides, and flying rubble.
    for (int s : {0, 1}) {
        // The same two shapes serve both sides. At 280 the second one reaches x = 336 and runs off
        // the picture.
        double bx = s ? 280 : 10;
        c.poly({{bx, 180}, {bx + 8, 110}, {bx + 26, 104}, {bx + 34, 180}}, 0x1a0806);
        c.poly({{bx + 30, 180}, {bx + 44, 128}, {bx + 56, 140}, {bx + 50, 180}}, 0x1a0806);
    }
    for (int i = 0; i < 26; ++i) {
        // The angle lies between PI and 2 PI, where the sine is negative, so the rubble flies up
        // and never below y = 110. Straight up at distance 100 gives y = 60, since the height is
        // halved.
        double a = PI + PI * hash01(i, 1, 22), d = 60 + 120 * hash01(i, 2, 22);
        double x = 170 + std::cos(a) * d, y = 110 + std::sin(a) * d * 0.5;
        double s = 2 + 4 * hash01(i, 3, 22);
        c.poly({{x, y - s}, {x + s, y}, {x, y + s * 0.7}, {x - s * 0.8, y}}, 0x2a120a);
        c.put(int(x - s * 0.3), int(y - s * 0.4), 0xf8a030);
    }
}

void shot_cratera(Canvas& c) {
    sky(c, 0x060a18, 0x2a2a44, 0, 78, 6);
    stars(c, 62, 31);
    c.disc(60, 30, 9, 0xd8d8e8);
    // Nearly the colour of the sky, this disc covers the moon's upper right and leaves a crescent.
    c.disc(64, 27, 8, 0x0a0e1e);
    // Scorched plain.
    for (int y = 70; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            double n = value_noise(x, y, 12, 32);
            c.put(x, y, n < 0.4 ? 0x1e1a1c : n < 0.7 ? 0x2a2426 : 0x3a3234);
        }
    // The crater: rim, inner slope, and the glow of what wakes at its bottom.
    c.ellipse(160, 98, 136, 34, 0x4a4040);
    // Smaller than the ellipse before it by 8 pixels at the sides and 5 above and below; what
    // stays visible of the first is the rim.
    c.ellipse(160, 100, 128, 29, 0x140e10);
    for (int y = 70; y < 132; ++y)
        for (int x = 30; x < 290; ++x) {
            // Distances are scaled so that d is 1 on the slope's edge. At d = 0.5 the middle
            // colour is laid on with opacity 127, fading to nothing at the edge.
            double dx = (x - 160) / 128.0, dy = (y - 103) / 26.0, d = std::sqrt(dx * dx + dy * dy);
            if (d < 1 && dy > -0.9)
                c.px(x, y,
                     d < 0.35   ? 0xa0302a
                     : d < 0.65 ? 0x5a1a30
                                : 0x2a0e1a,
                     int(255 * (1 - d)));
        }
    c.glow(160, 103, 60, 0xc04a4a, 90);
    // Two eyes, open.
    for (int s : {-1, 1}) {
        // s mirrors the shape about x = 160: the right eye spans 170 to 184, the left 136 to 150.
        c.poly({{160 + s * 10.0, 101},
                {160 + s * 20.0, 97},
                {160 + s * 24.0, 102},
                {160 + s * 12.0, 104}},
               0xffd040);
        c.rect(160 + s * 17, 98, 160 + s * 17 + 2, 104, 0x401008);
        c.glow(160 + s * 17, 101, 10, 0xffa030, 120);
    }
    // Smoke rising and rubble on the rim.
    for (int i = 0; i < 8; ++i)
        c.ellipse(60 + i * 30 + hash01(i, 1, 33) * 10, 64 - hash01(i, 2, 33) * 24, 14, 8, 0x3a3a48,
                  110);
    for (int i = 0; i < 14; ++i)
        paint::boulder(c, 20 + i * 20 + hash01(i, 3, 33) * 6, 118 + hash01(i, 4, 33) * 12,
                       32 + i * 20 + hash01(i, 3, 33) * 6, 128 + hash01(i, 4, 33) * 12, 0x4a4244);
}

void shot_herois(Canvas& c) {
    sky(c, 0x2a1a3a, 0xd87a4a, 0, 96, 7);
    c.disc(250, 78, 22, 0xf8c070);
    c.disc(250, 78, 18, 0xffe0a0);
    // Ridges fading into the distance, then the road to the crater's glow.
    for (int layer = 0; layer < 3; ++layer) {
        uint32_t col = mix(0x5a3a5a, 0x1a1020, layer / 2.0);
        for (int x = 0; x < W; ++x) {
            // Each layer lies 12 pixels lower and has tighter waves than the one before. It is
            // filled down to the bottom edge, so the nearer, darker ridge covers the farther one.
            int h = 70 + layer * 12 + int(7 * std::sin(x * (0.02 + layer * 0.01) + layer * 2));
            c.rect(x, h, x + 1, H, col);
        }
    }
    c.glow(270, 104, 60, 0xc04a4a, 110);
    for (int y = 98; y < H; ++y) {
        double t = (y - 98) / 82.0;
        // The road is 40 pixels wide at y = 98 and spreads to x 41 to 269 in the last row. It is
        // painted over the glow, so the light stays behind it.
        c.rect(int(150 - t * 110), y, int(190 + t * 80), y + 1, mix(0x3a2a2a, 0x4a3a30, t));
    }
    const int gear[] = {0, 1, 2, 3};
    // Each hero stands 30 pixels further right, 6 higher and 5 shorter than the last, from height
    // 40 down to 25, so the line recedes towards the glow.
    for (int i = 0; i < 4; ++i) figure(c, 120 + i * 30, 124 - i * 6, 40 - i * 5, 0x100a10, gear[i]);
    // A band of mist over the road.
    for (int i = 0; i < 14; ++i)
        c.ellipse(hash01(i, 1, 41) * W, 122 + hash01(i, 2, 41) * 14, 40, 5, 0xc8b8c8, 60);
}

void shot_rei(Canvas& c) {
    // The throne hall: red walls, two pillars, banners, candles.
    sky(c, 0x3a1410, 0x1a0806, 0, H, 5);
    for (int px : {30, 264}) {
        // A light strip on the left and a dark one on the right round the pillar, matching the
        // shading of the banners.
        c.rect(px, 0, px + 26, H, 0x5a504a);
        c.rect(px, 0, px + 6, H, 0x7a706a);
        c.rect(px + 20, 0, px + 26, H, 0x3a3430);
    }
    for (int bx : {70, 214}) {
        c.rect(bx, 0, bx + 34, 92, pal::SANGUE);
        c.rect(bx + 28, 0, bx + 34, 92, shade(pal::SANGUE, -30));
        c.poly({{bx + 0.0, 92}, {bx + 17.0, 104}, {bx + 34.0, 92}}, pal::SANGUE);
        c.ball(bx + 17, 46, 9, pal::OURO);
        // Smaller than the gold ball beneath it, so a gold ring is left on the banner.
        c.disc(bx + 17, 46, 5, pal::SANGUE);
    }
    c.rect(0, 150, W, H, 0x2a1a14);
    cobbles(c, 150, 0x4a3a34);
    // The throne behind the king, left of centre.
    const double kx = 135;
    // Throne, robe, face, beard and crown are all placed relative to kx, so changing it moves the
    // king as one. The crown's later steps rely on the face being there already.
    c.poly({{kx - 46, 176},
            {kx - 46, 40},
            {kx - 30, 8},
            {kx, -4},
            {kx + 30, 8},
            {kx + 46, 40},
            {kx + 46, 176}},
           pal::OURO_ESCURO);
    // The red back sits 8 pixels inside the gold outline at the sides, which leaves the gold as a
    // frame.
    c.poly({{kx - 38, 176},
            {kx - 38, 44},
            {kx - 26, 16},
            {kx, 6},
            {kx + 26, 16},
            {kx + 38, 44},
            {kx + 38, 176}},
           0x6a1a1a);
    // Robe and cape.
    c.poly({{kx - 42, 180}, {kx - 30, 100}, {kx + 30, 100}, {kx + 42, 180}}, 0x8a1a1a);
    c.poly({{kx - 26, 180}, {kx - 18, 104}, {kx + 18, 104}, {kx + 26, 180}}, 0xe8e0d0);
    c.rect(int(kx) - 3, 104, int(kx) + 3, 180, pal::OURO);
    // Head: the face sits where the dialogue portrait crops it.
    c.lit_ellipse(kx, 52, 22, 26, 0xe0a878);
    // Beard and moustache.
    c.poly({{kx - 22, 52}, {kx + 22, 52}, {kx + 18, 84}, {kx, 98}, {kx - 18, 84}}, 0xe8e4dc);
    // Repeats the right half of the beard in a darker tone, along the middle line from (kx, 52) to
    // its tip at y 98.
    c.poly({{kx, 52}, {kx + 22, 52}, {kx + 18, 84}, {kx, 98}}, 0xc8c4bc);
    c.ellipse(kx, 62, 12, 4, 0xb0aaa0);
    c.ellipse(kx, 66, 5, 2.5, 0x7a3a2a);
    // Eyes under heavy brows, a nose.
    for (int s : {-1, 1}) {
        c.rect(int(kx) + s * 9 - 4, 42, int(kx) + s * 9 + 4, 44, 0xd8d4cc);
        c.rect(int(kx) + s * 9 - 2, 46, int(kx) + s * 9 + 2, 49, 0x1a1410);
        // The offset of -1 isn't mirrored by s, so both eyes catch the light on the same side.
        c.put(int(kx) + s * 9 - 1, 46, 0x8ab0e0);
    }
    c.poly({{kx - 2, 48}, {kx + 3, 58}, {kx - 3, 58}}, 0xc08860);
    // The crown.
    c.poly({{kx - 22, 34},
            {kx - 24, 14},
            {kx - 13, 24},
            {kx, 6},
            {kx + 13, 24},
            {kx + 24, 14},
            {kx + 22, 34}},
           pal::OURO);
    // Follows the right half of the crown's outline in dark gold; the bright band comes next and
    // covers the lower edge of both halves.
    c.poly({{kx, 6}, {kx + 13, 24}, {kx + 24, 14}, {kx + 22, 34}, {kx, 34}}, pal::OURO_ESCURO);
    c.rect(int(kx) - 22, 28, int(kx) + 22, 34, pal::OURO_BRILHO);
    c.ball(kx, 30, 3, 0xc0392b);
    // Candles and their light.
    for (int cx : {210, 300}) {
        c.rect(cx, 120, cx + 4, 150, 0xe8dcc4);
        c.disc(cx + 2, 116, 2.5, 0xffd040);
        // The glow goes on after wax and flame, so it tints them and the hall around.
        c.glow(cx + 2, 116, 22, 0xf8a030, 70);
    }
}

}  // namespace

Image WorldArt::shot(std::string_view id) {
    // Starts fully transparent, so whatever a shot leaves unpainted still has alpha below 255 when
    // the last loop runs.
    Image img(W, H);
    Canvas c(img);
    if (id == "cidade")
        shot_cidade(c);
    else if (id == "ceu")
        shot_ceu(c);
    else if (id == "impacto")
        shot_impacto(c);
    else if (id == "cratera")
        shot_cratera(c);
    else if (id == "herois")
        shot_herois(c);
    else if (id == "rei")
        shot_rei(c);
    else
        return Image();
    // Every pixel opaque: the shot covers the screen.
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            if (c.alpha_at(x, y) != 255) c.put(x, y, c.rgb_at(x, y), 255);
    // Enlarging comes last so the opacity loop visits 57600 pixels and not 230400. An unknown id
    // has already returned an empty image, which a caller can tell by its zero size.
    return paint::upscale(img, 2);
}

}  // namespace tools::world
