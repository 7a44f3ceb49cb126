#pragma once

#include <string>
#include <string_view>

#include "tileset/image.hpp"

namespace tools::avatars {

// The 110 player portraits in one atlas of 11 x 10 cells of 112 pixels, avatar i
// at column i mod 11, row i div 11. Each portrait is painted at half size and
// doubled, so its pixels match the sprites'. The traits (race, skin, hair and its
// style, eyes, beard, headwear, clothes, backdrop, marks) come from the tables
// of a readable file (content/avatares.txt): one table a line, "<name> values...";
// each portrait takes one value of each table, chosen by its number.
class AvatarAtlas {
  public:
    static constexpr int COLS = 11, ROWS = 10, CELL = 112, COUNT = 110;
    static constexpr int SCALE = 2;

    struct Output {
        bool ok = false;
        std::string error;
        tileset::Image atlas;
    };

    static Output build(std::string_view tables);
};

}  // namespace tools::avatars
