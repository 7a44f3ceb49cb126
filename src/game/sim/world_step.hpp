#pragma once

#include <cstdint>
#include <map>

#include "game/sim/cmd.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"

namespace sim {

class WorldSim;

// One player id to its command of the tick.
using CmdMap = std::map<int64_t, Cmd>;

// One tick of a world in its fixed order: players, zones, echoes, the spell
// engine, statuses, spawns, monsters, projectiles, separation and removal.
// Every loop visits entities in list order and players in join order, so
// equal inputs give equal runs.
class WorldStep {
  public:
    static EventList run(WorldSim& w, const CmdMap& cmds);

    static void update_player(WorldSim& w, Entity& p, const Cmd& cmd, EventList& ev);
    static void respawn_player(Entity& p, EventList& ev);
    static void zones(WorldSim& w, EventList& ev);
    static void echoes(WorldSim& w, EventList& ev);
    static void statuses(WorldSim& w, EventList& ev);
    static void monsters(WorldSim& w, EventList& ev);
    static void pull_step(WorldSim& w, Entity& m);
    static void flee_step(WorldSim& w, Entity& m);
    static void monster_projectiles(WorldSim& w, EventList& ev);
    static void removal(WorldSim& w);

  private:
    static void walk(WorldSim& w, Entity& p, Vector2 mv);
};

}  // namespace sim
