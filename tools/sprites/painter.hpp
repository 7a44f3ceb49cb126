#pragma once

#include <cstdint>
#include <initializer_list>

#include "tileset/image.hpp"

namespace tools::sprites {

// The parts an outfit's mask marks, each by one pure colour (see README.md).
enum class Part { NONE = -1, HEAD, BODY, LEGS, FEET };

// Yellow head, red body, green legs, blue feet; 0 for NONE.
uint32_t mask_colour(Part p);

// `pct` percent of the way from a to b, channel by channel.
uint32_t mix(uint32_t a, uint32_t b, int pct);

// One material in the shades the light from the top left gives it, plus the
// darker line that rims each shape, and the mask part it belongs to.
struct Material {
    uint32_t light = 0, mid = 0, dark = 0, rim = 0;
    Part part = Part::NONE;

    // Shades of a base colour: lit toward a warm white, shaded toward a cool dark.
    static Material of(uint32_t rgb);
    // The greys of a recoloured part of an outfit template (the recolouring
    // multiplies them by the part's colour).
    static Material tmpl(Part p);
};

struct Pt {
    double x, y;
};

// Draws lit, rimmed shapes into one frame cell of an image and, when given, the
// same pixels' parts into a mask of the same size. Coordinates are relative to
// the cell; with `mirror` they run right to left, but the light still comes
// from the top left of the picture.
class Painter {
  public:
    Painter(tileset::Image& img, tileset::Image* mask) : img_(img), mask_(mask) {}

    void cell(int x, int y, int w, int h, bool mirror = false);
    // Draws pixels only where `keep` (an image of the cell's size) is clear, or
    // everywhere when null: what a nearer thing hides is left out.
    void hide_under(const tileset::Image* keep) { hide_ = keep; }

    void ellipse(double cx, double cy, double rx, double ry, const Material& m, bool rim = true);
    // A rounded stroke of radius r from (x0, y0) to (x1, y1): limbs, handles, horns.
    void limb(double x0, double y0, double x1, double y1, double r, const Material& m,
              bool rim = true);
    void poly(std::initializer_list<Pt> pts, const Material& m, bool rim = true);
    void dot(int x, int y, uint32_t rgb, Part part = Part::NONE);
    // Darkest line around everything drawn in the cell so far.
    void outline(uint32_t rgb);

  private:
    template <class Inside, class Light>
    void fill(double x0, double y0, double x1, double y1, Inside inside, Light light,
              const Material& m, bool rim);
    void put(int x, int y, uint32_t rgb, Part part);

    tileset::Image& img_;
    tileset::Image* mask_;
    const tileset::Image* hide_ = nullptr;
    int cx_ = 0, cy_ = 0, cw_ = 0, ch_ = 0;
    bool mirror_ = false;
};

}  // namespace tools::sprites
