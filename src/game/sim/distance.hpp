#pragma once

#include "engine/core/math_types.hpp"

namespace sim {

// Distance between two points as the rules compare it: the single-precision length,
// widened to double, so every rule rounds the same way the server does.
inline double dist(engine::Vector2 a, engine::Vector2 b) {
    return static_cast<double>(a.distance_to(b));
}

}  // namespace sim
