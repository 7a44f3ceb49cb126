#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/render/draw_types.hpp"

namespace engine {

// Fills untextured triangles into an ARGB8888 surface, pixel for pixel as
// SDL's software renderer fills geometry (which goes through a temporary
// surface per triangle, many times slower):
// - corners truncated to whole pixels; a pixel is covered when its centre
//   lies inside, or on a left edge; flat triangles cover nothing;
// - each channel is the corners' colours weighted by the centre's distances
//   to the opposite edges, divided by twice the area, rounded down;
// - for ALPHA, with a the pixel's alpha: nothing at 0, the colour itself at
//   255, else d = (c * a >> 8) + (d * (255 - a) >> 8), where the alpha
//   channel takes 255 for c; for ADD d = min(255, d + c * a / 255) on the
//   colour channels, the alpha kept.
// Unlike SDL's, the sums never overflow: triangles thousands of pixels
// across still cover what they cover.
class TriangleFiller {
  public:
    struct Corner {
        float x = 0, y = 0;
        uint8_t rgba[4] = {255, 255, 255, 255};
    };

    // Corners three by three; `clip` limits what is written (inside the
    // target). False (nothing drawn) when a corner lies too far out.
    bool fill(uint32_t* target, int pitch_pixels, Rect2i clip, const Corner* corners, int count,
              BlendMode blend);

  private:
    std::vector<uint32_t> row_;  // a shaded row's colours, in the target's byte order
};

}  // namespace engine
