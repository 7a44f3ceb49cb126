#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/large_pages.hpp"
#include "engine/core/math_types.hpp"

struct SDL_Surface;

namespace engine {

// CPU pixels, 8-bit RGBA in byte order r, g, b, a. Images are what textures are
// made from and stay readable after upload (coverage tests, bakes).
class Image {
  public:
    Image() = default;
    Image(int width, int height, Color fill = Color(0, 0, 0, 0));

    // PNG (or any format SDL_image reads) from bytes in memory; nullopt on bad data.
    static std::optional<Image> from_encoded(std::string_view bytes);
    // SVG rasterised at the given size (0 keeps the document's size).
    static std::optional<Image> from_svg(std::string_view bytes, int width, int height);
    // Copies any SDL surface (converted to RGBA).
    static std::optional<Image> from_surface(SDL_Surface* surface);
    // A surface that views these pixels; valid while the image is unchanged.
    SDL_Surface* make_surface_view() const;
    // Writes a PNG file; false with a log line on failure.
    bool save_png(const std::string& path) const;

    int width() const { return width_; }
    int height() const { return height_; }
    bool empty() const { return width_ == 0 || height_ == 0; }
    const uint8_t* data() const { return pixels_.data(); }
    uint8_t* data() { return pixels_.data(); }

    // Outside the image reads transparent black and writes nothing.
    Color get_pixel(int x, int y) const;
    void set_pixel(int x, int y, Color c);
    uint32_t get_rgba(int x, int y) const;

    // Smallest rectangle holding every pixel whose alpha is above zero; empty
    // size when the image (or the region) is fully transparent.
    Rect2i get_used_rect() const;
    Rect2i get_used_rect(Rect2i region) const;

    // Whether `region` lies inside the image and every pixel of it has alpha
    // 255 (an empty region is not).
    bool is_opaque(Rect2i region) const;
    // Whether every pixel that is not fully transparent is white: the image
    // is a mask, one colour with alpha per pixel.
    bool is_white() const;
    // One bit per pixel, set where its alpha is above zero: rows of
    // coverage_words() 64-bit words, pixel x at bit x % 64 of word x / 64.
    std::vector<uint64_t> coverage() const;
    int coverage_words() const { return (width_ + 63) / 64; }

    Image get_region(Rect2i region) const;
    // `source` (in pixels, fractions allowed) resampled to `width` x `height`
    // with bilinear filtering, edges clamped and colours weighted by alpha:
    // a smooth scaled copy made once, drawn afterwards without scaling.
    Image resampled(Rect2 source, int width, int height) const;
    // Sets the alpha of every pixel of `area` (what lies inside the image) to 255.
    void make_opaque(Rect2i area);
    // Sets to 255 the alpha of every pixel the triangle filler covers with the
    // triangles of `corners` (three by three, in pixels).
    void make_opaque_triangles(const std::vector<Vector2>& corners);
    // Copies `src` with its top-left at (x, y), replacing pixels (no blending).
    void blit(const Image& src, int x, int y);
    // White pixels with the original alpha: the base of shadows and outlines.
    Image silhouette() const;
    // Box-blurs the alpha channel inside each cell of a `cell_w` x `cell_h` grid,
    // clamping at cell borders so neighbouring frames of a sheet never bleed in.
    void blur_alpha_cells(int radius, int cell_w, int cell_h);

  private:
    int width_ = 0;
    int height_ = 0;
    // Sheets, map pieces and bakes are read over and over: large ones sit on
    // large pages.
    std::vector<uint8_t, LargePageAllocator<uint8_t>> pixels_;
};

}  // namespace engine
