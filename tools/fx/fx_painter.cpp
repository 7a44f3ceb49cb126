/*
 * Draws effect frames and missile cells in code, choosing the drawing by name from two tables.
 * Many drawings describe an intensity for each pixel and let field() turn it into the four colours
 * of a Ramp; others place discs, lines and polygons directly, and some do both. Missiles are
 * described in their own axes and turned to the flight direction by oriented() or an equivalent
 * rotation. No state passes from one frame to the next: motion comes from t alone, and scattered
 * pieces keep their place because their hashes are seeded by index.
 */
#include "fx/fx_painter.hpp"

#include <algorithm>
#include <cmath>
#include <functional>

namespace tools::fx {

namespace {

using paint::Canvas;
using paint::hash01;
using paint::mix;
using paint::shade;
using paint::value_noise;

constexpr double PI = 3.14159265358979323846;

// Four steps of one colour, from its dark rim to a white-hot core: magic and fire
// read as pixel art rather than as blurred gradients.
struct Ramp {
    // The four colours are in rising order of intensity, the order in which field() picks them.
    uint32_t dark, base, light, core;
    // The last argument of this mix is a fraction, so 0.45 is 45 percent white. The core is the
    // same near-white for any colour.
    static Ramp of(uint32_t c) { return {shade(c, -70), c, mix(c, 0xffffff, 0.45), 0xfffbe8}; }
};

// Paints an intensity field through a ramp: below 0.12 nothing, then the dark rim
// (a little see-through), the colour, its light and the core.
void field(Canvas& c, const Ramp& r, int alpha, const std::function<double(double, double)>& f) {
    for (int y = 0; y < c.h(); ++y)
        for (int x = 0; x < c.w(); ++x) {
            // Sampling at the pixel's centre keeps shapes symmetric about a cell's middle, which
            // lies on a pixel edge when the size is even.
            double v = f(x + 0.5, y + 0.5);
            // Skipped pixels keep what was there, so several fields can be layered on one canvas.
            // It also means negative intensities are harmless to return.
            if (v < 0.12) continue;
            uint32_t col = v < 0.3 ? r.dark : v < 0.55 ? r.base : v < 0.8 ? r.light : r.core;
            c.px(x, y, col, v < 0.3 ? alpha * 3 / 4 : alpha);
        }
}

// Fast at first, then slowing: 0.5 gives 0.75 and 1 gives 1. Past 1 the curve turns back down, so
// a caller that speeds up t has to cap it.
double ease_out(double t) {
    return 1 - (1 - t) * (1 - t);
}

// A ring of radius `rad` and half-width `hw` as an intensity (1 on its centre line).
double ring_at(double d, double rad, double hw) {
    // With rad 10 and hw 4, a distance of 12 gives 0.5 and 14 gives 0. Because field() cuts at
    // 0.12, the visible band is a little narrower than hw.
    return std::max(0.0, 1 - std::abs(d - rad) / hw);
}

// Nine drops fly out from a central blot that is gone by half time. Heading and speed are hashed
// from the drop's number, not from t, so each drop follows one path through the frames.
void blood(double t, Canvas& c) {
    const double cx = c.w() / 2.0, cy = c.h() / 2.0;
    const uint32_t red = 0xa82a22, dark = 0x5a1410, light = 0xd8503e;
    if (t < 0.5) c.disc(cx, cy, 5 * (1 - t), red);
    for (int i = 0; i < 9; ++i) {
        double a = hash01(i, 1, 71) * 2 * PI, sp = 0.6 + 0.5 * hash01(i, 2, 71);
        double d = (3 + 12 * ease_out(t)) * sp;
        // The squared term is the fall: nothing at the start, 5 pixels at the end.
        double px = cx + std::cos(a) * d, py = cy + std::sin(a) * d + 5 * t * t;
        double r = std::max(0.8, 2.4 * (1 - 0.6 * t) * sp);
        c.disc(px, py, r, red);
        c.put(int(px - 0.5), int(py - 0.5), light);
        // The trail points back to the centre and shrinks to nothing at t = 1.
        c.line(px, py, px - std::cos(a) * 3 * (1 - t), py - std::sin(a) * 3 * (1 - t), 1, dark);
    }
    c.outline(0x2a0806);
}

// Three parallel slashes reach full length at t = 0.4 and only then thin out, so growth and fading
// do not overlap. Their coordinates are fixed pixels, x 0 to 28 and y 5 to 27, whatever the cell's
// size.
void claw(double t, Canvas& c) {
    double grow = std::min(1.0, t / 0.4), fade = t < 0.4 ? 1.0 : 1 - (t - 0.4) / 0.6;
    // The floor of 0.25 leaves the last frame at alpha 63 instead of empty.
    int a = int(255 * std::max(0.25, fade));
    for (int k = -1; k <= 1; ++k) {
        double x0 = 6 + k * 6, y0 = 5, x1 = x0 + 16 * grow, y1 = y0 + 22 * grow;
        c.line(x0, y0, x1, y1, 4 * fade + 1, 0xc03030, a);
        c.line(x0, y0, x1, y1, 1.5, 0xfff0e0, a);
    }
    c.outline(0x3a0a08);
}

// Six puffs drift outward and up while they swell, darken and fade to about 30 percent opacity.
// The middle puff is painted last and so lies over the inner parts of the others.
void smoke(double t, Canvas& c) {
    const double cx = c.w() / 2.0, cy = c.h() / 2.0;
    int a = int(255 * (1 - t * 0.7));
    for (int i = 0; i < 6; ++i) {
        double ang = hash01(i, 3, 72) * 2 * PI, d = 3 + 8 * ease_out(t);
        double r = 3.5 + 5 * t * (0.7 + 0.4 * hash01(i, 4, 72));
        c.lit_ellipse(cx + std::cos(ang) * d, cy + std::sin(ang) * d * 0.8 - 4 * t, r, r * 0.9,
                      mix(0xc8c4bc, 0x8a867e, t), a);
    }
    c.lit_ellipse(cx, cy - 3 * t, 5 + 4 * t, 4.5 + 4 * t, 0xd8d4cc, a);
}

// A fireball: a ragged disc that swells, its core cooling from white to red and
// then to smoke.
void explosion(double t, Canvas& c, uint32_t colour) {
    const double cx = c.w() / 2.0, cy = c.h() / 2.0, big = c.w() / 2.0 - 3;
    // The radius starts at a quarter of its full size and is complete at t = 0.625; the cap keeps
    // ease_out from shrinking it again.
    double rad = big * (0.25 + 0.75 * ease_out(std::min(1.0, t * 1.6)));
    double heat = 1 - t;
    Ramp r = Ramp::of(colour);
    // The late frames swap the fire colours for greys. The embers below use the same ramp, so they
    // turn grey at the same moment.
    if (t > 0.7) r = {0x3a3430, 0x5a524a, 0x7a7068, mix(colour, 0x7a7068, 0.6)};
    // The fade joins without a jump: at t = 0.7 the factor is 0.5 / 0.5 = 1, and at t = 1 it is
    // 0.2 / 0.5, about 40 percent.
    field(c, r, t > 0.7 ? int(255 * (1.2 - t) / 0.5) : 255, [&](double x, double y) {
        double dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
        // The noise seed changes with each fifth of t, which reshapes the ragged edge as the ball
        // grows.
        double edge = rad * (0.82 + 0.3 * value_noise(x * 1.3, y * 1.3, 5, 73 + int(t * 5)));
        if (d > edge) return 0.0;
        // The added 0.12 lifts the rim to the threshold of field(), so the disc is drawn right up
        // to its edge. The centre is clamped to 1 at t = 0 but is at most 0.72 at t = 1, too low
        // for the core colour.
        return std::clamp((1 - d / edge) * (0.6 + 0.9 * heat) + 0.12, 0.0, 1.0);
    });
    // Embers thrown out.
    for (int i = 0; i < 10; ++i) {
        double a = hash01(i, 5, 74) * 2 * PI, d = rad * (0.9 + 0.6 * t);
        c.put(int(cx + std::cos(a) * d), int(cy + std::sin(a) * d), i % 2 ? r.light : r.base);
    }
}

// Tongues of flame rising from a spreading ring.
void flames(double t, Canvas& c) {
    // The ring sits below the middle of the cell to leave room for the tongues above it.
    const double cx = c.w() / 2.0, cy = c.h() * 0.62;
    double rad = 6 + 18 * ease_out(t);
    Ramp r = Ramp::of(0xf07020);
    // Continuous at t = 0.75, where 0.35 / 0.35 is 1; the last frame keeps about 29 percent.
    double fade = t > 0.75 ? (1.1 - t) / 0.35 : 1.0;
    field(c, r, int(255 * fade), [&](double x, double y) {
        // Dividing by 0.55 flattens the circle into an ellipse, as if it lay on the ground: a
        // radius of 20 reaches only 11 pixels up or down.
        double dx = x - cx, dy = (y - cy) / 0.55;
        double d = std::sqrt(dx * dx + dy * dy);
        double base = ring_at(d, rad, 5);
        // Flames lick upward from the ring: sample the ring below the pixel.
        double up = 0;
        // Looks up to 11 pixels down for the ring, with a weight that falls with distance, so
        // flames grow upward only and taper off.
        for (int k = 1; k < 12; ++k) {
            double dyk = (y + k - cy) / 0.55, dk = std::sqrt(dx * dx + dyk * dyk);
            // Adding t * 40 to y makes the noise pattern travel up the screen as time passes.
            double tongue = value_noise(x * 1.7, (y + t * 40) * 0.9, 4, 75);
            up = std::max(up, ring_at(dk, rad, 4) * (1 - k / 12.0) * (0.4 + tongue));
        }
        return std::max(base, up) * (0.9 + 0.3 * (1 - t));
    });
}

// The ground hit of a heavy blow: a dust ring spreading flat, cracks and chips.
void impact(double t, Canvas& c) {
    const double cx = c.w() / 2.0, cy = c.h() / 2.0;
    const uint32_t dust = 0xc8b48a;
    double rad = 6 + 22 * ease_out(t);
    int a = int(255 * (1 - t * 0.6));
    field(c, {shade(dust, -60), shade(dust, -25), dust, 0xf4ecd8}, a, [&](double x, double y) {
        double dx = x - cx, dy = (y - cy) / 0.55, d = std::sqrt(dx * dx + dy * dy);
        double puff = ring_at(d, rad, 4 + 5 * t) * (0.8 + 0.6 * value_noise(x, y, 4, 76));
        // Dust standing above the ring: limited to the upper half, weaker with height and gone 14
        // pixels above the centre.
        double rise = ring_at(d, rad, 6) * std::max(0.0, 1 - (cy - y) / 14) * (y < cy ? 1 : 0);
        return std::max(puff, rise * 0.6 * (1 - t));
    });
    for (int i = 0; i < 6; ++i) {
        // Six cracks 60 degrees apart, tilted by 0.4 radians; they grow from 4 to 14 pixels and
        // stop at t = 0.4.
        double ang = 2 * PI * i / 6 + 0.4, len = 4 + 10 * std::min(1.0, t * 2.5);
        double ex = cx + std::cos(ang) * len, ey = cy + std::sin(ang) * len * 0.5;
        c.line(cx, cy, ex, ey, 2, 0x3a2a1a, a);
        // The paler line one pixel higher gives the dark crack a lit lip.
        c.line(cx, cy - 1, ex, ey - 1, 1, 0x6a5438, a);
    }
    for (int i = 0; i < 7; ++i) {
        double ang = hash01(i, 7, 77) * 2 * PI, d = rad * 0.8;
        // The half sine lifts each chip off the ground at t = 0 and sets it down at t = 1, highest
        // at half time.
        double h = 10 * std::sin(PI * t) * hash01(i, 8, 77);
        c.rect(int(cx + std::cos(ang) * d), int(cy + std::sin(ang) * d * 0.5 - h),
               int(cx + std::cos(ang) * d) + 2, int(cy + std::sin(ang) * d * 0.5 - h) + 2, 0x8a7a60,
               a);
    }
}

// A four-pointed twinkle that opens and closes, turning a little, with two small
// companions.
void sparkle(double t, Canvas& c, uint32_t colour) {
    Ramp r = Ramp::of(colour);
    const double cx = c.w() / 2.0, cy = c.h() / 2.0;
    auto star = [&](double sx, double sy, double size, double turn) {
        field(c, r, 255, [&](double x, double y) {
            double dx = x - sx, dy = y - sy;
            double u = dx * std::cos(turn) + dy * std::sin(turn),
                   v = -dx * std::sin(turn) + dy * std::cos(turn);
            // Weighting the cross axis by 4 makes long thin arms: at size 14 an arm runs out at 14
            // pixels along its axis but at 3.5 across it.
            double arms = std::max(1 - (std::abs(u) + 4 * std::abs(v)) / size,
                                   1 - (std::abs(v) + 4 * std::abs(u)) / size);
            double core = 1 - std::sqrt(dx * dx + dy * dy) / (size * 0.3);
            return std::max(arms, core);
        });
    };
    double s = std::sin(PI * t);
    star(cx, cy, 3 + 11 * s, t * PI / 4);
    // The companions open later than the main star and close before it; this one is active from t
    // of about 0.19 to 0.81. Outside that span its size is 1, and in an even-sized cell the
    // nearest pixel centre then gives a negative intensity, so nothing shows.
    double s2 = std::sin(PI * std::clamp(t * 1.6 - 0.3, 0.0, 1.0));
    star(cx - 8, cy + 6, 1 + 5 * s2, 0);
    double s3 = std::sin(PI * std::clamp(t * 1.6 - 0.1, 0.0, 1.0));
    star(cx + 8, cy - 7, 1 + 4 * s3, 0);
}

// A crackle of forked lightning from the centre; each frame a new fork.
void spark(double t, Canvas& c, uint32_t colour) {
    const double cx = c.w() / 2.0, cy = c.h() / 2.0;
    // The frame number seeds the hashes, so steps of t of an eighth or more are sure to get a new
    // fork, while smaller steps may repeat one.
    int frame = int(std::lround(t * 8));
    int a = int(255 * (1 - 0.5 * t));
    for (int b = 0; b < 4; ++b) {
        // Each branch starts inside its own quarter turn, which keeps the four from bunching
        // together.
        double ang = 2 * PI * (b + hash01(b, frame, 78)) / 4;
        double x = cx, y = cy;
        // Starts at about 8 pixels, peaks at 14 near t = 0.27 and stays at 3 from about t = 0.65,
        // where the cap holds the sine at zero.
        double len = 3 + 11 * std::sin(PI * std::min(1.0, t * 1.3 + 0.15));
        for (int s = 0; s < 4; ++s) {
            double seg = len / 4;
            double nx = x + std::cos(ang) * seg, ny = y + std::sin(ang) * seg;
            c.line(x, y, nx, ny, 3, shade(colour, -30), a);
            c.line(x, y, nx, ny, 1.2, 0xffffff, a);
            x = nx;
            y = ny;
            ang += (hash01(b, s + frame * 5, 79) - 0.5) * 1.6;
        }
    }
    c.glow(cx, cy, 6 * (1 - t) + 2, 0xffffff, 220);
}

// A burst of magic: a flash, rays and a ring running out.
void burst(double t, Canvas& c, uint32_t colour) {
    const double cx = c.w() / 2.0, cy = c.h() / 2.0, big = c.w() / 2.0 - 2;
    Ramp r = Ramp::of(colour);
    double rad = big * ease_out(t);
    field(c, r, int(255 * (1 - 0.6 * t)), [&](double x, double y) {
        double dx = x - cx, dy = y - cy, d = std::sqrt(dx * dx + dy * dy);
        double ring = ring_at(d, rad, 2.2) * (1 - t * 0.5);
        // The flash shrinks as the ring runs out; the added 1 keeps the divisor above zero at t =
        // 1.
        double flash = std::max(0.0, 1 - d / (big * 0.55 * (1 - t) + 1));
        double a = std::atan2(dy, dx);
        // The cosine of four times the angle gives four rays, and the eighth power narrows them.
        // Adding t * 2 inside it turns them by half a radian over the whole effect.
        double rays = std::pow(std::max(0.0, std::cos(a * 4 + t * 2)), 8) *
                      std::max(0.0, 1 - d / (big * (0.4 + 0.6 * t))) * (1 - t);
        return std::max({ring, flash, rays});
    });
}

void holy_light(double t, Canvas& c) {
    const double cx = c.w() / 2.0, foot = c.h() - 16;
    Ramp r = Ramp::of(0xf0c850);
    // Fully open at t = 0.4 and closed again from t = 0.8, when the beam is still 3 pixels wide on
    // each side.
    double open = std::sin(PI * std::min(1.0, t * 1.25));
    field(c, r, 235, [&](double x, double y) {
        double hw = 3 + 9 * open;
        // The beam ends just under the foot line, and the sine term sends a faint ripple down it.
        double beam = std::max(0.0, 1 - std::abs(x - cx) / hw) * (y < foot + 2 ? 1.0 : 0.0) *
                      (0.75 + 0.25 * std::sin(y * 0.5 - t * 20));
        // The added 1 keeps both divisors above zero while the pool is closed.
        double dx = (x - cx) / (12 * open + 1), dy = (y - foot) / (5 * open + 1);
        double pool = std::max(0.0, 1 - std::sqrt(dx * dx + dy * dy));
        return std::max(beam * (0.35 + 0.65 * (y / c.h())), pool);
    });
    for (int i = 0; i < 5; ++i) {
        // Motes rise 30 pixels and wrap round. fmod keeps the sign, so a negative result needs the
        // height added: in a cell 64 high, 48 - 20 - 30 = -2 becomes 62.
        double y = std::fmod(foot - hash01(i, 1, 80) * 40 - t * 30, double(c.h()));
        if (y < 0) y += c.h();
        double x = cx + (hash01(i, 2, 80) - 0.5) * 18;
        c.put(int(x), int(y), 0xffffff);
        c.put(int(x) - 1, int(y), r.light);
        c.put(int(x) + 1, int(y), r.light);
    }
}

void splash(double t, Canvas& c) {
    const double cx = c.w() / 2.0, cy = c.h() * 0.6;
    const uint32_t water = 0x8ac8f0;
    int a = int(255 * (1 - 0.7 * t));
    field(c, {0x2f6db5, 0x4a8ad0, water, 0xe8f6ff}, a, [&](double x, double y) {
        double dx = x - cx, dy = (y - cy) / 0.45, d = std::sqrt(dx * dx + dy * dy);
        // Scaling by 0.7 keeps the ring below the core colour.
        return ring_at(d, 3 + 11 * ease_out(t), 1.6) * 0.7;
    });
    for (int i = 0; i < 6; ++i) {
        // Screen y grows downward, so angles between PI and 2 * PI throw the drops upward.
        double ang = PI + PI * (i + 0.5) / 6;
        double sp = 5 + 4 * hash01(i, 1, 81);
        // The rise is linear in t and the fall quadratic, so drops arc up and then come down.
        double x = cx + std::cos(ang) * sp * t * 1.6,
               y = cy + std::sin(ang) * sp * 2.2 * t + 18 * t * t;
        c.disc(x, y, 1.4 * (1 - 0.5 * t), water, a);
    }
}

// Missile shapes: a field over the cell in the missile's own frame (u along its
// way, v across), centred on the cell.
void oriented(Canvas& c, double dx, double dy, const Ramp& r,
              const std::function<double(double, double)>& f) {
    const double cx = c.w() / 2.0, cy = c.h() / 2.0;
    field(c, r, 255, [&](double x, double y) {
        double px = x - cx, py = y - cy;
        return f(px * dx + py * dy, -px * dy + py * dx);
    });
}

void arrow(double dx, double dy, Canvas& c) {
    const double cx = c.w() / 2.0, cy = c.h() / 2.0;
    // The reverse of the mapping in oriented(): takes a point along and across the flight to its
    // place in the cell.
    auto at = [&](double u, double v) {
        return std::pair<double, double>{cx + u * dx - v * dy, cy + u * dy + v * dx};
    };
    auto [tx, ty] = at(-11, 0);
    auto [hx, hy] = at(8, 0);
    c.line(tx, ty, hx, hy, 1.6, 0x9a6b3e);
    auto [p1x, p1y] = at(13, 0);
    auto [p2x, p2y] = at(7, -3.2);
    auto [p3x, p3y] = at(7, 3.2);
    c.poly({{p1x, p1y}, {p2x, p2y}, {p3x, p3y}}, 0xd0d4d8);
    for (double side : {-1.0, 1.0}) {
        auto [f1x, f1y] = at(-7, 0);
        auto [f2x, f2y] = at(-12, 3.2 * side);
        auto [f3x, f3y] = at(-10, 0);
        c.poly({{f1x, f1y}, {f2x, f2y}, {f3x, f3y}}, 0xe8dcc4);
    }
    c.outline();
}

void fireball(double dx, double dy, Canvas& c) {
    oriented(c, dx, dy, Ramp::of(0xf06018), [](double u, double v) {
        double head = 1 - std::sqrt((u - 4) * (u - 4) + v * v) / 6.5;
        // The tail's width and strength both shrink linearly to zero at u = -13; halfway, at u =
        // -4.5, it is 2.75 pixels wide on each side. The bound on u keeps the divisor positive.
        double tail =
            u < 4 && u > -13 ? (1 - std::abs(v) / (5.5 * (u + 13) / 17)) * (u + 13) / 17 : 0;
        tail *= 0.6 + 0.5 * value_noise(u * 2, v * 2, 3, 82);
        return std::max(head * 1.3, tail * 0.8);
    });
    c.outline(0x3a0a04);
}

void orb(double dx, double dy, Canvas& c, uint32_t colour) {
    oriented(c, dx, dy, Ramp::of(colour), [](double u, double v) {
        // Starting from 1.2 instead of 1 gives a solid core about 2.4 pixels in radius.
        double head = 1.2 - std::sqrt((u - 3) * (u - 3) + v * v) / 6;
        double tail =
            u < 3 && u > -12 ? std::max(0.0, 0.55 - std::abs(v) / 3.5) * (u + 12) / 15 : 0;
        double wisp =
            u < 2 && u > -12
                ? std::max(0.0, 0.5 - std::abs(v - 3 * std::sin(u * 0.7)) / 1.2) * (u + 12) / 14
                : 0;
        return std::max({head, tail, wisp});
    });
    c.outline();
}

void leaf(double dx, double dy, Canvas& c) {
    const uint32_t green = 0x5aa83a;
    oriented(c, dx, dy, {0x1f4a1c, 0x3f8a3a, green, 0xb8f080}, [](double u, double v) {
        if (std::abs(u) > 9) return 0.0;
        // A parabola: 4.5 pixels on each side at the middle, closing to a point at both ends. The
        // constants returned below simply pick a ramp colour.
        double half = 4.5 * (1 - (u / 9) * (u / 9));
        if (std::abs(v) > half) return 0.0;
        if (std::abs(v) < 0.6) return 0.9;  // the midrib
        return v < 0 ? 0.7 : 0.45;          // the lit half and the shaded half
    });
    c.outline();
}

void thorn(double dx, double dy, Canvas& c) {
    oriented(c, dx, dy, {0x2a4a10, 0x5a8a20, 0x90c040, 0xe0ff90}, [](double u, double v) {
        if (u < -11 || u > 11) return 0.0;
        // Widest at the back, 3.2 pixels on each side, and down to a point at u = 11; the width is
        // then split into three flat bands of colour.
        double half = 3.2 * (11 - u) / 22;
        if (std::abs(v) > half) return 0.0;
        return v < -half / 3 ? 0.9 : v < half / 3 ? 0.65 : 0.4;
    });
    c.outline();
    // Venom dripping behind.
    for (int k = 0; k < 3; ++k) {
        // Drops trail at u = -13, -16 and -19 on alternating sides. They come after the outline
        // call, so it does not see them.
        double u = -13 - k * 3.0, v = (k % 2 ? 2.0 : -2.0);
        c.disc(c.w() / 2.0 + u * dx - v * dy, c.h() / 2.0 + u * dy + v * dx, 1.2, 0x8ad040);
    }
}

void ice_shard(double dx, double dy, Canvas& c) {
    oriented(c, dx, dy, {0x2e6aa0, 0x6ab0e0, 0xb8e4ff, 0xffffff}, [](double u, double v) {
        // The front is longer than the back; both halves are 4 pixels wide on each side at u = 0,
        // so they meet without a step.
        double len = u > 0 ? 12.0 : 9.0;
        double half = 4.0 * (1 - std::abs(u) / len);
        if (std::abs(u) > len || std::abs(v) > half) return 0.0;
        // Facets: lit above the ridge, a bright ridge, shade below.
        return std::abs(v) < 0.7 ? 0.95 : v < 0 ? 0.7 : 0.45;
    });
    c.outline(0x14304a);
}

struct EffectDef {
    const char* nome;
    void (*draw)(double, Canvas&);
};

// These names are what is_effect accepts and effect() looks up, so a renamed entry invalidates
// tables that use the old name. The lambdas capture nothing, which lets them convert to plain
// function pointers with a colour built in.
const EffectDef EFFECTS[] = {
    {"sangue", blood},
    {"corte", claw},
    {"fumaca", smoke},
    {"explosao", [](double t, Canvas& c) { explosion(t, c, 0xf07a20); }},
    {"chamas", flames},
    {"impacto", impact},
    {"brilho_dourado", [](double t, Canvas& c) { sparkle(t, c, 0xf0c040); }},
    {"brilho_azul", [](double t, Canvas& c) { sparkle(t, c, 0x50a8f0); }},
    {"faisca", [](double t, Canvas& c) { spark(t, c, 0x8a8aff); }},
    {"estouro_azul", [](double t, Canvas& c) { burst(t, c, 0x3a8ae8); }},
    {"estouro_vermelho", [](double t, Canvas& c) { burst(t, c, 0xe04030); }},
    {"estouro_verde", [](double t, Canvas& c) { burst(t, c, 0x40c050); }},
    {"luz_sagrada", holy_light},
    {"respingo", splash},
};

struct MissileDef {
    const char* nome;
    void (*draw)(double, double, Canvas&);
};

const MissileDef MISSILES[] = {
    {"flecha", arrow},
    {"folha", leaf},
    {"bola_fogo", fireball},
    {"orbe_energia", [](double dx, double dy, Canvas& c) { orb(dx, dy, c, 0xa070f0); }},
    {"espinho", thorn},
    {"gelo", ice_shard},
};

}  // namespace

namespace {

template <typename Defs>
std::vector<std::string> names_of(const Defs& defs) {
    std::vector<std::string> v;
    for (const auto& d : defs) v.emplace_back(d.nome);
    return v;
}

}  // namespace

// Built on the first call and kept for the rest of the run, so the returned reference stays valid.
const std::vector<std::string>& FxPainter::effects() {
    static const std::vector<std::string> all = names_of(EFFECTS);
    return all;
}

const std::vector<std::string>& FxPainter::missiles() {
    static const std::vector<std::string> all = names_of(MISSILES);
    return all;
}

bool FxPainter::is_effect(std::string_view desenho) {
    return std::find(effects().begin(), effects().end(), desenho) != effects().end();
}

bool FxPainter::is_missile(std::string_view desenho) {
    return std::find(missiles().begin(), missiles().end(), desenho) != missiles().end();
}

// An unknown name draws nothing and reports nothing; callers check with is_effect first, as
// FxSheets::build does.
void FxPainter::effect(std::string_view desenho, double t, Canvas& c) {
    for (const EffectDef& d : EFFECTS)
        if (desenho == d.nome) d.draw(t, c);
}

void FxPainter::missile(std::string_view desenho, double dx, double dy, Canvas& c) {
    for (const MissileDef& d : MISSILES)
        if (desenho == d.nome) d.draw(dx, dy, c);
}

}  // namespace tools::fx
