#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"

namespace sim {

class WorldSim;

// What a death does: the player's penalty and wait, or for anything else the
// corpse, mark refunds, respawn scheduling, kill credit, party experience
// and loot.
class Death {
  public:
    static void on_death(WorldSim& w, Entity& e, EventList& ev);

    // The players credited with the kill, in ascending id order.
    static std::vector<int64_t> credited(WorldSim& w, const Entity& e);
    // Experience per player id for the parties of the credited players.
    static std::map<int64_t, int64_t> party_shares(WorldSim& w, const Entity& e,
                                                   const std::vector<int64_t>& credited,
                                                   int64_t base);

  private:
    static void player_death(WorldSim& w, Entity& p, EventList& ev);
    static void refund_marks(WorldSim& w, const Entity& e);
    static void schedule_respawn(WorldSim& w, const Entity& e);
};

}  // namespace sim
