#include "engine/render/triangle_filler.hpp"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "engine/render/software_blitter.hpp"

namespace engine {

namespace {

// Corners beyond this many pixels out are not taken: every sum below then
// stays well inside 64 bits.
constexpr float FAR_CORNER = 4194304.0f;

// floor(n / d) and its remainder for a fixed d > 0, through a reciprocal and
// a correction instead of a division (a triangle needs several per row).
class Divisor {
  public:
    explicit Divisor(int64_t d = 1) : d_(d), inverse_(1.0 / static_cast<double>(d)) {}
    int64_t value() const { return d_; }
    int64_t floor(int64_t n, int64_t& rest) const {
        int64_t q = static_cast<int64_t>(static_cast<double>(n) * inverse_);
        rest = n - q * d_;
        while (rest < 0) {
            --q;
            rest += d_;
        }
        while (rest >= d_) {
            ++q;
            rest -= d_;
        }
        return q;
    }

  private:
    int64_t d_;
    double inverse_;
};

// floor(n / d) as n moves by a fixed step: an addition and a carry per move.
class FloorWalk {
  public:
    FloorWalk() = default;
    FloorWalk(int64_t n, int64_t step, const Divisor& d) : d_(d.value()) {
        q_ = d.floor(n, r_);
        dq_ = d.floor(step, dr_);
    }
    // Moves to n, the step kept.
    void start(int64_t n, const Divisor& d) { q_ = d.floor(n, r_); }
    int64_t value() const { return q_; }
    int64_t rest() const { return r_; }
    int64_t step() const { return dq_; }
    int64_t step_rest() const { return dr_; }
    void next() {
        q_ += dq_;
        r_ += dr_;
        if (r_ >= d_) {
            r_ -= d_;
            ++q_;
        }
    }

  private:
    int64_t d_ = 1, q_ = 0, r_ = 0, dq_ = 0, dr_ = 0;
};

// A pixel of colour c (RGB) and alpha a over d, ALPHA blending.
inline uint32_t blend_pixel(uint32_t c, uint32_t a, uint32_t d) {
    if (a == 0) return d;
    if (a == 255) return 0xFF000000u | c;
    uint32_t inv = 255 - a, out = 0;
    for (int shift = 0; shift < 24; shift += 8)
        out |= ((((c >> shift) & 0xFF) * a >> 8) + (((d >> shift) & 0xFF) * inv >> 8)) << shift;
    return out | (((255 * a >> 8) + ((d >> 24) * inv >> 8)) << 24);
}

inline uint32_t add_pixel(uint32_t c, uint32_t a, uint32_t d) {
    uint32_t out = d & 0xFF000000u;
    for (int shift = 0; shift < 24; shift += 8) {
        uint32_t v = ((c >> shift) & 0xFF) * a / 255 + ((d >> shift) & 0xFF);
        out |= std::min(255u, v) << shift;
    }
    return out;
}

// A shaded row (ARGB colours, each with its alpha) blended onto the target.
void blend_shaded_row(uint32_t* dst, const uint32_t* src, int n, BlendMode blend) {
    int i = 0;
    if (blend == BlendMode::ADD) {
        for (; i < n; ++i) dst[i] = add_pixel(src[i] & 0xFFFFFF, src[i] >> 24, dst[i]);
        return;
    }
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    const __m128i full = _mm_set1_epi16(255);
    for (; i + 4 <= n; i += 4) {
        __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i));
        __m128i a = _mm_and_si128(s, alpha);
        __m128i opaque = _mm_cmpeq_epi32(a, alpha), empty = _mm_cmpeq_epi32(a, zero);
        int mask_opaque = _mm_movemask_epi8(opaque), mask_empty = _mm_movemask_epi8(empty);
        if (mask_empty == 0xFFFF) continue;
        if (mask_opaque == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), s);
            continue;
        }
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        // The alpha channel blends as a colour of 255.
        __m128i c = _mm_or_si128(s, alpha);
        auto half = [&](__m128i s16, __m128i c16, __m128i d16) {
            __m128i w = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s16, 0xFF), 0xFF);
            return _mm_add_epi16(_mm_srli_epi16(_mm_mullo_epi16(c16, w), 8),
                                 _mm_srli_epi16(_mm_mullo_epi16(d16, _mm_sub_epi16(full, w)), 8));
        };
        __m128i lo = half(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(c, zero),
                          _mm_unpacklo_epi8(d, zero));
        __m128i hi = half(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(c, zero),
                          _mm_unpackhi_epi8(d, zero));
        __m128i out = _mm_packus_epi16(lo, hi);
        out = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, out));
        out = _mm_or_si128(_mm_and_si128(empty, d), _mm_andnot_si128(empty, out));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), out);
    }
#endif
    for (; i < n; ++i) dst[i] = blend_pixel(src[i] & 0xFFFFFF, src[i] >> 24, dst[i]);
}

// One triangle in fixed point: twice the whole-pixel corners, so that pixel
// centres fall on odd values; clockwise on screen.
class Triangle {
  public:
    // False when nothing of it can show in `clip`.
    bool set(const TriangleFiller::Corner* c, Rect2i clip) {
        int64_t x[3], y[3];
        for (int i = 0; i < 3; ++i) {
            x[i] = 2 * static_cast<int64_t>(static_cast<int>(c[i].x));
            y[i] = 2 * static_cast<int64_t>(static_cast<int>(c[i].y));
        }
        int64_t area = (x[1] - x[0]) * (y[2] - y[0]) - (y[1] - y[0]) * (x[2] - x[0]);
        if (area == 0) return false;
        int order[3] = {0, 1, 2};
        if (area < 0) {
            std::swap(x[1], x[2]);
            std::swap(y[1], y[2]);
            std::swap(order[1], order[2]);
            area = -area;
        }
        row_ = std::max<int64_t>(std::min({y[0], y[1], y[2]}) / 2, clip.position.y);
        end_ = std::min<int64_t>(std::max({y[0], y[1], y[2]}) / 2, clip.position.y + clip.size.y);
        int64_t left = std::min({x[0], x[1], x[2]}) / 2, right = std::max({x[0], x[1], x[2]}) / 2;
        if (row_ >= end_ || right <= clip.position.x || left >= clip.position.x + clip.size.x)
            return false;
        area_ = Divisor(area);
        // Edge e runs from corner e + 1 to corner e + 2; its weight at a point
        // (twice the distance times the edge's length) is the weight of
        // corner e there, w = dx * (y - ya) - dy * (x - xa), changing by
        // -2 dy one pixel right and 2 dx one row down.
        int64_t weight[3], step[3], rise[3];
        lefts_ = rights_ = 0;
        constexpr int FROM[3] = {1, 2, 0}, TO[3] = {2, 0, 1};
        for (int e = 0; e < 3; ++e) {
            const int a = FROM[e], b = TO[e];
            int64_t dx = x[b] - x[a], dy = y[b] - y[a];
            weight[e] = dx * (2 * row_ + 1 - y[a]) - dy * (1 - x[a]);
            step[e] = -2 * dy;
            rise[e] = 2 * dx;
            for (int k = 0; k < 4; ++k) colour_[e][k] = c[order[e]].rgba[k];
            // Covered where w + step * x + bias > 0, the bias 1 on a left
            // edge (going up), whose centres are inside. A level edge lies
            // on the first or last row's outer side: it bounds nothing.
            if (dy == 0) continue;
            int64_t bias = dy < 0 ? 1 : 0;
            // floor(-(w + bias) / |step|) row by row: the last column left of
            // a left edge, minus the first one right of a right edge.
            FloorWalk bound(-(weight[e] + bias), -rise[e], Divisor(std::abs(step[e])));
            if (step[e] > 0) {
                left_[lefts_++] = bound;
            } else {
                right_[rights_++] = bound;
            }
        }
        // Which channels differ between corners (bit k for channel k).
        varying_ = 0;
        for (int k = 0; k < 4; ++k) {
            if (colour_[1][k] != colour_[0][k] || colour_[2][k] != colour_[0][k])
                varying_ |= 1 << k;
        }
        shaded_ = varying_ != 0;
        if (shaded_) {
            for (int k = 0; k < 4; ++k) {
                sum_[k] = rise_[k] = across_[k] = 0;
                for (int e = 0; e < 3; ++e) {
                    sum_[k] += weight[e] * colour_[e][k];
                    rise_[k] += rise[e] * colour_[e][k];
                    across_[k] += step[e] * colour_[e][k];
                }
                across_walk_[k] = FloorWalk(0, across_[k], area_);
            }
        }
        return true;
    }

    bool shaded() const { return shaded_; }
    const int* colour() const { return colour_[0]; }
    int row() const { return static_cast<int>(row_); }
    bool more_rows() const { return row_ < end_; }

    // The covered pixels [x0, x1) of the current row inside [lo, hi).
    bool span(int lo, int hi, int& x0, int& x1) const {
        int64_t from = lo, to = hi;
        for (int i = 0; i < lefts_; ++i) from = std::max(from, left_[i].value() + 1);
        for (int i = 0; i < rights_; ++i) to = std::min(to, -right_[i].value());
        if (from >= to) return false;
        x0 = static_cast<int>(from);
        x1 = static_cast<int>(to);
        return true;
    }

    void next_row() {
        ++row_;
        for (int i = 0; i < lefts_; ++i) left_[i].next();
        for (int i = 0; i < rights_; ++i) right_[i].next();
        if (shaded_) {
            for (int k = 0; k < 4; ++k) sum_[k] += rise_[k];
        }
    }

    // The colours of pixels [x0, x0 + n) of the current row, ARGB.
    void shade(int x0, int n, uint32_t* out) const {
        // A channel equal at every corner is that value everywhere (the
        // weights sum to the area): a feathered rim varies in alpha alone,
        // and its rows are a pixel or two, so one walk does.
        if (varying_ == 1 << 3) {
            const uint32_t rgb = (static_cast<uint32_t>(colour_[0][0]) << 16) |
                                 (static_cast<uint32_t>(colour_[0][1]) << 8) |
                                 static_cast<uint32_t>(colour_[0][2]);
            FloorWalk alpha = across_walk_[3];
            alpha.start(sum_[3] + x0 * across_[3], area_);
            for (int i = 0; i < n; ++i, alpha.next())
                out[i] = (static_cast<uint32_t>(alpha.value()) << 24) | rgb;
            return;
        }
        FloorWalk walk[4];
        for (int k = 0; k < 4; ++k) {
            walk[k] = across_walk_[k];
            walk[k].start(sum_[k] + x0 * across_[k], area_);
        }
#if defined(__SSE2__)
        // Four channels side by side while every term fits 32 bits (the
        // colour itself is 0 to 255 inside).
        bool narrow = area_.value() < (int64_t{1} << 30);
        for (const FloorWalk& w : walk) narrow = narrow && std::abs(w.step()) < (1 << 20);
        if (narrow) {
            auto lanes = [&](auto part) {
                return _mm_setr_epi32(
                    static_cast<int>(part(walk[2])), static_cast<int>(part(walk[1])),
                    static_cast<int>(part(walk[0])), static_cast<int>(part(walk[3])));
            };
            __m128i q = lanes([](const FloorWalk& w) { return w.value(); });
            __m128i r = lanes([](const FloorWalk& w) { return w.rest(); });
            __m128i dq = lanes([](const FloorWalk& w) { return w.step(); });
            __m128i dr = lanes([](const FloorWalk& w) { return w.step_rest(); });
            const __m128i d = _mm_set1_epi32(static_cast<int>(area_.value()));
            const __m128i d1 = _mm_set1_epi32(static_cast<int>(area_.value() - 1));
            auto next = [&] {
                __m128i now = q;
                r = _mm_add_epi32(r, dr);
                __m128i carry = _mm_cmpgt_epi32(r, d1);
                r = _mm_sub_epi32(r, _mm_and_si128(carry, d));
                q = _mm_sub_epi32(_mm_add_epi32(q, dq), carry);
                return now;
            };
            for (int i = 0; i < n; i += 4) {
                __m128i p0 = next(), p1 = next(), p2 = next(), p3 = next();
                _mm_storeu_si128(
                    reinterpret_cast<__m128i*>(out + i),
                    _mm_packus_epi16(_mm_packs_epi32(p0, p1), _mm_packs_epi32(p2, p3)));
            }
            return;
        }
#endif
        for (int i = 0; i < n; ++i) {
            out[i] = static_cast<uint32_t>((walk[3].value() << 24) | (walk[0].value() << 16) |
                                           (walk[1].value() << 8) | walk[2].value());
            for (FloorWalk& w : walk) w.next();
        }
    }

  private:
    // The edges that bound rows on the left and on the right (two and one,
    // or one and two).
    FloorWalk left_[2], right_[2];
    int lefts_ = 0, rights_ = 0;
    Divisor area_;
    int64_t row_ = 0, end_ = 0;
    int colour_[3][4];
    bool shaded_ = false;
    int varying_ = 0;  // bit k: channel k differs between corners
    // Per channel: the weighted sum of the corners' colours at pixel (0, row)
    // and its change one row down and one pixel right.
    int64_t sum_[4], rise_[4], across_[4];
    FloorWalk across_walk_[4];
};

}  // namespace

bool TriangleFiller::fill(uint32_t* target, int pitch_pixels, Rect2i clip, const Corner* corners,
                          int count, BlendMode blend) {
    for (int i = 0; i < count; ++i) {
        if (!(std::fabs(corners[i].x) < FAR_CORNER && std::fabs(corners[i].y) < FAR_CORNER))
            return false;
    }
    if (clip.size.x <= 0 || clip.size.y <= 0) return true;
    const int lo = clip.position.x, hi = clip.position.x + clip.size.x;
    Triangle t;
    for (int i = 0; i + 2 < count; i += 3) {
        if (!t.set(corners + i, clip)) continue;
        const int* c = t.colour();
        uint32_t a = static_cast<uint32_t>(c[3]);
        if (!t.shaded() && a == 0 && blend == BlendMode::ALPHA) continue;
        // A flat triangle's colour, as its rows take it.
        uint32_t rgb = (static_cast<uint32_t>(c[0]) << 16) | (c[1] << 8) | c[2], weighted = 0;
        if (blend == BlendMode::ADD) {
            weighted = ((c[0] * a / 255) << 16) | ((c[1] * a / 255) << 8) | (c[2] * a / 255);
        } else {
            weighted = ((255 * a >> 8) << 24) | ((c[0] * a >> 8) << 16) | ((c[1] * a >> 8) << 8) |
                       (c[2] * a >> 8);
        }
        for (; t.more_rows(); t.next_row()) {
            int x0, x1;
            if (!t.span(lo, hi, x0, x1)) continue;
            uint32_t* out = target + static_cast<size_t>(t.row()) * pitch_pixels + x0;
            int n = x1 - x0;
            if (t.shaded()) {
                // Whole groups of four: the shading writes four at a time.
                row_.resize(static_cast<size_t>(n + 3) & ~size_t{3});
                t.shade(x0, n, row_.data());
                blend_shaded_row(out, row_.data(), n, blend);
            } else if (blend == BlendMode::ADD) {
                SoftwareBlitter::add_row(out, n, weighted);
            } else if (a == 255) {
                SoftwareBlitter::set_row(out, n, 0xFF000000u | rgb);
            } else {
                SoftwareBlitter::translucent_row(out, n, weighted, 255 - a,
                                                 SoftwareBlitter::Under::SHIFT8);
            }
        }
    }
    return true;
}

}  // namespace engine
