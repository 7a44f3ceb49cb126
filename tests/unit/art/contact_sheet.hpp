/*
 * Keeps an image in memory, draws other images and flat rectangles onto it, and writes it out as a
 * PNG. The constructor first covers it with one opaque colour. After that, drawing goes through
 * blend, which clips to the sheet and mixes with what is already there, so later calls cover
 * earlier ones.
 */
#pragma once

// A picture made of other pictures, for people to review the generated art.
#include <algorithm>
#include <cstdint>
#include <string>

#include "engine/render/image.hpp"

namespace art_test {

class ContactSheet {
  public:
    ContactSheet(int w, int h, uint32_t rgb) : img_(w, h) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) put(x, y, rgb, 255);
    }

    // Draws `src` (or its region) scaled by a whole factor, blended over the sheet.
    void place(const engine::Image& src, int x, int y, int scale = 1, int sx = 0, int sy = 0,
               int sw = -1, int sh = -1) {
        // A negative size means the rest of the source: a 64 wide image with sx 16 gives 48
        // columns.
        if (sw < 0) sw = src.width() - sx;
        if (sh < 0) sh = src.height() - sy;
        for (int j = 0; j < sh * scale; ++j)
            for (int i = 0; i < sw * scale; ++i) {
                // Whole division repeats each source pixel: at scale 3, i = 3, 4 and 5 all read
                // column sx + 1. Alpha is the low byte, so the shift leaves plain rgb.
                uint32_t p = src.get_rgba(sx + i / scale, sy + j / scale);
                blend(x + i, y + j, p >> 8, int(p & 0xFF));
            }
    }
    // Draws `src` shrunk to a `w` wide box (nearest sampling), keeping its aspect.
    void place_fit(const engine::Image& src, int x, int y, int w) {
        // Rounds down: 100x50 fitted to w 30 is 15 high, but 100x2 gives 0 rows and draws nothing.
        int h = src.height() * w / std::max(1, src.width());
        for (int j = 0; j < h; ++j)
            for (int i = 0; i < w; ++i) {
                uint32_t p = src.get_rgba(i * src.width() / w, j * src.height() / std::max(1, h));
                blend(x + i, y + j, p >> 8, int(p & 0xFF));
            }
    }
    void fill(int x, int y, int w, int h, uint32_t rgb, int a = 255) {
        for (int j = y; j < y + h; ++j)
            for (int i = x; i < x + w; ++i) blend(i, j, rgb, a);
    }
    bool save(const std::string& path) const { return img_.save_png(path); }
    const engine::Image& image() const { return img_; }

  private:
    void put(int x, int y, uint32_t rgb, int a) {
        if (x < 0 || y < 0 || x >= img_.width() || y >= img_.height()) return;
        uint8_t* p = img_.data() + (size_t(y) * size_t(img_.width()) + size_t(x)) * 4;
        p[0] = uint8_t(rgb >> 16);
        p[1] = uint8_t(rgb >> 8);
        p[2] = uint8_t(rgb);
        p[3] = uint8_t(a);
    }
    void blend(int x, int y, uint32_t rgb, int a) {
        if (a <= 0 || x < 0 || y < 0 || x >= img_.width() || y >= img_.height()) return;
        uint8_t* p = img_.data() + (size_t(y) * size_t(img_.width()) + size_t(x)) * 4;
        for (int k = 0; k < 3; ++k) {
            int s = int((rgb >> (16 - 8 * k)) & 0xFF);
            // Alpha 255 gives the source exactly; 200 over 100 at alpha 128 gives 150. The fourth
            // byte is never touched, so the sheet stays opaque.
            p[k] = uint8_t((s * a + p[k] * (255 - a)) / 255);
        }
    }
    engine::Image img_;
};

}  // namespace art_test
