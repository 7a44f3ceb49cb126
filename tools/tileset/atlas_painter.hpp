#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tileset/image.hpp"

namespace tools::tileset {

// Procedural pixel art for the atlas pages: each pattern paints one frame of a
// sprite of w x h cells (32 pixels each) into a page. Patterns are pure functions
// of their arguments, so the pages come out the same on every build.
class AtlasPainter {
  public:
    static constexpr int CELL = 32;

    static const std::vector<std::string>& patterns();
    static bool known(std::string_view arte);
    // Paints frame `frame` of `frames` of `arte` with its top-left pixel at (px, py);
    // animations loop, so the frame after the last is the first again.
    static void paint(std::string_view arte, int w, int h, int frame, int frames, Image& page,
                      int px, int py);
};

}  // namespace tools::tileset
