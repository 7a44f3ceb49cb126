#pragma once

#include <optional>

#include "engine/core/math_types.hpp"

namespace sim {

class WorldSim;

// Spawn groups that wake when a player first comes near, members and the
// boss that come back after death, and the free points they come back at.
class Spawner {
  public:
    // Spawn events are queued by the add operations.
    static void run(WorldSim& w);
    // A free point within radius of centre with no living player near
    // (two draws per candidate, up to 16 candidates).
    static std::optional<engine::Vector2> respawn_point(WorldSim& w, engine::Vector2 centre,
                                                        double radius);
    // One candidate: a uniform point of the disc (angle first, then distance).
    static engine::Vector2 candidate(WorldSim& w, engine::Vector2 centre, double radius);
};

}  // namespace sim
