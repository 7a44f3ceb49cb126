/*
 * Rasterises ellipses, rounded strokes and polygons into one cell of an image. Each shape hands
 * fill() two callbacks, one telling whether a point is covered and one giving its scaled offset
 * from the shape's middle or axis; fill() turns these into a shade and put() writes the pixel and
 * its mask entry. cell() has to run before any drawing, because the cell starts out 0 by 0 and
 * put() then rejects every pixel. outline() reads finished pixels back, so it belongs after the
 * shapes.
 */
#include "sprites/painter.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

namespace tools::sprites {

uint32_t mask_colour(Part p) {
    switch (p) {
        case Part::HEAD:
            return 0xFFFF00;
        case Part::BODY:
            return 0xFF0000;
        case Part::LEGS:
            return 0x00FF00;
        case Part::FEET:
            return 0x0000FF;
        default:
            return 0;
    }
}

// Signed ints let a channel fall as well as rise, and the division truncates toward zero: 0 toward
// 255 at 30 percent gives 7650 / 100 = 76. `pct` has to stay within 0 to 100, or a channel could
// spill into its neighbour.
uint32_t mix(uint32_t a, uint32_t b, int pct) {
    uint32_t out = 0;
    for (int s = 0; s <= 16; s += 8) {
        int ca = int((a >> s) & 0xFF), cb = int((b >> s) & 0xFF);
        out |= uint32_t(ca + (cb - ca) * pct / 100) << s;
    }
    return out;
}

Material Material::of(uint32_t rgb) {
    Material m;
    m.mid = rgb;
    m.light = mix(rgb, 0xFFF4D8, 30);
    m.dark = mix(mix(rgb, 0x1A1030, 35), 0x000000, 10);
    m.rim = mix(rgb, 0x120D08, 68);
    return m;
}

Material Material::tmpl(Part p) {
    Material m;
    m.light = 0xF4F4F4;
    m.mid = 0xC4C4C4;
    m.dark = 0x8C8C8C;
    m.rim = 0x505050;
    m.part = p;
    return m;
}

void Painter::cell(int x, int y, int w, int h, bool mirror) {
    cx_ = x;
    cy_ = y;
    cw_ = w;
    ch_ = h;
    mirror_ = mirror;
}

void Painter::put(int x, int y, uint32_t rgb, Part part) {
    if (x < 0 || y < 0 || x >= cw_ || y >= ch_) return;
    // Only the column flips: in a cell 32 wide, x = 0 lands on 31. `hide_` is read with the
    // flipped column, so it is laid out as the picture appears.
    int sx = mirror_ ? cw_ - 1 - x : x;
    if (hide_ && hide_->alpha(sx, y) > 0) return;
    img_.set(cx_ + sx, cy_ + y, rgb);
    // A pixel without a part writes zeros over the mask, so a shape drawn on top of a marked one
    // does not keep the mark beneath it.
    if (mask_) {
        if (part == Part::NONE)
            mask_->set(cx_ + sx, cy_ + y, 0, 0);
        else
            mask_->set(cx_ + sx, cy_ + y, mask_colour(part));
    }
}

template <class Inside, class Light>
void Painter::fill(double x0, double y0, double x1, double y1, Inside inside, Light light,
                   const Material& m, bool rim) {
    const int ix0 = int(std::floor(x0)) - 1, iy0 = int(std::floor(y0)) - 1;
    const int ix1 = int(std::ceil(x1)) + 1, iy1 = int(std::ceil(y1)) + 1;
    // Coverage once per pixel of the box (with a clear border), then shading and rim.
    const int bw = ix1 - ix0 + 3, bh = iy1 - iy0 + 3;
    // The spare border lets the rim test look one pixel past the box without bounds checks: for
    // ix0 = 4 and ix1 = 8, bw is 7 and columns 3 and 9 map to 0 and 6.
    std::vector<char> cover(size_t(bw) * size_t(bh), 0);
    for (int y = iy0; y <= iy1; ++y)
        for (int x = ix0; x <= ix1; ++x)
            cover[size_t(y - iy0 + 1) * size_t(bw) + size_t(x - ix0 + 1)] =
                inside(x + 0.5, y + 0.5);
    auto in = [&](int x, int y) {
        return cover[size_t(y - iy0 + 1) * size_t(bw) + size_t(x - ix0 + 1)];
    };
    for (int y = iy0; y <= iy1; ++y) {
        for (int x = ix0; x <= ix1; ++x) {
            if (!in(x, y)) continue;
            uint32_t c;
            if (rim && (!in(x - 1, y) || !in(x + 1, y) || !in(x, y - 1) || !in(x, y + 1))) {
                c = m.rim;
            } else {
                // s grows toward the upper left: u = v = -0.7 gives 1.26 and the light shade, the
                // middle gives 0 and mid, u = v = 0.7 gives -1.26 and dark. u changes sign when
                // mirrored because put() will flip the column.
                auto [u, v] = light(x + 0.5, y + 0.5);
                // The light falls from the top left of the picture, mirrored or not.
                double s = -((mirror_ ? -u : u) * 0.8 + v);
                c = s > 0.62 ? m.light : s < -0.5 ? m.dark : m.mid;
            }
            put(x, y, c, m.part);
        }
    }
}

void Painter::ellipse(double cx, double cy, double rx, double ry, const Material& m, bool rim) {
    // Also keeps the divisions by rx and ry below from meeting zero. Very thin ellipses lose their
    // rim, which would otherwise cover nearly all of them.
    if (rx <= 0 || ry <= 0) return;
    fill(
        cx - rx, cy - ry, cx + rx, cy + ry,
        [&](double x, double y) {
            double u = (x - cx) / rx, v = (y - cy) / ry;
            return u * u + v * v <= 1.0;
        },
        [&](double x, double y) { return std::pair((x - cx) / rx, (y - cy) / ry); }, m,
        rim && rx >= 1.5 && ry >= 1.5);
}

void Painter::limb(double x0, double y0, double x1, double y1, double r, const Material& m,
                   bool rim) {
    const double dx = x1 - x0, dy = y1 - y0, len2 = dx * dx + dy * dy;
    auto nearest = [&](double x, double y) {
        // t is the position of the closest point on the axis; clamping it rounds the ends, and a
        // stroke of zero length becomes a disc.
        double t = len2 > 0 ? ((x - x0) * dx + (y - y0) * dy) / len2 : 0.0;
        t = std::clamp(t, 0.0, 1.0);
        return std::pair((x - (x0 + t * dx)) / r, (y - (y0 + t * dy)) / r);
    };
    fill(
        std::min(x0, x1) - r, std::min(y0, y1) - r, std::max(x0, x1) + r, std::max(y0, y1) + r,
        [&](double x, double y) {
            auto [u, v] = nearest(x, y);
            return u * u + v * v <= 1.0;
        },
        nearest, m, rim && r >= 1.4);
}

void Painter::poly(std::initializer_list<Pt> pts, const Material& m, bool rim) {
    std::vector<Pt> p(pts);
    if (p.size() < 3) return;
    double x0 = p[0].x, x1 = p[0].x, y0 = p[0].y, y1 = p[0].y;
    for (const Pt& q : p) {
        x0 = std::min(x0, q.x);
        x1 = std::max(x1, q.x);
        y0 = std::min(y0, q.y);
        y1 = std::max(y1, q.y);
    }
    const double mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
    // The lower bound of half a pixel keeps the light callback from dividing by zero on a flat
    // polygon.
    const double hx = std::max((x1 - x0) / 2, 0.5), hy = std::max((y1 - y0) / 2, 0.5);
    fill(
        x0, y0, x1, y1,
        [&](double x, double y) {
            bool in = false;
            for (size_t i = 0, j = p.size() - 1; i < p.size(); j = i++) {
                // Even-odd rule: each edge crossed to the right of the point flips `in`. The two
                // one-sided comparisons skip horizontal edges, so the division never sees equal y
                // values.
                if ((p[i].y > y) != (p[j].y > y) &&
                    x < (p[j].x - p[i].x) * (y - p[i].y) / (p[j].y - p[i].y) + p[i].x)
                    in = !in;
            }
            return in;
        },
        [&](double x, double y) { return std::pair((x - mx) / hx, (y - my) / hy); }, m, rim);
}

void Painter::dot(int x, int y, uint32_t rgb, Part part) {
    put(x, y, rgb, part);
}

void Painter::outline(uint32_t rgb) {
    std::vector<std::pair<int, int>> edge;
    auto solid = [&](int x, int y) {
        return x >= 0 && y >= 0 && x < cw_ && y < ch_ && img_.alpha(cx_ + x, cy_ + y) > 0;
    };
    for (int y = 0; y < ch_; ++y)
        for (int x = 0; x < cw_; ++x)
            if (!solid(x, y) &&
                (solid(x - 1, y) || solid(x + 1, y) || solid(x, y - 1) || solid(x, y + 1)))
                edge.emplace_back(x, y);
    // Drawn only after the scan, since a line pixel set earlier would count as solid and make the
    // outline spread.
    for (auto [x, y] : edge) {
        img_.set(cx_ + x, cy_ + y, rgb);
        if (mask_) mask_->set(cx_ + x, cy_ + y, 0, 0);
    }
}

}  // namespace tools::sprites
