#pragma once

#include <cstdint>

#include "engine/core/math_types.hpp"
#include "game/sim/spell_rec.hpp"

namespace sim {

// A channelled beam held by its caster.
struct BeamChannel {
    int64_t owner = -1;  // casting entity id
    SpellRec d;          // the resolved spell, shared
    int64_t slot = 0;
    engine::Vector2 dir;  // the caster's facing at cast, fixed
    int64_t left = 1;     // pulses left
    int64_t every = 1;    // ticks between pulses
    int64_t next = 1;     // ticks to the next pulse
};

}  // namespace sim
