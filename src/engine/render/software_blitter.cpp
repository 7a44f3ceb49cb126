#include "engine/render/software_blitter.hpp"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// How many target rows ahead a copy asks the memory for.
constexpr int ROWS_AHEAD = 4;

// Exact floor(x / 255) for x up to 255 * 255.
inline uint32_t div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// A source word: the pixels are bytes, so they are read as bytes.
inline uint32_t word(const uint32_t* p) {
    uint32_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// RGBA bytes read as a little-endian word are ABGR: swap red and blue.
inline uint32_t to_argb(uint32_t v) {
    return (v & 0xFF00FF00u) | ((v >> 16) & 0xFFu) | ((v & 0xFFu) << 16);
}

// Walks the source index of each target index of a copy as SDL's scaling
// blitters pick it: 16.16 fixed point steps of source / dest, from half a step
// in. Pictures scaled by our blitter and by SDL's (into render targets, and
// before this blitter) are then the same.
class NearestStep {
  public:
    NearestStep(int first, int source, int dest)
        : step_((static_cast<int64_t>(source) << 16) / dest), pos_(step_ / 2 + step_ * first) {}
    int index() const { return static_cast<int>(pos_ >> 16); }
    void next() { pos_ += step_; }

  private:
    int64_t step_, pos_;
};

struct Channels {
    uint32_t a, r, g, b;
};

// An ARGB source pixel's channels times the modulation (none: null).
inline Channels modulated(uint32_t s, const uint32_t mod[4]) {
    Channels c{s >> 24, (s >> 16) & 0xFF, (s >> 8) & 0xFF, s & 0xFF};
    if (mod)
        c = {div255(c.a * mod[3]), div255(c.r * mod[0]), div255(c.g * mod[1]),
             div255(c.b * mod[2])};
    return c;
}

inline uint32_t blend_one(uint32_t s, uint32_t d, const uint32_t mod[4]) {
    auto [sa, sr, sg, sb] = modulated(s, mod);
    if (sa == 0) return d;
    if (sa == 255) return (s & 0xFF000000u) | (sr << 16) | (sg << 8) | sb;
    uint32_t inv = 255 - sa;
    uint32_t da = d >> 24, dr = (d >> 16) & 0xFF, dg = (d >> 8) & 0xFF, db = d & 0xFF;
    dr = div255(sr * sa) + div255(dr * inv);
    dg = div255(sg * sa) + div255(dg * inv);
    db = div255(sb * sa) + div255(db * inv);
    da = sa + div255(da * inv);
    return (da << 24) | (dr << 16) | (dg << 8) | db;
}

// ADD: the colour channels of the modulated, premultiplied source added with
// saturation; the target's alpha stays.
inline uint32_t add_one(uint32_t s, uint32_t d, const uint32_t mod[4]) {
    auto [sa, sr, sg, sb] = modulated(s, mod);
    uint32_t dr = std::min(255u, ((d >> 16) & 0xFF) + div255(sr * sa));
    uint32_t dg = std::min(255u, ((d >> 8) & 0xFF) + div255(sg * sa));
    uint32_t db = std::min(255u, (d & 0xFF) + div255(sb * sa));
    return (d & 0xFF000000u) | (dr << 16) | (dg << 8) | db;
}

#if defined(__SSE2__)
// Exact floor(x / 255) of eight 16-bit lanes: (x * 0x8081) >> 23.
inline __m128i div255x8(__m128i x) {
    return _mm_srli_epi16(_mm_mulhi_epu16(x, _mm_set1_epi16(static_cast<short>(0x8081))), 7);
}

// Two pixels widened to 16 bits per channel (b, g, r, a lanes).
inline __m128i blend_two(__m128i s, __m128i d, bool modulated, __m128i mod) {
    if (modulated) s = div255x8(_mm_mullo_epi16(s, mod));
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    // Colour channels premultiply by alpha; the alpha lane keeps its value.
    const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    const __m128i keep = _mm_set_epi16(255, 0, 0, 0, 255, 0, 0, 0);
    __m128i pm = _mm_or_si128(_mm_and_si128(a, colour), keep);
    __m128i sp = div255x8(_mm_mullo_epi16(s, pm));
    __m128i inv = _mm_sub_epi16(_mm_set1_epi16(255), a);
    return _mm_add_epi16(sp, div255x8(_mm_mullo_epi16(d, inv)));
}
#endif

#if defined(__SSE2__)
// RGBA words to ARGB: red and blue change places.
inline __m128i to_argb4(__m128i v) {
    const __m128i ga = _mm_set1_epi32(static_cast<int>(0xFF00FF00u));
    const __m128i low = _mm_set1_epi32(0xFF);
    return _mm_or_si128(_mm_and_si128(v, ga),
                        _mm_or_si128(_mm_and_si128(_mm_srli_epi32(v, 16), low),
                                     _mm_slli_epi32(_mm_and_si128(v, low), 16)));
}

// Four target pixels under four ARGB source pixels. Pixel art is opaque or
// empty pixel by pixel: such groups need no arithmetic, a copy or a choice
// between source and target (untinted only).
inline void blend4(uint32_t* at, __m128i s, const uint32_t* mod, __m128i m) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    __m128i d;
    if (!mod) {
        __m128i a = _mm_and_si128(s, alpha);
        __m128i opaque = _mm_cmpeq_epi32(a, alpha);
        int full = _mm_movemask_epi8(opaque);
        if (full == 0xFFFF) {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), s);
            return;
        }
        int empty = _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero));
        if (empty == 0xFFFF) return;
        d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
        if ((full | empty) == 0xFFFF) {
            __m128i pick = _mm_or_si128(_mm_and_si128(opaque, s), _mm_andnot_si128(opaque, d));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(at), pick);
            return;
        }
    } else {
        d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    }
    __m128i lo = blend_two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), mod, m);
    __m128i hi = blend_two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), mod, m);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_packus_epi16(lo, hi));
}
#endif

#if defined(__SSE2__)
// What two pixels widened to 16 bits (b, g, r, a lanes) add: the colour
// modulated and premultiplied, nothing on the alpha lane.
inline __m128i added_two(__m128i s, bool modulated, __m128i mod) {
    if (modulated) s = div255x8(_mm_mullo_epi16(s, mod));
    __m128i a = _mm_shufflehi_epi16(_mm_shufflelo_epi16(s, 0xFF), 0xFF);
    const __m128i colour = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
    return div255x8(_mm_mullo_epi16(s, _mm_and_si128(a, colour)));
}

// Four target pixels with four ARGB source pixels added; empty groups (most
// of a sprite's margin) add nothing.
inline void add4(uint32_t* at, __m128i s, const uint32_t* mod, __m128i m) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), zero)) == 0xFFFF) return;
    __m128i lo = added_two(_mm_unpacklo_epi8(s, zero), mod, m);
    __m128i hi = added_two(_mm_unpackhi_epi8(s, zero), mod, m);
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_adds_epu8(d, _mm_packus_epi16(lo, hi)));
}

template <bool Add>
inline void put4(uint32_t* at, __m128i s, const uint32_t* mod, __m128i m) {
    if constexpr (Add) {
        add4(at, s, mod, m);
    } else {
        blend4(at, s, mod, m);
    }
}
#endif

template <bool Add>
inline uint32_t put_one(uint32_t s, uint32_t d, const uint32_t mod[4]) {
    return Add ? add_one(s, d, mod) : blend_one(s, d, mod);
}

// Blends (or with `Add` adds) `n` target pixels from RGBA source words; with
// `Repeat` 2 each source pixel covers two target pixels.
template <int Repeat, bool Add>
void blend_row(uint32_t* dst, const uint32_t* src, int n, const uint32_t* mod) {
    int i = 0;
#if defined(__SSE2__)
    __m128i m = _mm_setzero_si128();
    if (mod) {
        m = _mm_set_epi16(static_cast<short>(mod[3]), static_cast<short>(mod[0]),
                          static_cast<short>(mod[1]), static_cast<short>(mod[2]),
                          static_cast<short>(mod[3]), static_cast<short>(mod[0]),
                          static_cast<short>(mod[1]), static_cast<short>(mod[2]));
    }
    if constexpr (Repeat == 2) {
        // Four source pixels make eight target ones.
        for (; i + 8 <= n; i += 8) {
            __m128i s = to_argb4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i / 2)));
            put4<Add>(dst + i, _mm_unpacklo_epi32(s, s), mod, m);
            put4<Add>(dst + i + 4, _mm_unpackhi_epi32(s, s), mod, m);
        }
    } else {
        for (; i + 4 <= n; i += 4) {
            put4<Add>(dst + i, to_argb4(_mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i))),
                      mod, m);
        }
    }
#endif
    for (; i < n; ++i) dst[i] = put_one<Add>(to_argb(word(src + i / Repeat)), dst[i], mod);
}

template <int Repeat>
void put_row(bool add, uint32_t* dst, const uint32_t* src, int n, const uint32_t* mod) {
    if (add) {
        blend_row<Repeat, true>(dst, src, n, mod);
    } else {
        blend_row<Repeat, false>(dst, src, n, mod);
    }
}

#if defined(__SSE2__)
template <SoftwareBlitter::Under U>
inline __m128i weigh_under(__m128i d, __m128i inv) {
    __m128i w = _mm_mullo_epi16(d, inv);
    return U == SoftwareBlitter::Under::DIV255 ? div255x8(w) : _mm_srli_epi16(w, 8);
}
#endif

template <SoftwareBlitter::Under U>
void translucent_row_as(uint32_t* dst, int n, uint32_t c, uint32_t inv) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i vi = _mm_set1_epi16(static_cast<short>(inv));
    const __m128i vc = _mm_set1_epi32(static_cast<int>(c));
    // No channel passes 255 (c's channels are at most its alpha): no carry
    // between bytes.
    for (; i + 4 <= n; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        __m128i lo = weigh_under<U>(_mm_unpacklo_epi8(d, zero), vi);
        __m128i hi = weigh_under<U>(_mm_unpackhi_epi8(d, zero), vi);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i),
                         _mm_add_epi8(_mm_packus_epi16(lo, hi), vc));
    }
    // Rows of triangles are often short: the last pixels one at a time, the same way.
    for (; i < n; ++i) {
        __m128i w = weigh_under<U>(
            _mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(dst[i])), zero), vi);
        dst[i] = static_cast<uint32_t>(_mm_cvtsi128_si32(_mm_add_epi8(_mm_packus_epi16(w, w), vc)));
    }
#else
    for (; i < n; ++i) {
        uint32_t d = dst[i], out = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            uint32_t w = ((d >> shift) & 0xFF) * inv;
            out |=
                (((c >> shift) & 0xFF) + (U == SoftwareBlitter::Under::DIV255 ? div255(w) : w >> 8))
                << shift;
        }
        dst[i] = out;
    }
#endif
}

}  // namespace

void SoftwareBlitter::translucent_row(uint32_t* dst, int n, uint32_t c, uint32_t inv, Under under) {
    if (under == Under::DIV255) {
        translucent_row_as<Under::DIV255>(dst, n, c, inv);
    } else {
        translucent_row_as<Under::SHIFT8>(dst, n, c, inv);
    }
}

void SoftwareBlitter::add_row(uint32_t* dst, int n, uint32_t rgb) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i vc = _mm_set1_epi32(static_cast<int>(rgb));
    for (; i + 4 <= n; i += 4) {
        __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_adds_epu8(d, vc));
    }
#endif
    for (; i < n; ++i) {
        uint32_t d = dst[i], out = d & 0xFF000000u;
        for (int shift = 0; shift < 24; shift += 8)
            out |= std::min(255u, ((rgb >> shift) & 0xFF) + ((d >> shift) & 0xFF)) << shift;
        dst[i] = out;
    }
}

void SoftwareBlitter::fill(uint32_t* target, int pitch_pixels, Rect2i clip, Rect2i dest,
                           const uint8_t rgba[4], BlendMode blend) {
    Rect2i area = dest.intersection(clip);
    if (area.size.x <= 0 || area.size.y <= 0) return;
    const int n = area.size.x, x0 = area.position.x;
    uint32_t a = rgba[3];
    if (a == 0 && blend == BlendMode::ALPHA) return;
    uint32_t r = rgba[0] * a / 255, g = rgba[1] * a / 255, b = rgba[2] * a / 255;
    uint32_t colour = (r << 16) | (g << 8) | b;
    for (int y = area.position.y; y < area.position.y + area.size.y; ++y) {
        uint32_t* out = target + static_cast<size_t>(y) * pitch_pixels + x0;
        if (blend == BlendMode::ADD) {
            add_row(out, n, colour);
        } else if (a == 255) {
            std::fill(out, out + n, 0xFF000000u | colour);
        } else {
            translucent_row(out, n, (a << 24) | colour, 255 - a, Under::DIV255);
        }
    }
}

void SoftwareBlitter::draw(uint32_t* target, int pitch_pixels, Rect2i clip, const Copy& c) {
    const Rect2i& src = c.source;
    const Rect2i& dst = c.dest;
    if (!c.pixels || src.size.x <= 0 || src.size.y <= 0 || dst.size.x <= 0 || dst.size.y <= 0)
        return;
    int x0 = std::max(dst.position.x, clip.position.x);
    int x1 = std::min(dst.position.x + dst.size.x, clip.position.x + clip.size.x);
    int y0 = std::max(dst.position.y, clip.position.y);
    int y1 = std::min(dst.position.y + dst.size.y, clip.position.y + clip.size.y);
    if (x0 >= x1 || y0 >= y1) return;
    const int n = x1 - x0;

    uint32_t mod_values[4] = {c.modulate[0], c.modulate[1], c.modulate[2], c.modulate[3]};
    bool white = mod_values[0] == 255 && mod_values[1] == 255 && mod_values[2] == 255 &&
                 mod_values[3] == 255;
    const uint32_t* mod = white ? nullptr : mod_values;
    const bool add = c.blend == BlendMode::ADD;

    // Unscaled and doubled rows read the source in place; any other width
    // gathers the texels of a source row once per row.
    enum class Shape { STRAIGHT, DOUBLED, GATHERED };
    Shape shape = Shape::GATHERED;
    if (!c.flip_h && src.size.x == dst.size.x) shape = Shape::STRAIGHT;
    if (!c.flip_h && 2 * src.size.x == dst.size.x) shape = Shape::DOUBLED;
    int skip = x0 - dst.position.x;  // target columns clipped away on the left
    if (shape == Shape::GATHERED) {
        columns_.resize(n);
        row_.resize(n);
        NearestStep col(skip, src.size.x, dst.size.x);
        for (int i = 0; i < n; ++i, col.next()) {
            int k = col.index();
            columns_[i] = src.position.x + (c.flip_h ? src.size.x - 1 - k : k);
        }
    }

    int last_row = -1;
    NearestStep row(y0 - dst.position.y, src.size.y, dst.size.y);
#if defined(__SSE2__)
    // The source rows a few target rows ahead, asked for like the target's:
    // sheets are large and each copy reads a cell of its own.
    NearestStep row_ahead(y0 - dst.position.y + ROWS_AHEAD, src.size.y, dst.size.y);
    const int src_x0 = shape == Shape::GATHERED
                           ? src.position.x
                           : src.position.x + skip / (shape == Shape::DOUBLED ? 2 : 1);
    const int src_bytes =
        (shape == Shape::GATHERED ? src.size.x : n / (shape == Shape::DOUBLED ? 2 : 1) + 1) * 4;
    for (int k = 0; k < ROWS_AHEAD && y0 + k < y1; ++k) {
        NearestStep first(y0 - dst.position.y + k, src.size.y, dst.size.y);
        const char* from = reinterpret_cast<const char*>(c.pixels) +
                           static_cast<size_t>(src.position.y + first.index()) * c.stride +
                           src_x0 * 4;
        for (int b = 0; b < src_bytes; b += 64) _mm_prefetch(from + b, _MM_HINT_T0);
    }
#endif
    for (int y = y0; y < y1; ++y, row.next()) {
#if defined(__SSE2__)
        if (y + ROWS_AHEAD < y1) {
            const char* from = reinterpret_cast<const char*>(c.pixels) +
                               static_cast<size_t>(src.position.y + row_ahead.index()) * c.stride +
                               src_x0 * 4;
            for (int b = 0; b < src_bytes; b += 64) _mm_prefetch(from + b, _MM_HINT_T0);
        }
        row_ahead.next();
#endif
        int sy = src.position.y + row.index();
        const uint32_t* line =
            reinterpret_cast<const uint32_t*>(c.pixels + static_cast<size_t>(sy) * c.stride);
        uint32_t* out = target + static_cast<size_t>(y) * pitch_pixels + x0;
#if defined(__SSE2__)
        // Target rows lie a pitch apart, beyond what the hardware guesses:
        // the rows a few ahead are asked for now (the first ones at once).
        for (int k = y == y0 ? 1 : ROWS_AHEAD; k <= ROWS_AHEAD && y + k < y1; ++k) {
            const char* ahead = reinterpret_cast<const char*>(out + k * pitch_pixels);
            for (int b = 0; b < n * 4; b += 64) _mm_prefetch(ahead + b, _MM_HINT_T0);
        }
#endif
        switch (shape) {
            case Shape::STRAIGHT:
                put_row<1>(add, out, line + src.position.x + skip, n, mod);
                break;
            case Shape::DOUBLED: {
                const uint32_t* from = line + src.position.x + skip / 2;
                int m = n;
                // An odd cut on the left leaves the second half of a texel first.
                if (skip % 2) {
                    *out = add ? add_one(to_argb(word(from)), *out, mod)
                               : blend_one(to_argb(word(from)), *out, mod);
                    ++out;
                    ++from;
                    --m;
                }
                put_row<2>(add, out, from, m, mod);
                break;
            }
            case Shape::GATHERED:
                // Rows repeat when scaling up: the gathered row serves again.
                if (sy != last_row) {
                    for (int i = 0; i < n; ++i) row_[i] = word(line + columns_[i]);
                    last_row = sy;
                }
                put_row<1>(add, out, row_.data(), n, mod);
                break;
        }
    }
}

}  // namespace engine
