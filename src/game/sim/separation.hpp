#pragma once

#include <cstddef>

#include "engine/core/math_types.hpp"

namespace sim {

class WorldSim;

// Overlapping bodies push each other apart, through a grid of 2 x 2-tile
// cells whose buffers the world keeps between ticks.
class Separation {
  public:
    static constexpr double CELL = 2.0;

    static void run(WorldSim& w);

    // Two bodies `d` apart whose radii add up to `sum`: when they overlap, the
    // direction of the first one's push and its size before each one's
    // factor. Coincident bodies part along an angle taken from the lower of
    // their two indices.
    static bool contact(engine::Vector2 d, double sum, double strength, size_t lower,
                        engine::Vector2& dir, double& amount) {
        double dd = static_cast<double>(d.length());
        if (dd >= sum) return false;
        dir =
            dd <= 0.001
                ? engine::Vector2::from_angle(static_cast<float>(0.7 * static_cast<double>(lower)))
                : d / dd;
        amount = (sum - dd) * strength;
        return true;
    }
};

}  // namespace sim
