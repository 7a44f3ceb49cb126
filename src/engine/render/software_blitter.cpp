#include "engine/render/software_blitter.hpp"

#include <algorithm>
#include <bit>
#include <cstddef>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace engine {

namespace {

// How many target rows ahead a copy asks the memory for.
constexpr int ROWS_AHEAD = 4;
// How much of each such row it asks for: the hardware follows a long row on
// its own once it has begun, and asking for all of it stalls the copy.
constexpr int ASKED_BYTES = 1024;

// Exact floor(x / 255) for x up to 255 * 255.
inline uint32_t div255(uint32_t x) {
    return (x + 1 + (x >> 8)) >> 8;
}

// The first and one past the last set bit of `bits` in [lo, hi); false when
// there is none.
bool set_range(const uint64_t* bits, int lo, int hi, int& first, int& end) {
    if (lo >= hi) return false;
    const int wl = lo >> 6, wh = (hi - 1) >> 6;
    auto masked = [&](int w) {
        uint64_t v = bits[w];
        if (w == wl) v &= ~uint64_t{0} << (lo & 63);
        if (w == wh) v &= ~uint64_t{0} >> (63 - ((hi - 1) & 63));
        return v;
    };
    int w = wl;
    while (w <= wh && !masked(w)) ++w;
    if (w > wh) return false;
    first = w * 64 + std::countr_zero(masked(w));
    w = wh;
    while (!masked(w)) --w;
    end = w * 64 + 64 - std::countl_zero(masked(w));
    return true;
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
// Four target pixels `d` under four ARGB source pixels `s`, every one through
// the arithmetic (which leaves opaque and empty ones as the shortcuts do).
inline __m128i blended4(__m128i s, __m128i d, const uint32_t* mod, __m128i m) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = blend_two(_mm_unpacklo_epi8(s, zero), _mm_unpacklo_epi8(d, zero), mod, m);
    __m128i hi = blend_two(_mm_unpackhi_epi8(s, zero), _mm_unpackhi_epi8(d, zero), mod, m);
    return _mm_packus_epi16(lo, hi);
}

// Four target pixels under four ARGB source pixels, in `Rows` rows a pitch
// apart (a source row scaled up serves the rows below it too, and is looked
// at once). Pixel art is opaque or empty pixel by pixel: such groups need no
// arithmetic, a copy or a choice between source and target (untinted only).
template <int Rows>
inline void blend4(uint32_t* at, std::ptrdiff_t pitch, __m128i s, const uint32_t* mod, __m128i m) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    if (!mod) {
        __m128i a = _mm_and_si128(s, alpha);
        __m128i opaque = _mm_cmpeq_epi32(a, alpha);
        int full = _mm_movemask_epi8(opaque);
        if (full == 0xFFFF) {
            for (int r = 0; r < Rows; ++r)
                _mm_storeu_si128(reinterpret_cast<__m128i*>(at + r * pitch), s);
            return;
        }
        int empty = _mm_movemask_epi8(_mm_cmpeq_epi32(a, zero));
        if (empty == 0xFFFF) return;
        if ((full | empty) == 0xFFFF) {
            const __m128i mine = _mm_and_si128(opaque, s);
            for (int r = 0; r < Rows; ++r) {
                auto* p = reinterpret_cast<__m128i*>(at + r * pitch);
                __m128i d = _mm_loadu_si128(p);
                _mm_storeu_si128(p, _mm_or_si128(mine, _mm_andnot_si128(opaque, d)));
            }
            return;
        }
    }
    for (int r = 0; r < Rows; ++r) {
        auto* p = reinterpret_cast<__m128i*>(at + r * pitch);
        _mm_storeu_si128(p, blended4(s, _mm_loadu_si128(p), mod, m));
    }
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

// Four target pixels `d` with four ARGB source pixels `s` added.
inline __m128i added4(__m128i s, __m128i d, const uint32_t* mod, __m128i m) {
    const __m128i zero = _mm_setzero_si128();
    __m128i lo = added_two(_mm_unpacklo_epi8(s, zero), mod, m);
    __m128i hi = added_two(_mm_unpackhi_epi8(s, zero), mod, m);
    return _mm_adds_epu8(d, _mm_packus_epi16(lo, hi));
}

// The same in place, in `Rows` rows a pitch apart; empty groups (most of a
// sprite's margin) add nothing.
template <int Rows>
inline void add4(uint32_t* at, std::ptrdiff_t pitch, __m128i s, const uint32_t* mod, __m128i m) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i alpha = _mm_set1_epi32(static_cast<int>(0xFF000000u));
    if (_mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(s, alpha), zero)) == 0xFFFF) return;
    for (int r = 0; r < Rows; ++r) {
        auto* p = reinterpret_cast<__m128i*>(at + r * pitch);
        _mm_storeu_si128(p, added4(s, _mm_loadu_si128(p), mod, m));
    }
}

template <bool Add, int Rows>
inline void put4(uint32_t* at, std::ptrdiff_t pitch, __m128i s, const uint32_t* mod, __m128i m) {
    if constexpr (Add) {
        add4<Rows>(at, pitch, s, mod, m);
    } else {
        blend4<Rows>(at, pitch, s, mod, m);
    }
}

// Up to four target pixels from `at` with as many source words from `from`
// (ARGB, each covering `Repeat` pixels), taken into registers one by one: a
// group written to memory word by word and read back whole waits for the
// writes.
template <int Repeat, bool Add>
inline void put_few(uint32_t* at, const uint32_t* from, int n, const uint32_t* mod, __m128i m) {
    auto source = [&](int k) { return k < n ? static_cast<int>(from[k / Repeat]) : 0; };
    auto target = [&](int k) { return k < n ? static_cast<int>(at[k]) : 0; };
    const __m128i s = _mm_setr_epi32(source(0), source(1), source(2), source(3));
    const __m128i d = _mm_setr_epi32(target(0), target(1), target(2), target(3));
    __m128i r = Add ? added4(s, d, mod, m) : blended4(s, d, mod, m);
    for (int k = 0; k < n; ++k, r = _mm_srli_si128(r, 4))
        at[k] = static_cast<uint32_t>(_mm_cvtsi128_si32(r));
}
#endif

template <bool Add>
inline uint32_t put_one(uint32_t s, uint32_t d, const uint32_t mod[4]) {
    return Add ? add_one(s, d, mod) : blend_one(s, d, mod);
}

// Blends (or with `Add` adds) `n` target pixels from ARGB source words, in
// `Rows` rows a pitch apart that show the same source row; with `Repeat` 2
// each source pixel covers two target pixels. `Modulated`: `given` is the
// modulation, else there is none (and each group's test of it is left out).
template <int Repeat, bool Add, bool Modulated, int Rows>
void blend_row(uint32_t* dst, std::ptrdiff_t pitch, const uint32_t* src, int n,
               const uint32_t* given) {
    const uint32_t* const mod = Modulated ? given : nullptr;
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
            __m128i s = _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i / 2));
            put4<Add, Rows>(dst + i, pitch, _mm_unpacklo_epi32(s, s), mod, m);
            put4<Add, Rows>(dst + i + 4, pitch, _mm_unpackhi_epi32(s, s), mod, m);
        }
        // Two source pixels make four.
        if (i + 4 <= n) {
            __m128i s = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(src + i / 2));
            put4<Add, Rows>(dst + i, pitch, _mm_unpacklo_epi32(s, s), mod, m);
            i += 4;
        }
    } else {
        for (; i + 4 <= n; i += 4) {
            put4<Add, Rows>(dst + i, pitch,
                            _mm_loadu_si128(reinterpret_cast<const __m128i*>(src + i)), mod, m);
        }
    }
    // The last few pixels in groups too: each pixel's result is its own.
    for (; i < n; i += 4)
        for (int r = 0; r < Rows; ++r)
            put_few<Repeat, Add>(dst + r * pitch + i, src + i / Repeat, std::min(4, n - i), mod, m);
#endif
    for (; i < n; ++i)
        for (int r = 0; r < Rows; ++r)
            dst[r * pitch + i] = put_one<Add>(src[i / Repeat], dst[r * pitch + i], mod);
}

template <int Repeat, int Rows>
void put_rows(bool add, uint32_t* dst, std::ptrdiff_t pitch, const uint32_t* src, int n,
              const uint32_t* mod) {
    if (add) {
        mod ? blend_row<Repeat, true, true, Rows>(dst, pitch, src, n, mod)
            : blend_row<Repeat, true, false, Rows>(dst, pitch, src, n, mod);
    } else {
        mod ? blend_row<Repeat, false, true, Rows>(dst, pitch, src, n, mod)
            : blend_row<Repeat, false, false, Rows>(dst, pitch, src, n, mod);
    }
}

// `n` target pixels in one row, or (`pair`) in two rows a pitch apart, from
// one source row.
template <int Repeat>
void put_row(bool add, bool pair, uint32_t* dst, std::ptrdiff_t pitch, const uint32_t* src, int n,
             const uint32_t* mod) {
    if (pair) {
        put_rows<Repeat, 2>(add, dst, pitch, src, n, mod);
    } else {
        put_rows<Repeat, 1>(add, dst, pitch, src, n, mod);
    }
}

// One target pixel under a texel of a white copy: `tinted` is what the
// texel's alpha gives (see SoftwareBlitter::tinted_), its alpha byte the
// weight taken from what lies under.
inline uint32_t tint_one(uint32_t tinted, uint32_t d) {
    const uint32_t inv = 255 - (tinted >> 24);
    uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8)
        out |= (((tinted >> shift) & 0xFF) + div255(((d >> shift) & 0xFF) * inv)) << shift;
    return out;
}

#if defined(__SSE2__)
// Four target pixels under four tinted texels (see tint_one).
inline void tint4(uint32_t* at, __m128i t) {
    const __m128i zero = _mm_setzero_si128();
    const __m128i full = _mm_set1_epi16(255);
    const __m128i tlo = _mm_unpacklo_epi8(t, zero), thi = _mm_unpackhi_epi8(t, zero);
    const __m128i ilo =
        _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(tlo, 0xFF), 0xFF));
    const __m128i ihi =
        _mm_sub_epi16(full, _mm_shufflehi_epi16(_mm_shufflelo_epi16(thi, 0xFF), 0xFF));
    __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
    const __m128i lo = div255x8(_mm_mullo_epi16(_mm_unpacklo_epi8(d, zero), ilo));
    const __m128i hi = div255x8(_mm_mullo_epi16(_mm_unpackhi_epi8(d, zero), ihi));
    // Each channel's tint is at most its weight's alpha: no carry between bytes.
    _mm_storeu_si128(reinterpret_cast<__m128i*>(at), _mm_add_epi8(_mm_packus_epi16(lo, hi), t));
}
#endif

// Blends `n` target pixels under the texels of a white copy (ARGB words: only
// their alpha is read); with `Repeat` 2 each texel covers two target pixels.
// Equal to blend_row with the tint as modulation: a white channel times the
// tint is the tint, so each texel's result depends on its alpha alone.
template <int Repeat>
void tint_row(uint32_t* dst, const uint32_t* src, int n, const uint32_t* tinted) {
    int i = 0;
#if defined(__SSE2__)
    for (; i + 4 <= n; i += 4) {
        const uint32_t s0 = src[i / Repeat], s1 = src[(i + 1) / Repeat];
        const uint32_t s2 = src[(i + 2) / Repeat], s3 = src[(i + 3) / Repeat];
        // Transparent texels (most of a mask's margin) change nothing.
        if (((s0 | s1 | s2 | s3) >> 24) == 0) continue;
        tint4(dst + i, _mm_set_epi32(
                           static_cast<int>(tinted[s3 >> 24]), static_cast<int>(tinted[s2 >> 24]),
                           static_cast<int>(tinted[s1 >> 24]), static_cast<int>(tinted[s0 >> 24])));
    }
#endif
    for (; i < n; ++i) {
        const uint32_t a = src[i / Repeat] >> 24;
        if (a) dst[i] = tint_one(tinted[a], dst[i]);
    }
}

// The same over texels already tinted (a gathered row): a texel the tint
// leaves without alpha changes nothing, like a transparent one.
void tinted_row(uint32_t* dst, const uint32_t* tinted, int n) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    for (; i + 4 <= n; i += 4) {
        const __m128i t = _mm_loadu_si128(reinterpret_cast<const __m128i*>(tinted + i));
        if (_mm_movemask_epi8(_mm_cmpeq_epi32(t, zero)) == 0xFFFF) continue;
        tint4(dst + i, t);
    }
#endif
    for (; i < n; ++i)
        if (tinted[i]) dst[i] = tint_one(tinted[i], dst[i]);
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

void SoftwareBlitter::set_row(uint32_t* dst, int n, uint32_t v) {
    int i = 0;
#if defined(__SSE2__)
    const __m128i vv = _mm_set1_epi32(static_cast<int>(v));
    for (; i + 4 <= n; i += 4) _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), vv);
#endif
    for (; i < n; ++i) dst[i] = v;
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
            set_row(out, n, 0xFF000000u | colour);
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
    // A tinted mask: each alpha's result, found once per tint.
    const bool tinted = mod && !add && c.white;
    if (tinted) {
        const uint32_t key =
            mod_values[0] | (mod_values[1] << 8) | (mod_values[2] << 16) | (mod_values[3] << 24);
        if (key != tint_) {
            tint_ = key;
            for (uint32_t a = 0; a < 256; ++a) {
                const uint32_t sa = div255(a * mod_values[3]);
                tinted_[a] = (sa << 24) | (div255(mod_values[0] * sa) << 16) |
                             (div255(mod_values[1] * sa) << 8) | div255(mod_values[2] * sa);
            }
        }
    }

    // Unscaled and doubled rows read the source in place; any other width
    // gathers the texels of a source row once per row.
    enum class Shape { STRAIGHT, DOUBLED, GATHERED };
    Shape shape = Shape::GATHERED;
    if (!c.flip_h && src.size.x == dst.size.x) shape = Shape::STRAIGHT;
    if (!c.flip_h && 2 * src.size.x == dst.size.x) shape = Shape::DOUBLED;
    const int repeat = shape == Shape::DOUBLED ? 2 : 1;
    if (shape == Shape::GATHERED) {
        columns_.resize(n);
        row_.resize(n);
        NearestStep col(x0 - dst.position.x, src.size.x, dst.size.x);
        for (int i = 0; i < n; ++i, col.next()) {
            int k = col.index();
            columns_[i] = src.position.x + (c.flip_h ? src.size.x - 1 - k : k);
        }
    }
    // The source columns the visible target columns read.
    const int col_lo = shape == Shape::GATHERED ? std::min(columns_.front(), columns_.back())
                                                : src.position.x + (x0 - dst.position.x) / repeat;
    const int col_hi = shape == Shape::GATHERED
                           ? std::max(columns_.front(), columns_.back()) + 1
                           : src.position.x + (x1 - 1 - dst.position.x) / repeat + 1;

    // Each visible target row: its source row and the target columns that
    // can change anything, all of them or (knowing the transparent texels)
    // those under the row's first to last visible texel, none for an empty
    // row. Gathered rows are taken whole.
    const int half = repeat - 1;  // columns to texels: a shift
    rows_.resize(y1 - y0);
    NearestStep row(y0 - dst.position.y, src.size.y, dst.size.y);
    for (size_t k = 0; k < rows_.size(); ++k) {
        Row& r = rows_[k];
        r.source = src.position.y + row.index();
        row.next();
        // Scaled up, a source row serves target rows in a run: they share its span.
        if (k > 0 && rows_[k - 1].source == r.source) {
            r = rows_[k - 1];
            continue;
        }
        r.lo = x0;
        r.hi = x1;
        if (!c.coverage) continue;
        int first = 0, end = 0;
        const uint64_t* bits = c.coverage + static_cast<size_t>(r.source) * c.coverage_words;
        if (!set_range(bits, col_lo, col_hi, first, end)) {
            r.hi = x0;
        } else if (shape != Shape::GATHERED) {
            r.lo = std::max(x0, dst.position.x + ((first - src.position.x) << half));
            r.hi = std::min(x1, dst.position.x + ((end - src.position.x) << half));
        }
    }

#if defined(__SSE2__)
    // The source and target of rows a few ahead are asked for now: sheets are
    // large, each copy reads a cell of its own, and target rows lie a pitch
    // apart, beyond what the hardware guesses. (Inlined by force: the
    // compiler drops a call that only asks the memory as doing nothing.)
    auto ask_ahead = [&](int y) __attribute__((always_inline)) {
        const Row& r = rows_[y - y0];
        if (r.lo >= r.hi) return;
        const char* to =
            reinterpret_cast<const char*>(target + static_cast<size_t>(y) * pitch_pixels + r.lo);
        const int to_bytes = std::min((r.hi - r.lo) * 4, ASKED_BYTES);
        for (int b = 0; b < to_bytes; b += 64) _mm_prefetch(to + b, _MM_HINT_T0);
        // A source row serving the row above too is asked for already.
        if (y > y0 && rows_[y - 1 - y0].source == r.source) return;
        const int from_col =
            shape == Shape::GATHERED ? col_lo : src.position.x + ((r.lo - dst.position.x) >> half);
        const int to_col = shape == Shape::GATHERED
                               ? col_hi
                               : src.position.x + ((r.hi - 1 - dst.position.x) >> half) + 1;
        const char* from = reinterpret_cast<const char*>(
            c.pixels + static_cast<size_t>(r.source) * c.pitch + static_cast<size_t>(from_col));
        const int from_bytes = std::min((to_col - from_col) * 4, ASKED_BYTES);
        for (int b = 0; b < from_bytes; b += 64) _mm_prefetch(from + b, _MM_HINT_T0);
    };
    for (int y = y0; y < y0 + ROWS_AHEAD && y < y1; ++y) ask_ahead(y);
#endif
    int last_row = -1;
    // Of a gathered white row (tinted): the columns from its first to past
    // its last texel that changes anything.
    int tinted_lo = 0, tinted_hi = 0;
    for (int y = y0; y < y1; ++y) {
#if defined(__SSE2__)
        if (y + ROWS_AHEAD < y1) ask_ahead(y + ROWS_AHEAD);
#endif
        const Row& s = rows_[y - y0];
        const int sy = s.source;
        if (s.lo >= s.hi) continue;
        const int m = s.hi - s.lo;
        const int skip = s.lo - dst.position.x;  // target columns left of the span
        const uint32_t* line = c.pixels + static_cast<size_t>(sy) * c.pitch;
        uint32_t* out = target + static_cast<size_t>(y) * pitch_pixels + s.lo;
        // The next target row showing the same source row (scaled up) has
        // the same span: untinted, both are drawn in one pass over the texels.
        const bool pair = !tinted && y + 1 < y1 && rows_[y + 1 - y0].source == sy;
        switch (shape) {
            case Shape::STRAIGHT:
                if (tinted) {
                    tint_row<1>(out, line + src.position.x + skip, m, tinted_);
                } else {
                    put_row<1>(add, pair, out, pitch_pixels, line + src.position.x + skip, m, mod);
                }
                break;
            case Shape::DOUBLED: {
                const uint32_t* from = line + src.position.x + skip / 2;
                int left = m;
                // An odd cut on the left leaves the second half of a texel first.
                if (skip % 2) {
                    for (int r = 0; r < (pair ? 2 : 1); ++r) {
                        uint32_t& d = out[r * pitch_pixels];
                        d = add ? add_one(*from, d, mod) : blend_one(*from, d, mod);
                    }
                    ++out;
                    ++from;
                    --left;
                }
                if (tinted) {
                    tint_row<2>(out, from, left, tinted_);
                } else {
                    put_row<2>(add, pair, out, pitch_pixels, from, left, mod);
                }
                break;
            }
            case Shape::GATHERED:
                // Rows repeat when scaling up: the gathered row serves again.
                // A white copy gathers its texels tinted, with the run of
                // them that changes anything.
                if (sy != last_row) {
                    last_row = sy;
                    if (tinted) {
                        tinted_lo = n;
                        tinted_hi = 0;
                        for (int i = 0; i < n; ++i) {
                            row_[i] = tinted_[line[columns_[i]] >> 24];
                            if (row_[i]) {
                                tinted_lo = std::min(tinted_lo, i);
                                tinted_hi = i + 1;
                            }
                        }
                    } else {
                        for (int i = 0; i < n; ++i) row_[i] = line[columns_[i]];
                    }
                }
                if (tinted) {
                    if (tinted_lo < tinted_hi)
                        tinted_row(out + tinted_lo, row_.data() + tinted_lo, tinted_hi - tinted_lo);
                } else {
                    put_row<1>(add, pair, out, pitch_pixels, row_.data(), n, mod);
                }
                break;
        }
        if (pair) {
            ++y;
#if defined(__SSE2__)
            if (y + ROWS_AHEAD < y1) ask_ahead(y + ROWS_AHEAD);
#endif
        }
    }
}

}  // namespace engine
