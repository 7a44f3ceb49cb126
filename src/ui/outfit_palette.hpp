#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math_types.hpp"

namespace ui {

// The 133 outfit colours (head, body, legs and feet of a look pick from them):
// seven rows of nineteen, a grey in the first column and HSV hues in the
// others, computed with exact fractions so that no channel is off by one, with
// the nine entries the palette sets by hand.
class OutfitPalette {
  public:
    static constexpr int COUNT = 133;

    // Each entry 0xRRGGBB.
    static const std::array<uint32_t, COUNT> PAL;

    // The entry of `index` clamped to 0..132, opaque.
    static engine::Color palette_color(int index);
};

}  // namespace ui
