/*
 * Turns linear progress into eased progress. `ease` clamps its input, returns the ends and Linear
 * unchanged, and builds the ease types from one "in" curve per transition; the mixed types join
 * two half-size curves at the middle.
 */
#include "engine/scene/easing.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace engine {

namespace {

// The "in" shape of each transition; the other eases are built from it.
double ease_in(double t, TransitionType trans) {
    using std::numbers::pi;
    switch (trans) {
        case TransitionType::Linear:
            return t;
        case TransitionType::Sine:
            return 1.0 - std::cos(t * pi / 2.0);
        case TransitionType::Quad:
            return t * t;
        case TransitionType::Cubic:
            return t * t * t;
        case TransitionType::Quart:
            return t * t * t * t;
        case TransitionType::Quint:
            return t * t * t * t * t;
        case TransitionType::Expo:
            // The power alone would give about 0.001 at 0; OutIn gets here with exactly 0 at its
            // midpoint.
            return t <= 0.0 ? 0.0 : std::pow(2.0, 10.0 * (t - 1.0));
        case TransitionType::Circ:
            return 1.0 - std::sqrt(std::max(0.0, 1.0 - t * t));
        // Runs below 0 until t is about 0.63: at 0.5 it gives about -0.088.
        case TransitionType::Back: {
            const double s = 1.70158;
            return t * t * ((s + 1.0) * t - s);
        }
        case TransitionType::Elastic: {
            if (t <= 0.0 || t >= 1.0) return t;
            const double p = 0.3;
            const double u = t - 1.0;
            return -std::pow(2.0, 10.0 * u) * std::sin((u - p / 4.0) * (2.0 * pi) / p);
        }
        case TransitionType::Bounce: {
            double u = 1.0 - t;  // bounce is defined by its "out" form
            double out;
            // 7.5625 is 2.75 squared, so the first arc reaches 1 at u = 1 / 2.75. Each later arc
            // is centred on its span and raised to meet 1 at both ends, which keeps the curve
            // continuous.
            if (u < 1.0 / 2.75) {
                out = 7.5625 * u * u;
            } else if (u < 2.0 / 2.75) {
                u -= 1.5 / 2.75;
                out = 7.5625 * u * u + 0.75;
            } else if (u < 2.5 / 2.75) {
                u -= 2.25 / 2.75;
                out = 7.5625 * u * u + 0.9375;
            } else {
                u -= 2.625 / 2.75;
                out = 7.5625 * u * u + 0.984375;
            }
            return 1.0 - out;
        }
    }
    return t;
}

// The "in" curve mirrored on both axes: Quad at 0.25 gives 1 - 0.75 * 0.75 = 0.4375.
double ease_out(double t, TransitionType trans) {
    return 1.0 - ease_in(1.0 - t, trans);
}

}  // namespace

double ease(double t, TransitionType trans, EaseType type) {
    t = std::clamp(t, 0.0, 1.0);
    if (t == 0.0 || t == 1.0 || trans == TransitionType::Linear) return t;
    switch (type) {
        case EaseType::In:
            return ease_in(t, trans);
        case EaseType::Out:
            return ease_out(t, trans);
        case EaseType::InOut:
            // Each half stretches t back to [0, 1]: Quad at 0.75 gives 0.5 + 0.75 / 2 = 0.875.
            return t < 0.5 ? ease_in(t * 2.0, trans) / 2.0
                           : 0.5 + ease_out(t * 2.0 - 1.0, trans) / 2.0;
        case EaseType::OutIn:
            return t < 0.5 ? ease_out(t * 2.0, trans) / 2.0
                           : 0.5 + ease_in(t * 2.0 - 1.0, trans) / 2.0;
    }
    return t;
}

}  // namespace engine
