#pragma once

#include "engine/core/variant.hpp"

namespace world {

// The look of one character: "o" outfit id, "s" sex (0 male, else female), "c" four
// palette indices [head, body, legs, feet], "a" add-on bits (0..3), "m" mount id ("" for
// none), "r" riding (1 or 0). Kept per class in the account, sent to the game server
// and received in entity records, so it stays a dictionary.
using LookRecord = engine::Dictionary;

}  // namespace world
