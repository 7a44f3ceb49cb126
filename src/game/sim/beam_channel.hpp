#pragma once

#include <cstdint>

#include "game/sim/spell_rec.hpp"

namespace sim {

// A channelled beam held by its caster.
struct BeamChannel {
    int64_t owner = -1;  // casting entity id
    SpellRec d;          // the resolved spell, shared
};

}  // namespace sim
