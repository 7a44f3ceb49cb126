#pragma once

#include <cstdint>
#include <string_view>

#include "paint/canvas.hpp"

namespace tools::paint {

// Trees and stones shared by the tileset, the world map and the pictures.

// A canopy of lit leaf clumps about (cx, cy): one big clump, `clumps` smaller
// ones over it, glints and gaps.
void canopy(Canvas& c, double cx, double cy, double r, uint32_t leaves, uint32_t seed, int clumps);
// A trunk from row `top` to `bottom`, 2 * half wide, lit on its left, roots at its foot.
void trunk(Canvas& c, double cx, int top, int bottom, int half);
// A boulder filling the box (x0, y0)-(x1, y1): a lit top-left face, a shaded right
// face and a dark foot, with moss on top.
void boulder(Canvas& c, double x0, double y0, double x1, double y1, uint32_t stone);

// Water in three blues for one frame at `phase` (0..1 over the loop): the pattern
// drifts one cell width over the loop and repeats every 32 pixels, so both the
// cells and the loop are seamless; `seed` varies the waves.
void water(Canvas& c, double phase, uint32_t seed);

// Whether `edge` names a shore: n e s w (land on that side), cnw cne csw cse (land
// on that diagonal only), dnw dne dsw dse (land on both named sides).
bool shore_edge(std::string_view edge);
// The shore drawn over a 32 px water cell whose land lies on the named sides: a
// strip of land (grass when `grass`, else only the beach), sand and foam.  The
// strip wobbles with a period of one cell, so the shores of a row join.
void shore(Canvas& c, std::string_view edge, bool grass);

}  // namespace tools::paint
