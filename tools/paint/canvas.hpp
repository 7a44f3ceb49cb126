#pragma once

#include <cstdint>
#include <vector>

#include "tileset/image.hpp"

namespace tools::paint {

using tileset::Image;

// The shared colours of the interface kit, so every sheet belongs to one world.
namespace paleta {
constexpr uint32_t CONTORNO = 0x120d08;
constexpr uint32_t PEDRA_ESCURA = 0x2a2623;
constexpr uint32_t PEDRA = 0x3b3631;
constexpr uint32_t PEDRA_CLARA = 0x57504a;
constexpr uint32_t MADEIRA_ESCURA = 0x3a2414;
constexpr uint32_t MADEIRA = 0x5c3a20;
constexpr uint32_t METAL_VELHO = 0x6b6a66;
constexpr uint32_t FERRO = 0x8d8a83;
constexpr uint32_t OURO = 0xc9a14a;
constexpr uint32_t OURO_BRILHO = 0xf0d488;
constexpr uint32_t OURO_ESCURO = 0x7a5a1e;
constexpr uint32_t PERGAMINHO = 0xe8d6ae;
constexpr uint32_t SANGUE = 0x9b2a22;
constexpr uint32_t HP = 0xc0392b;
constexpr uint32_t MANA = 0x2e6fd1;
constexpr uint32_t XP = 0x3fae4a;
constexpr uint32_t TALENTO = 0xe0a020;
constexpr uint32_t TEXTO = 0xf2e6c8;
constexpr uint32_t ESMERALDA = 0x3f8a3a;
}  // namespace paleta

// Each channel moved by `delta` (negative darkens), clamped.
uint32_t shade(uint32_t rgb, int delta);
// `a` moved toward `b` by t in 0..1.
uint32_t mix(uint32_t a, uint32_t b, double t);
// A well-mixed hash of a cell and a seed: the only source of "randomness" of the
// generators, so the same inputs always paint the same pixels.
uint32_t hash(int x, int y, uint32_t seed);
// hash() as a fraction in [0, 1).
double hash01(int x, int y, uint32_t seed);
// Smooth value noise in [0, 1): the hash at the corners of `cell`-sized blocks,
// interpolated; `wrap` > 0 makes it repeat every `wrap` pixels.
double value_noise(double x, double y, int cell, uint32_t seed, int wrap = 0);

// `src` with every pixel made a k x k block.
Image upscale(const Image& src, int k);

struct Pt {
    double x = 0, y = 0;
};

// Pixel-art drawing into one rectangle of an image; coordinates are local to it
// and anything outside the rectangle is left alone. Drawing blends over what is
// there ("over"); `put` replaces.
class Canvas {
  public:
    Canvas(Image& img, int ox, int oy, int w, int h) : img_(img), ox_(ox), oy_(oy), w_(w), h_(h) {}
    explicit Canvas(Image& img) : Canvas(img, 0, 0, img.width, img.height) {}

    int w() const { return w_; }
    int h() const { return h_; }
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < w_ && y < h_; }

    void put(int x, int y, uint32_t rgb, int a = 255);
    void px(int x, int y, uint32_t rgb, int a = 255);
    uint32_t rgb_at(int x, int y) const;
    int alpha_at(int x, int y) const;

    void rect(int x0, int y0, int x1, int y1, uint32_t rgb, int a = 255);
    void disc(double cx, double cy, double r, uint32_t rgb, int a = 255);
    void ellipse(double cx, double cy, double rx, double ry, uint32_t rgb, int a = 255);
    // Even-odd scanline fill of a closed polygon.
    void poly(const std::vector<Pt>& pts, uint32_t rgb, int a = 255);
    void line(double x0, double y0, double x1, double y1, double width, uint32_t rgb, int a = 255);
    // A disc lit from the top left in three shades of `rgb`, with a highlight.
    void ball(double cx, double cy, double r, uint32_t rgb, int a = 255);
    // An ellipse lit from the top left in three shades.
    void lit_ellipse(double cx, double cy, double rx, double ry, uint32_t rgb, int a = 255);
    // A soft round glow: alpha falls from `a` at the centre to 0 at r.
    void glow(double cx, double cy, double r, uint32_t rgb, int a = 255);
    // Three shades of `base` in small clusters, chosen by value noise.
    void speckle(uint32_t base, int step, int cell, uint32_t seed, int wrap);
    // A one-pixel outline of `rgb` around every opaque pixel (alpha above 96).
    void outline(uint32_t rgb = paleta::CONTORNO);

  private:
    Image& img_;
    int ox_, oy_, w_, h_;
};

}  // namespace tools::paint
