#pragma once

#include <cstdint>

#include "engine/core/math_types.hpp"

namespace sim {

// A flying monster projectile.
struct MonsterProjectile {
    int64_t id = 0;
    int64_t owner = -1;  // shooter id
    double atk = 0.0;    // the shooter's attack value at launch
    engine::Vector2 pos;
    engine::Vector2 vel;  // tiles per second
    int64_t ttl = 0;      // ticks left
    double r = 0.0;       // radius in tiles
};

}  // namespace sim
