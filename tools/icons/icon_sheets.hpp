#pragma once

#include <string>
#include <string_view>

#include "io/tool_output.hpp"
#include "tileset/image.hpp"

namespace tools::icons {

// The interface's picture icons, made from one readable table, one icon a line:
//   <kind> <file under assets/> <glyph> <colour> [<second colour>]
// kinds: item (32 px: item and coin icons), arvore (64 px: talent-tree icons),
//        habilidade (64 px on a framed tile: skill icons), emblema (128 px on a
//        round crest: class emblems);
//   logo <file under assets/> <WORD>   the game's name in block letters.
// Every glyph is drawn at 32 px, outlined and scaled up whole, so all icons share
// one pixel size.
class IconSheets {
  public:
    using Output = io::ToolOutput;

    static Output build(std::string_view table);
    // The 32 px drawing of a glyph with its outline (empty for an unknown glyph).
    static tileset::Image glyph(std::string_view name, uint32_t main, uint32_t second);
};

}  // namespace tools::icons
