#pragma once

#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <string>

namespace ui {

// A stage time as the player reads it, "m:ss" with whole seconds; a time
// that came wrong (negative, not a number) reads as zero.
inline std::string tempo_texto(double segundos) {
    const double s = std::isfinite(segundos) ? std::clamp(segundos, 0.0, 1e9) : 0.0;
    const int64_t inteiros = static_cast<int64_t>(s);
    return fmt::sprintf("%d:%02d", inteiros / 60, inteiros % 60);
}

}  // namespace ui
