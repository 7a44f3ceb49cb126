#pragma once

#include <cstdint>

#include "engine/core/math_types.hpp"
#include "game/sim/spell_rec.hpp"

namespace sim {

// A player's spell projectile in flight. Hosts read `id` and `pos`.
struct SpellProjectile {
    int64_t id = 0;
    int64_t owner = -1;  // casting entity id
    engine::Vector2 pos;
    SpellRec d;  // the resolved spell, shared
};

}  // namespace sim
