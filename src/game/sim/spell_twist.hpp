#pragma once

#include <cstdint>

#include "engine/core/variant.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"

namespace sim {

class WorldSim;

// The value of "twist" or "cast_twist" in a spell record: "t" (the name) and
// the parameters of that twist.
using TwistSpec = engine::Dictionary;

// One signature behaviour on top of a spell's form: a hit twist changes the
// multiplier of each hit before the roll and adds an effect after it; a cast
// twist adds an effect after every successful cast.
class SpellTwist {
  public:
    // The most secondary targets of "frag".
    static constexpr int64_t MAX_ALVOS = 6;
    // Counted hits of "crescente" older than this many ticks start over.
    static constexpr int64_t CRESCENTE_JANELA = 60;

    // The multiplier of one hit of record d on target.
    static double pre(WorldSim& w, Entity& caster, const engine::Dictionary& d,
                      const HitExtra& extra, Entity& target, double m);
    // The effect after one hit; dmg is the damage rolled.
    static void post(WorldSim& w, Entity& caster, engine::Dictionary& d, const HitExtra& extra,
                     Entity& target, int64_t dmg, bool died, EventList& ev);
    // The effect after a successful cast of d.
    static void on_cast(WorldSim& w, Entity& caster, const engine::Dictionary& d, EventList& ev);
};

using Twist = SpellTwist;

}  // namespace sim
