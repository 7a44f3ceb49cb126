#pragma once

#include <cstdint>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"

namespace sim {

class WorldSim;

// Options of one hit, every key optional: "fator", "elem", "crit_extra",
// "crit_mult_extra", "crit_forcado", "pen", "leech_extra", "magia",
// "ranged", "on_kill".
using HitExtra = engine::Dictionary;

// The damage pipeline every blow goes through: the roll, then its
// application with protection zones, shields, credit, leech, reflection and
// death, and the class-skill effects riding on a player's hits.
class Combat {
  public:
    struct Roll {
        int64_t dmg = 0;
        bool crit = false;
    };

    // The whole attack; the damage rolled, 0 when nothing happened.
    static int64_t hit(WorldSim& w, Entity& src, Entity& dst, double mult, EventList& ev,
                       const HitExtra& extra = {});
    // Draws the variance, then (player sources only) the critical hit.
    static Roll roll(WorldSim& w, const Entity& src, const Entity& dst, double mult,
                     const HitExtra& extra = {});
    // src may be none (a projectile whose shooter is gone).
    static void apply_damage(WorldSim& w, Entity* src, Entity& dst, int64_t dmg, bool crit,
                             EventList& ev, const HitExtra& extra = {});
    // The plain roll of monster projectiles.
    static Roll calc(WorldSim& w, double atk, double mult, double def, bool can_crit);
    // Reach is measured to the target's edge, the angle to its centre;
    // facing is a unit vector.
    static bool in_cone(Vector2 origin, Vector2 facing, const Entity& t, double reach,
                        double cone_deg);

  private:
    static void class_skill_effects(WorldSim& w, Entity& src, Entity& dst, EventList& ev);
    static void reflect(WorldSim& w, Entity& player, Entity& attacker, int64_t dmg, bool ranged,
                        EventList& ev);
};

}  // namespace sim
