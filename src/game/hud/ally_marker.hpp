#pragma once

#include <string>

#include "engine/core/math_types.hpp"

namespace hud {

// A party member as the maps mark it: where it stands (tiles) and its name.
struct AllyMarker {
    engine::Vector2 pos;
    std::string nome;
};

}  // namespace hud
