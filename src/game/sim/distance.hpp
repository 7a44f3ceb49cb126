#pragma once

#include "engine/core/math_types.hpp"

namespace sim {

// Distance between two points as the rules compare it: the single-precision length,
// widened to double, so every rule rounds the same way the server does.
inline double dist(engine::Vector2 a, engine::Vector2 b) {
    return static_cast<double>(a.distance_to(b));
}

// The unit vector from a to b, or fallback when the points (nearly) coincide.
inline engine::Vector2 toward(engine::Vector2 a, engine::Vector2 b, engine::Vector2 fallback) {
    engine::Vector2 v = b - a;
    double len = static_cast<double>(v.length());
    if (!(len >= 1e-4)) return fallback;
    return v / static_cast<float>(len);
}

}  // namespace sim
