#pragma once

namespace sim {

class WorldSim;

// Overlapping bodies push each other apart, through a grid of 2 x 2-tile
// cells whose buffers the world keeps between ticks.
class Separation {
  public:
    static constexpr double CELL = 2.0;

    static void run(WorldSim& w);
};

}  // namespace sim
