#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"

namespace sim {

// One monster spawn of the map. Nothing is created until a player first comes
// near it; dead members come back at the ticks in `pend`.
struct SpawnGroup {
    std::string type;  // monster slug
    engine::Vector2 pos;
    int64_t qty = 0;
    double radius = 0.0;
    bool spawned = false;
    std::vector<int64_t> pend;        // ticks at which dead members are due, in order of death
    std::optional<double> respawn_s;  // only when the map gives one (clamped)
    std::optional<std::vector<engine::Vector2>> pts;  // fixed member positions, when given
};

}  // namespace sim
