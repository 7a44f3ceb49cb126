#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "sprites/spec_line.hpp"
#include "tileset/image.hpp"

namespace tools::creatures {

// Creature sheets and their catalogue, from a readable table (one creature a
// line, see content/criaturas.txt): "<type> humanoid|beast" and keys. `name`,
// `frame` (WxH), `idle` and `walk` (frame counts) belong to the sheet; the rest
// describe the body (sprites::Figure or sprites::Beast).
//
// A sheet has eight rows: standing facing south, north, east, west, then
// walking in the same order; column c is frame c. data/creatures.json records
// each sheet's frame size and counts, the anchor (the middle of the soles in
// the first standing frame) and the box that every frame's drawing fits in,
// both measured on the drawn pixels.
//
// A creature marked `corpse` also gets its fallen body,
// assets/creatures/corpses/<type>.png: the first frame facing east, cut to its
// drawing, laid down (a humanoid on its back, head to the left; a beast
// belly up) and dulled.
class CreatureSheet {
  public:
    static constexpr int ROWS = 8;
    static constexpr const char* CORPSES = "assets/creatures/corpses/";

    // The fallen body from a standing frame (`beast`: turned belly up, else
    // laid on its back), cut to its drawn pixels.
    static tileset::Image corpse_of(const tileset::Image& sheet, int x, int y, int w, int h,
                                    bool beast);

    struct Sheet {
        std::string type, name;
        int fw = 64, fh = 64, idle = 1, walk = 1;
        tileset::Image image;
        sprites::Box used;
        int ax = 0, ay = 0;
        tileset::Image corpse;  // empty unless asked for
    };
    struct Output {
        bool ok = false;
        std::string error;
        std::vector<Sheet> sheets;
        // (path inside the game data folder, bytes): the PNGs and creatures.json
        std::vector<std::pair<std::string, std::string>> files;
    };

    static Output build(std::string_view table);
};

}  // namespace tools::creatures
