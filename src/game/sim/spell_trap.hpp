#pragma once

#include <cstdint>

#include "engine/core/math_types.hpp"
#include "game/sim/spell_rec.hpp"

namespace sim {

// A trap laid on the ground.
struct SpellTrap {
    int64_t owner = -1;  // laying entity id
    engine::Vector2 pos;
    SpellRec d;  // the resolved spell, shared
    double radius = 1.5;
    int64_t arm = 0;   // ticks until armed
    int64_t life = 1;  // ticks until it expires
};

}  // namespace sim
