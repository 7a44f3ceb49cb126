#pragma once

#include <cmath>
#include <cstdint>

namespace engine {

// Double to int64 for values already integral; NaN gives 0 and out-of-range
// values saturate, so no conversion is ever undefined.
inline int64_t saturate_to_int(double v) {
    if (std::isnan(v)) return 0;
    if (v >= 9.2233720368547758e18) return INT64_MAX;
    if (v <= -9.2233720368547758e18) return INT64_MIN;
    return static_cast<int64_t>(v);
}

// Nearest integer, halves away from zero (2.5 -> 3, -2.5 -> -3).
inline int64_t round_half_away(double v) { return saturate_to_int(std::round(v)); }

// Real-to-integer conversion: truncation toward zero (2.9 -> 2, -2.9 -> -2).
inline int64_t trunc_to_int(double v) { return saturate_to_int(std::trunc(v)); }

}  // namespace engine
