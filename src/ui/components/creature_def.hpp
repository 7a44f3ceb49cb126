#pragma once

#include <map>
#include <string>
#include <string_view>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"

namespace ui {

// One creature sheet of data/creatures.json: frames of fw by fh, rows 0 to 3
// standing (south, north, east, west), rows 4 to 7 walking, column c frame c.
// The table is the one every reader shares (the screens' creature sprites and
// the match view's actors): read once, on first use; a missing or unreadable
// file leaves it empty.
struct CreatureDef {
    static constexpr const char* PATH = "data/creatures.json";

    int fw = 64, fh = 64;
    int idle = 1;  // standing frames
    int walk = 1;  // walking frames
    // The point of a frame that stands on the creature's position; without
    // "ax" or "ay" the middle of the frame's bottom edge.
    int ax = 32, ay = 64;
    // The visible drawing within a frame [x, top, w, h]; without a box of four
    // numbers, all zero (the drawing is taken to start at the frame's top).
    engine::Rect2i used;
    std::string name;

    // Sizes and frame counts below 1 take the defaults; the anchor's defaults
    // follow the frame size.
    static CreatureDef from(const engine::Dictionary& d);

    // The sheet record of `type`, or null when the table lacks it.
    static const CreatureDef* find(std::string_view type);
    static const std::map<std::string, CreatureDef, std::less<>>& table();
    // Forgets the table (the game data changed).
    static void reset();
};

}  // namespace ui
