#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace tools::outfits {

// Outfit and mount sheets, their recolour masks and data/outfits.json, from a
// readable table (content/outfits.txt). Lines:
//   mount <id> frame=WxH walk=N  beast keys...
//   outfit <id> <m|f> frame=WxH walk=N [layers=3 addon1=k,k addon2=k,k]
//          [mounted=<mount id>]  figure keys...
// A mount must come before the outfits that ride it. Figure keys whose colour is
// "@head", "@body", "@legs" or "@feet" are recoloured parts (see
// sprites/README.md for the mask convention).
//
// Outfit sheet: column 0 standing, 1..wf walking, each w wide; row layer*4 +
// facing (south, north, east, west), h high, layer 0 the body and layers 1 and 2
// the add-ons, each holding only the pixels its add-on changes. A mounted pose
// follows at y = 4*L*h in the same order, in frames of the mount's size, so that
// the rider sits in the saddle when both anchors meet. Mount sheet: column 0
// standing, 1..wf walking; row = facing.
//
// Anchors: the view draws a frame at (-ax, -ay - 16) from the actor's position,
// so ay is put 16 pixels above the soles (the hooves for a mount): the feet then
// stand on the position.
class OutfitSheets {
  public:
    static constexpr int HALF_TILE = 16;

    struct Output {
        bool ok = false;
        std::string error;
        // (path inside the game data folder, bytes)
        std::vector<std::pair<std::string, std::string>> files;
    };

    static Output build(std::string_view table);
};

}  // namespace tools::outfits
