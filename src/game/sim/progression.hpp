#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"

namespace sim {

// One class of the tuning table's "classes": "base" and "per_level"
// {"hp", "mana", "atk", "def"}, "armas", "nome", "papel", "attack", "skills".
using ClassDef = engine::Dictionary;

// The experience curve, a class's values per level, a player's derived
// values, experience grants with level-ups and the loss at death.
class Progression {
  public:
    struct ClassValues {
        double hp = 0.0;
        double mana = 0.0;
        double atk = 0.0;
        double def = 0.0;
    };

    // The total experience at which each level starts; never empty.
    static std::vector<int64_t> curve();
    static int64_t max_level();
    static int64_t xp_at_level(int64_t level);
    static int64_t level_for_xp(int64_t xp);
    static int64_t xp_to_next(const Entity& p);
    static ClassValues stats_for(int64_t level, const std::string& cls = "knight");
    static double mana_regen(int64_t level);  // mana per second

    static void apply_stats(Entity& p, bool full_heal);
    static void grant_xp(Entity& p, int64_t amount, EventList& ev);
    // Takes away part of the experience earned inside the current level and
    // returns it; never negative, the level never drops.
    static int64_t death_penalty(Entity& p);
    static std::vector<std::string> classes();
};

}  // namespace sim
