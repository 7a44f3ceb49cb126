#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math_types.hpp"
#include "game/sim/spell_rec.hpp"

namespace sim {

// A player's spell projectile in flight. Hosts read `id` and `pos`.
struct SpellProjectile {
    int64_t id = 0;
    int64_t owner = -1;  // casting entity id (a totem's shot: the totem's owner)
    engine::Vector2 pos;
    SpellRec d;  // the resolved spell, shared; a fork or totem shot has its own
    engine::Vector2 dir;
    double speed = 12.0;  // tiles per second
    int64_t ttl = 1;
    int64_t ttl0 = 1;
    std::vector<int64_t> hits;  // hit once per flight leg
    int64_t pierce = 0;         // 0 ends at the first hit; negative never ends
    bool ret = false;           // on the way back to the owner
    int64_t delay = 0;          // ticks before it starts
    bool homing = false;
    int64_t spark_tk = 0;
};

}  // namespace sim
