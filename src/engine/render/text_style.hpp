#pragma once

#include "engine/core/math_types.hpp"

namespace engine {

// How a string is drawn: the outline ring goes under the fill, the shadow (a
// copy of the fill, or of the outline when there is one) under both.
struct TextStyle {
    int outline_size = 0;
    Color outline_color{0, 0, 0, 1};
    Color shadow_color{0, 0, 0, 0};  // alpha 0: no shadow
    Vector2 shadow_offset{1, 1};
};

}  // namespace engine
