/*
 * Stores pixels as width * height * 4 bytes in one vector; writes outside the image are dropped
 * and alpha reads there give 0.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace tools::tileset {

// An RGBA image, 8 bits a channel, row by row from the top.
struct Image {
    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;

    Image() = default;
    Image(int w, int h) : width(w), height(h), rgba(size_t(w) * size_t(h) * 4, 0) {}

    void set(int x, int y, uint32_t rgb, uint8_t a = 255) {
        if (x < 0 || y < 0 || x >= width || y >= height) return;
        // Pixel (2, 1) of an image 10 wide starts at byte (1 * 10 + 2) * 4 = 48.
        uint8_t* p = &rgba[(size_t(y) * size_t(width) + size_t(x)) * 4];
        p[0] = uint8_t(rgb >> 16);
        p[1] = uint8_t(rgb >> 8);
        p[2] = uint8_t(rgb);
        p[3] = a;
    }
    uint8_t alpha(int x, int y) const {
        if (x < 0 || y < 0 || x >= width || y >= height) return 0;
        return rgba[(size_t(y) * size_t(width) + size_t(x)) * 4 + 3];
    }
};

}  // namespace tools::tileset
