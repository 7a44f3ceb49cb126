#pragma once

#include <string>
#include <string_view>

#include "io/tool_output.hpp"
#include "tileset/image.hpp"

namespace tools::world {

// The pictures outside the match: the lobby island's tiles, the world map's floors
// and decor, and the prologue's shots, from one readable table, one file a line:
//   agua <file> <frames> <variant>    a water tile, its frames side by side (32 px)
//   grama <file> <variant>            a grass tile (32 px)
//   borda <file> <edge>               a shore drawn over water: n e s w, outer corners
//                                     cnw cne csw cse, inner corners dnw dne dsw dse
//   piso <file> <floor>               a world-map floor cell (64 px, seamless):
//                                     swamp swamp2 grass grass2 mud dirt
//   arvore <file> <variant>           a world-map tree
//   rocha <file> <variant>            a world-map rock
//   cena <file> <shot>                a prologue shot (640 x 360): cidade ceu impacto
//                                     cratera herois rei
// Files are under assets/.
class WorldArt {
  public:
    using Output = io::ToolOutput;

    static Output build(std::string_view table);

    static tileset::Image water(int frames, int variant);
    static tileset::Image grass(int variant);
    // Empty for an unknown edge name.
    static tileset::Image shore(std::string_view edge);
    static tileset::Image floor(std::string_view kind);
    static tileset::Image tree(int variant);
    static tileset::Image rock(int variant);
    // Empty for an unknown shot.
    static tileset::Image shot(std::string_view id);
};

}  // namespace tools::world
