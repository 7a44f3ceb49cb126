#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "engine/core/math_types.hpp"

namespace sim {

// The map's boss and its respawn state.
struct BossSpawn {
    std::string type;  // boss slug
    engine::Vector2 pos;
    int64_t pend = -1;                // tick at which the boss is due back, -1 = none
    std::optional<double> respawn_s;  // only when the map gives one (clamped)
};

}  // namespace sim
