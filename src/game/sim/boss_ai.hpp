#pragma once

#include "engine/core/variant.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"

namespace sim {

class WorldSim;

// The layer a boss runs on top of the monster machine: the phase change with
// its summons, and the telegraphed stomp and charge.
class BossAi {
  public:
    // Every tick the boss thinks, in every state: the phase change.
    static void pre(WorldSim& w, Entity& b, EventList& ev);
    // For an engaged boss with a valid target: true when the tick went to a
    // special attack.
    static bool act(WorldSim& w, Entity& b, Entity& t, EventList& ev);
    // The boss's entry of the tuning table, read at every use.
    static engine::Dictionary cfg(const Entity& b);

  private:
    static void summon(WorldSim& w, Entity& b, const engine::Dictionary& c, EventList& ev);
    static void land_stomp(WorldSim& w, Entity& b, const engine::Dictionary& stomp, EventList& ev);
};

}  // namespace sim
