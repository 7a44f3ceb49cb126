#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "paint/canvas.hpp"

namespace tools::icons {

// The small pixel drawings every icon is made of (items, talents, skills, class
// emblems): each draws on a 32 x 32 canvas in a main colour and a second one,
// lit from the top left; the caller outlines and scales the result.
class Glyphs {
  public:
    static const std::vector<std::string>& names();
    static bool known(std::string_view name);
    static void draw(std::string_view name, paint::Canvas& c, uint32_t main, uint32_t second);
};

}  // namespace tools::icons
