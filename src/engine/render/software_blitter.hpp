#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/render/draw_types.hpp"

namespace engine {

// Copies an upright rectangle of RGBA pixels onto an ARGB8888 surface with
// alpha blending, colour modulation, nearest scaling and horizontal mirroring.
// SDL's own software blitters go pixel by pixel with a branch on each alpha
// (and far slower when scaling or modulating); this one blends four pixels at
// a time. The blend is SDL's: the source is premultiplied, then
// d = s + d * (255 - sa) / 255 on every channel, alpha included.
class SoftwareBlitter {
  public:
    struct Copy {
        const uint8_t* pixels = nullptr;  // RGBA bytes
        int stride = 0;                   // bytes per source row
        Rect2i source;                    // in source pixels, inside the picture
        Rect2i dest;                      // in target pixels, any size, may stick out
        bool flip_h = false;
        uint8_t modulate[4] = {255, 255, 255, 255};  // r, g, b, a
    };

    // `clip` limits what is written (already inside the target).
    void draw(uint32_t* target, int pitch_pixels, Rect2i clip, const Copy& copy);

    // Fills `dest` with one RGBA colour the way SDL's rectangle fills blend it:
    // the colour premultiplied by its alpha (rounded down), then for ALPHA
    // d = c + d * (255 - a) / 255 on every channel, alpha included, and for ADD
    // d = min(255, d + c) on the colour channels, the alpha kept.
    static void fill(uint32_t* target, int pitch_pixels, Rect2i clip, Rect2i dest,
                     const uint8_t rgba[4], BlendMode blend);

  private:
    std::vector<int> columns_;   // source column of each visible target column
    std::vector<uint32_t> row_;  // the source row, gathered and in the target's byte order
};

}  // namespace engine
