#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/render/draw_types.hpp"

namespace engine {

// Copies an upright rectangle of ARGB pixels onto an ARGB8888 surface with
// alpha blending or adding, colour modulation, nearest scaling and horizontal
// mirroring. SDL's own software blitters go pixel by pixel with a branch on
// each alpha (and far slower when scaling or modulating); this one works on
// four pixels at a time. The rules are SDL's: the source modulated, then
// premultiplied (each step rounded down), then for ALPHA
// d = s + d * (255 - sa) / 255 on every channel, alpha included, and for ADD
// d = min(255, d + s) on the colour channels, the alpha kept.
class SoftwareBlitter {
  public:
    struct Copy {
        const uint32_t* pixels = nullptr;  // ARGB words (Texture::argb)
        int pitch = 0;                     // words per source row
        Rect2i source;                     // in source pixels, inside the picture
        Rect2i dest;                       // in target pixels, any size, may stick out
        bool flip_h = false;
        uint8_t modulate[4] = {255, 255, 255, 255};  // r, g, b, a
        BlendMode blend = BlendMode::ALPHA;
        // Which source pixels are not transparent (Image::coverage), or null:
        // the parts of rows that would draw nothing are skipped.
        const uint64_t* coverage = nullptr;
        int coverage_words = 0;  // words per source row
        // Every texel that is not transparent is white (Image::is_white): a
        // tinted ALPHA copy is then one colour under per-texel alpha, which
        // takes a cheaper, equal blend.
        bool white = false;
    };

    // `clip` limits what is written (already inside the target).
    void draw(uint32_t* target, int pitch_pixels, Rect2i clip, const Copy& copy);

    // Fills `dest` with one RGBA colour the way SDL's rectangle fills blend it:
    // the colour premultiplied by its alpha (rounded down), then for ALPHA
    // d = c + d * (255 - a) / 255 on every channel, alpha included, and for ADD
    // d = min(255, d + c) on the colour channels, the alpha kept.
    static void fill(uint32_t* target, int pitch_pixels, Rect2i clip, Rect2i dest,
                     const uint8_t rgba[4], BlendMode blend);

    // How a translucent row weighs what lies under it: d * inv / 255 (SDL's
    // rectangle fills) or d * inv >> 8 (its triangles).
    enum class Under { DIV255, SHIFT8 };
    // One row of a flat translucent fill: d = c + under(d * inv) on every
    // channel of `n` pixels, alpha included; `c` holds each channel already
    // weighted by the alpha, in the target's byte order, `inv` is 255 minus
    // the alpha.
    static void translucent_row(uint32_t* dst, int n, uint32_t c, uint32_t inv, Under under);

    // `n` pixels set to `v`, four at a time (the compiler leaves a plain
    // fill one word at a time).
    static void set_row(uint32_t* dst, int n, uint32_t v);

    // One row of an ADD fill: d = min(255, d + c) on the colour channels of
    // `n` pixels, the alpha kept; `rgb` is the colour already weighted by its
    // alpha, in the target's byte order.
    static void add_row(uint32_t* dst, int n, uint32_t rgb);

    // A corner of an untextured triangle: position and RGBA colour.
    struct Corner {
        float x = 0, y = 0;
        uint8_t rgba[4] = {255, 255, 255, 255};
    };

    // Fills triangles (corners three by three) as SDL's software renderer
    // fills untextured geometry, pixel for pixel:
    // - corners truncated to whole pixels, pixels covered where their centre
    //   lies inside or on a left edge; flat triangles cover nothing;
    // - each channel the corners' colours weighted by the centre's edge
    //   distances, divided by twice the area, rounded down;
    // - for ALPHA, with a the pixel's alpha: nothing at 0, the colour itself
    //   at 255, else d = (c * a >> 8) + (d * (255 - a) >> 8), where the alpha
    //   channel takes 255 for c; for ADD d = min(255, d + c * a / 255) on the
    //   colour channels, the alpha kept.
    // False (nothing drawn) when a corner lies too far out to be taken.
    static bool fill_triangles(uint32_t* target, int pitch_pixels, Rect2i clip,
                               const Corner* corners, int count, BlendMode blend);

  private:
    struct Row {
        int source = 0;      // source row
        int lo = 0, hi = 0;  // target columns worth drawing
    };
    std::vector<Row> rows_;      // each visible target row of a copy
    std::vector<int> columns_;   // source column of each visible target column
    std::vector<uint32_t> row_;  // the source row, gathered
    // What a white texel of each alpha becomes under the last tint of a
    // white copy: its premultiplied ARGB word.
    uint32_t tinted_[256] = {};
    uint32_t tint_ = 0;  // that tint (RGBA, red in the low byte); 0 before any
};

}  // namespace engine
