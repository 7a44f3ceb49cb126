#pragma once

#include "engine/core/variant.hpp"

namespace world {

// The map as the simulation reads it: "cols", "rows", "solid" (a byte per cell),
// "spawns" [{type, x, y, qty, radius, respawn_s?, pts?}], "player_start" (Vector2),
// "boss" {type, x, y, respawn_s?} or null, and the optional masks "pz" and
// "mon_veto", with the map source's drawing and link keys passed along. Positions
// are in tiles; a whole cell is given as its centre.
using SimMap = engine::Dictionary;

}  // namespace world
