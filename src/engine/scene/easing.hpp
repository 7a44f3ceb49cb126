#pragma once

#include <cstdint>

namespace engine {

// Curves of tweens: the transition names the shape, the ease where it acts.
enum class TransitionType : uint8_t {
    Linear,
    Sine,
    Quint,
    Quart,
    Quad,
    Expo,
    Elastic,
    Cubic,
    Circ,
    Bounce,
    Back
};
enum class EaseType : uint8_t { In, Out, InOut, OutIn };

// Maps progress `t` in [0, 1] to the eased progress (0 at 0, 1 at 1; Back and
// Elastic overshoot in between).
double ease(double t, TransitionType trans, EaseType ease);

}  // namespace engine
