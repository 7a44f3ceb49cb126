#pragma once

#include <cstdint>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"

namespace sim {

class WorldSim;

// The state machine every monster and boss runs when the world lets it think:
// idle near home, patrol, notice players, chase and fight in melee or from
// range, and walk home regenerating when the target is lost.
class MonsterAi {
  public:
    // The idle wait in ticks (one draw).
    static int64_t idle_ticks(WorldSim& w);
    // One tick of thinking for a monster or boss.
    static void update(WorldSim& w, Entity& m, EventList& ev);
    static const engine::Dictionary& def_of(const Entity& m) { return m.cfg; }

    static void start_return(WorldSim& w, Entity& m, EventList& ev);
    // Walks toward goal at s tiles per second, asking for a path when stuck.
    // False when a path was asked for and none was found.
    static bool move_toward(WorldSim& w, Entity& m, Vector2 goal, double s);

  private:
    static void return_step(WorldSim& w, Entity& m, double leash);
    static void melee_step(WorldSim& w, Entity& m, Entity& t, EventList& ev);
    static void ranged_step(WorldSim& w, Entity& m, Entity& t, EventList& ev);
    static void go_idle(WorldSim& w, Entity& m);
};

}  // namespace sim
