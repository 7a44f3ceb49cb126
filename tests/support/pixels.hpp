#pragma once

#include <cstdint>
#include <cstdlib>

#include "engine/core/math_types.hpp"
#include "engine/render/image.hpp"

namespace support {

// Channel `i` (0 red, 1 green, 2 blue, 3 alpha) of a read-back pixel.
inline int channel(uint32_t rgba, int i) {
    return int((rgba >> (24 - 8 * i)) & 0xFF);
}
// Red + green + blue of a pixel.
inline int luma(const engine::Image& img, int x, int y) {
    const uint32_t v = img.get_rgba(x, y);
    return channel(v, 0) + channel(v, 1) + channel(v, 2);
}
// Within 3 of a colour on every channel; false outside the picture.
inline bool is(const engine::Image& img, int x, int y, engine::Color c) {
    if (x < 0 || y < 0 || x >= img.width() || y >= img.height()) return false;
    const uint32_t v = img.get_rgba(x, y);
    const float want[3] = {c.r, c.g, c.b};
    for (int i = 0; i < 3; ++i)
        if (std::abs(channel(v, i) - int(want[i] * 255.0f + 0.5f)) > 3) return false;
    return true;
}

}  // namespace support
