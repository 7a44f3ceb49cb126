#pragma once

#include <cstdint>

#include "engine/core/variant.hpp"
#include "game/sim/spell_rec.hpp"

namespace sim {

// A pulsing ground zone: what the caller gives (kind, pos, radius, pulses,
// every, delay, mult, slow, follow, fx) and, for a spell zone, the resolved
// record itself (shared, not copied), plus the counters the world keeps.
struct ZoneSpec {
    engine::Dictionary spec;
    SpellRec def;
    int64_t owner = -1;  // entity id
    int64_t next = 1;    // ticks to the next pulse
    int64_t left = 1;    // pulses left
    int64_t i = 0;       // pulses done
};

}  // namespace sim
