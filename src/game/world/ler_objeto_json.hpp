#pragma once

#include <string>

#include "engine/core/variant.hpp"

namespace world {

// The JSON object of a game-data file, read through the world's data source; a
// missing or unreadable file, or one that does not hold an object, gives {} (the
// last two with a warning in the log).
engine::Dictionary ler_objeto_json(const std::string& rel);

}  // namespace world
