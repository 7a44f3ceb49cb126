#pragma once

#include <cstdint>
#include <string>

#include "engine/core/variant.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/rng.hpp"
#include "game/sim/sim_event.hpp"

namespace sim {

// A drop before it is handed over: "gold" (int), "vida" and "mana" (potions),
// "items" (boss trophy names), "equip" (item ids).
using LootRoll = engine::Dictionary;

// What a killed monster or boss drops, what it is worth in experience, and
// the hand-over of a drop to a player.
class Loot {
  public:
    // The drop record of m: a boss's "boss" entry; a monster's definition,
    // else its "monsters" entry.
    static engine::Dictionary drop_record(const Entity& m);
    // killer may be none: a kill without one draws no equipment chance.
    static LootRoll roll(Rng& rng, const Entity& m, const Entity* killer = nullptr);
    static std::string pick_equipment(Rng& rng, const Entity& killer, int64_t margin);
    static int64_t xp_value(const Entity& m);
    // Writes the gold actually given back into the roll.
    static void give(Entity& p, const Entity& m, LootRoll& loot, EventList& ev);
};

}  // namespace sim
