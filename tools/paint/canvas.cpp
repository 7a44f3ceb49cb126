/*
 * Draws pixel art into RGBA images: colour arithmetic, a repeatable hash with noise built on it,
 * and the shapes of Canvas. Filled shapes end in px, which clips and blends, while speckle and
 * outline use put, which clips and replaces. Curved shapes and polygons test pixel centres (x +
 * 0.5), so whole coordinates lie on pixel edges. Canvas holds its image by reference, so the image
 * must outlive it.
 */
#include "paint/canvas.hpp"

#include <algorithm>
#include <cmath>

namespace tools::paint {

// Clamping each channel keeps it from spilling into its neighbour: 0xF01020 moved by 34 gives
// 0xFF3242. Bits above the low 24 are dropped.
uint32_t shade(uint32_t rgb, int delta) {
    auto ch = [&](int s) {
        return uint32_t(std::clamp(int((rgb >> s) & 0xFF) + delta, 0, 255)) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

// Channels are rounded, not cut: halfway from 0 to 255 is 127.5 and gives 128.
uint32_t mix(uint32_t a, uint32_t b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    auto ch = [&](int s) {
        double va = double((a >> s) & 0xFF), vb = double((b >> s) & 0xFF);
        return uint32_t(std::lround(va + (vb - va) * t)) << s;
    };
    return ch(16) | ch(8) | ch(0);
}

// Relies on unsigned wraparound, so negative coordinates are fine. The + 1 matters: cell (0, 0)
// with seed 0 would otherwise start at 0 and stay 0 through every step. Changing a constant
// changes every texture painted from it.
uint32_t hash(int x, int y, uint32_t seed) {
    uint32_t h = uint32_t(x) * 0x8da6b343u ^ uint32_t(y) * 0xd8163841u ^ (seed + 1) * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    h *= 0x27d4eb2du;
    h ^= h >> 16;
    return h;
}

// Uses the top 24 bits, so the largest result is 16777215 / 16777216, just below 1.
double hash01(int x, int y, uint32_t seed) {
    return double(hash(x, y, seed) >> 8) / 16777216.0;
}

double value_noise(double x, double y, int cell, uint32_t seed, int wrap) {
    double fx = x / cell, fy = y / cell;
    // floor, not a cast, keeps blocks even across zero: x = -1 with cell 4 falls in block -1 at
    // fraction 0.75. cell must be above 0.
    int ix = int(std::floor(fx)), iy = int(std::floor(fy));
    double tx = fx - ix, ty = fy - iy;
    // Eases the fraction so the slope is zero at block corners and no crease shows there; 0.25
    // becomes 0.15625.
    tx = tx * tx * (3 - 2 * tx);
    ty = ty * ty * (3 - 2 * ty);
    // The period counts blocks: wrap 32 with cell 8 gives 4, so corner 4 reuses corner 0. Use a
    // wrap that is a multiple of cell for an exact repeat.
    int period = wrap > 0 ? std::max(1, wrap / cell) : 0;
    auto at = [&](int cx, int cy) {
        if (period) {
            // % keeps the sign of a negative number, hence the added period: -1 with period 4
            // becomes 3.
            cx = ((cx % period) + period) % period;
            cy = ((cy % period) + period) % period;
        }
        return hash01(cx, cy, seed);
    };
    double a = at(ix, iy), b = at(ix + 1, iy), c = at(ix, iy + 1), d = at(ix + 1, iy + 1);
    return (a + (b - a) * tx) + ((c + (d - c) * tx) - (a + (b - a) * tx)) * ty;
}

Image upscale(const Image& src, int k) {
    Image out(src.width * k, src.height * k);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            const uint8_t* p = &src.rgba[(size_t(y / k) * size_t(src.width) + size_t(x / k)) * 4];
            out.set(x, y, uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2], p[3]);
        }
    return out;
}

// The alpha is clamped before it is narrowed to a byte, or 256 would become 0. An alpha of 0
// erases the pixel.
void Canvas::put(int x, int y, uint32_t rgb, int a) {
    if (inside(x, y)) img_.set(ox_ + x, oy_ + y, rgb, uint8_t(std::clamp(a, 0, 255)));
}

uint32_t Canvas::rgb_at(int x, int y) const {
    if (!inside(x, y)) return 0;
    const uint8_t* p = &img_.rgba[(size_t(oy_ + y) * size_t(img_.width) + size_t(ox_ + x)) * 4];
    return uint32_t(p[0]) << 16 | uint32_t(p[1]) << 8 | p[2];
}

int Canvas::alpha_at(int x, int y) const {
    return inside(x, y) ? img_.alpha(ox_ + x, oy_ + y) : 0;
}

void Canvas::px(int x, int y, uint32_t rgb, int a) {
    if (!inside(x, y) || a <= 0) return;
    a = std::min(a, 255);
    int da = alpha_at(x, y);
    // Opaque paint, or paint on an empty pixel, stores its colour unblended.
    if (a == 255 || da == 0) {
        put(x, y, rgb, da == 0 ? a : 255 - (255 - a) * (255 - da) / 255);
        if (da == 0 || a == 255) return;
    }
    // "Over" in straight alpha.
    int oa = a + da * (255 - a) / 255;
    uint32_t d = rgb_at(x, y);
    // Each colour is weighted by its alpha, then divided by the resulting alpha to get back to
    // straight colour. White at 128 over opaque black gives alpha 255 and channels of 128.
    auto ch = [&](int s) {
        int sc = int((rgb >> s) & 0xFF), dc = int((d >> s) & 0xFF);
        int v = (sc * a + dc * da * (255 - a) / 255) / std::max(oa, 1);
        return uint32_t(std::clamp(v, 0, 255)) << s;
    };
    put(x, y, ch(16) | ch(8) | ch(0), oa);
}

// x1 and y1 are excluded: (0, 0, 4, 4) fills 16 pixels, and a reversed or empty range fills none.
void Canvas::rect(int x0, int y0, int x1, int y1, uint32_t rgb, int a) {
    for (int y = std::max(0, y0); y < std::min(h_, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w_, x1); ++x) px(x, y, rgb, a);
}

void Canvas::disc(double cx, double cy, double r, uint32_t rgb, int a) {
    ellipse(cx, cy, r, r, rgb, a);
}

void Canvas::ellipse(double cx, double cy, double rx, double ry, uint32_t rgb, int a) {
    // Also protects the divisions below; a radius of zero draws nothing.
    if (rx <= 0 || ry <= 0) return;
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            if (dx * dx + dy * dy <= 1.0) px(x, y, rgb, a);
        }
}

void Canvas::poly(const std::vector<Pt>& pts, uint32_t rgb, int a) {
    if (pts.size() < 3) return;
    double ymin = pts[0].y, ymax = pts[0].y;
    for (const Pt& p : pts) {
        ymin = std::min(ymin, p.y);
        ymax = std::max(ymax, p.y);
    }
    std::vector<double> xs;
    for (int y = std::max(0, int(std::floor(ymin))); y <= std::min(h_ - 1, int(std::ceil(ymax)));
         ++y) {
        double sy = y + 0.5;
        xs.clear();
        for (size_t i = 0; i < pts.size(); ++i) {
            const Pt& p = pts[i];
            const Pt& q = pts[(i + 1) % pts.size()];
            // A vertex exactly on the sample row counts only for edges that go on to larger y, so
            // crossings come in pairs. A horizontal edge matches neither test, which keeps the
            // divisor from being zero.
            if ((p.y <= sy && q.y > sy) || (q.y <= sy && p.y > sy))
                xs.push_back(p.x + (sy - p.y) / (q.y - p.y) * (q.x - p.x));
        }
        std::sort(xs.begin(), xs.end());
        // Fills pixels whose centre lies from the left crossing up to, but not on, the right one:
        // 1.0 to 3.0 fills 1 and 2. Polygons sharing an edge thus don't blend twice along it.
        for (size_t i = 0; i + 1 < xs.size(); i += 2)
            for (int x = int(std::ceil(xs[i] - 0.5)); x < int(std::ceil(xs[i + 1] - 0.5)); ++x)
                px(x, y, rgb, a);
    }
}

void Canvas::line(double x0, double y0, double x1, double y1, double width, uint32_t rgb, int a) {
    double dx = x1 - x0, dy = y1 - y0, len = std::sqrt(dx * dx + dy * dy);
    // Too short to have a direction, so it becomes a dot as wide as the line.
    if (len < 1e-9) {
        disc(x0, y0, width / 2, rgb, a);
        return;
    }
    // The normal scaled to half the width: a line from (0, 0) to (10, 0) of width 2 has its
    // corners at y = 1 and y = -1.
    double nx = -dy / len * width / 2, ny = dx / len * width / 2;
    poly({{x0 + nx, y0 + ny}, {x1 + nx, y1 + ny}, {x1 - nx, y1 - ny}, {x0 - nx, y0 - ny}}, rgb, a);
}

void Canvas::ball(double cx, double cy, double r, uint32_t rgb, int a) {
    lit_ellipse(cx, cy, r, r, rgb, a);
}

void Canvas::lit_ellipse(double cx, double cy, double rx, double ry, uint32_t rgb, int a) {
    if (rx <= 0 || ry <= 0) return;
    uint32_t dark = shade(rgb, -38), light = shade(rgb, 34), hi = shade(rgb, 70);
    for (int y = int(std::floor(cy - ry)); y <= int(std::ceil(cy + ry)); ++y)
        for (int x = int(std::floor(cx - rx)); x <= int(std::ceil(cx + rx)); ++x) {
            double dx = (x + 0.5 - cx) / rx, dy = (y + 0.5 - cy) / ry;
            double d2 = dx * dx + dy * dy;
            if (d2 > 1.0) continue;
            // Distance from the lit point up and to the left picks the band.
            double lx = dx + 0.45, ly = dy + 0.45, l = std::sqrt(lx * lx + ly * ly);
            // The centre is about 0.64 from the lit point and gets light; the lower right rim, at
            // about 1.64, gets dark.
            uint32_t c = l < 0.35 ? hi : l < 0.8 ? light : l < 1.25 ? rgb : dark;
            px(x, y, c, a);
        }
}

void Canvas::glow(double cx, double cy, double r, uint32_t rgb, int a) {
    for (int y = int(std::floor(cy - r)); y <= int(std::ceil(cy + r)); ++y)
        for (int x = int(std::floor(cx - r)); x <= int(std::ceil(cx + r)); ++x) {
            double dx = x + 0.5 - cx, dy = y + 0.5 - cy, d = std::sqrt(dx * dx + dy * dy) / r;
            if (d >= 1.0) continue;
            // Squared falloff: halfway out, an alpha of 255 is down to 63.
            px(x, y, rgb, int(a * (1 - d) * (1 - d)));
        }
}

void Canvas::speckle(uint32_t base, int step, int cell, uint32_t seed, int wrap) {
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x) {
            // Coarse noise weighs three quarters and finer noise one quarter; the seed offsets
            // keep the two patterns and the jitter apart.
            double n = value_noise(x, y, cell, seed, wrap) * 0.75 +
                       value_noise(x, y, std::max(1, cell / 3), seed + 7, wrap) * 0.25;
            // A little per-pixel jitter near the band edges gives a dithered seam.
            n +=
                (hash01(x % (wrap ? wrap : 1 << 30), y % (wrap ? wrap : 1 << 30), seed + 3) - 0.5) *
                0.08;
            // The jitter is at most 0.04 either way, so it only changes the band of pixels near
            // 0.36 or 0.66.
            int band = n < 0.36 ? -1 : n < 0.66 ? 0 : 1;
            put(x, y, shade(base, band * step));
        }
}

void Canvas::outline(uint32_t rgb) {
    // Taken before drawing, or fresh outline pixels would count as solid and the line would
    // spread.
    std::vector<uint8_t> solid(size_t(w_) * size_t(h_));
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            solid[size_t(y) * size_t(w_) + size_t(x)] = alpha_at(x, y) > 96;
    // Outside counts as not solid, and only the four direct neighbours are tested, so corners stay
    // open diagonally and a shape touching the border gets no line there.
    auto s = [&](int x, int y) {
        return inside(x, y) && solid[size_t(y) * size_t(w_) + size_t(x)];
    };
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            if (!s(x, y) && (s(x - 1, y) || s(x + 1, y) || s(x, y - 1) || s(x, y + 1)))
                put(x, y, rgb);
}

}  // namespace tools::paint
