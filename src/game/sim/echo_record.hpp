#pragma once

#include <cstdint>

#include "engine/core/math_types.hpp"

namespace sim {

// A delayed re-cast of a spell slot.
struct EchoRecord {
    int64_t owner = -1;  // player id
    int64_t slot = 0;
    int64_t tk = 0;         // ticks left
    double mult = 0.0;      // damage factor of the re-cast
    engine::Vector2 point;  // aim point at the cast
    engine::Vector2 face;   // facing at the cast
};

}  // namespace sim
