#pragma once

#include "engine/core/math_types.hpp"

namespace input {

// One tick of a standing order.
struct OrderOutput {
    engine::Vector2 move;  // length at most 1 (1 = full speed); zero when standing
    bool atk = false;      // attack this tick
    engine::Vector2 aim;   // unit direction to attack in, or zero
};

}  // namespace input
