#pragma once

#include <string>
#include <string_view>

#include "io/tool_output.hpp"

namespace tools::fx {

// The effect table and its sheets, made from one readable table:
//   e <id> <drawing> <w>x<h> <frames> <ms per frame>   an effect, frames in one row
//   m <id> <drawing> <w>x<h>                           a missile, a 3 x 3 grid of
//                                                      direction cells
// It writes data/fx.json ({"e": {id: {dur, w, h, fr}}, "m": {id: {dur, w, h}}}),
// assets/fx/effects/<id>.png and assets/fx/missiles/<id>.png.
class FxSheets {
  public:
    struct Entry {
        bool missile = false;
        int id = 0;
        std::string desenho;
        int w = 32, h = 32;
        int frames = 1;
        int ms = 100;
    };
    using Output = io::ToolOutput;

    // The direction of each cell of a missile sheet (index row * 3 + column:
    // columns west, centre, east; rows north, centre, south), as a unit vector on
    // screen; the centre cell has none.
    static bool cell_direction(int cell, double& dx, double& dy);

    static Output build(std::string_view table);
};

}  // namespace tools::fx
