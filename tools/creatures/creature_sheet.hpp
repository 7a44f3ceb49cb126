#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tileset/image.hpp"

namespace tools::creatures {

// Placeholder creature sheets: one PNG per creature type of a readable table, so
// that a type placed in a map's monster file is known to the map reader until the
// real art replaces it. The table holds one creature a line, "<type> <rrggbb>";
// "#" starts a comment. A sheet has one frame column and eight rows (standing,
// then walking, each facing south, north, east, west), FRAME pixels square.
class CreatureSheet {
  public:
    static constexpr int FRAME = 64;
    static constexpr int ROWS = 8;

    struct Output {
        bool ok = false;
        std::string error;
        // (path inside the game data folder, PNG bytes)
        std::vector<std::pair<std::string, std::string>> files;
    };

    static Output build(std::string_view table);
    // The sheet of one creature drawn in `rgb`: a body facing the row's way.
    static tileset::Image paint(uint32_t rgb);
};

}  // namespace tools::creatures
