#pragma once

#include <cstdint>

#include "engine/core/math_types.hpp"

namespace sim {

// A recent corpse that spells may consume.
struct Corpse {
    engine::Vector2 pos;
    double hp_max = 0.0;  // of the dead monster
    int64_t tk = 0;       // last tick at which it can be taken
};

}  // namespace sim
