#pragma once

#include <string>

#include "engine/core/variant.hpp"

namespace autoload {

// The web API's player object: "id", "username", "level", "xp", "xpToNext",
// "gold", "gems", and any other keys as they came.
using PlayerRecord = engine::Dictionary;

// A copy of `p` with the counters made whole numbers (cut toward zero) when
// they are numbers.
PlayerRecord player_record_de(const engine::Dictionary& p);
// The player of the developer sign-in.
PlayerRecord player_record_dev(const std::string& nome);

}  // namespace autoload
