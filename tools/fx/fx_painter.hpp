#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "paint/canvas.hpp"

namespace tools::fx {

// The drawings of the effect and missile sheets.  An effect drawing paints one
// frame at time t (0 at the first frame, 1 at the last); a missile drawing paints
// one direction cell, its shape pointing along the unit vector (dx, dy) on screen.
class FxPainter {
  public:
    static const std::vector<std::string>& effects();
    static const std::vector<std::string>& missiles();
    static bool is_effect(std::string_view desenho);
    static bool is_missile(std::string_view desenho);

    static void effect(std::string_view desenho, double t, paint::Canvas& c);
    static void missile(std::string_view desenho, double dx, double dy, paint::Canvas& c);
};

}  // namespace tools::fx
