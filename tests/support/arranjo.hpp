#pragma once

#include "engine/core/math_types.hpp"

namespace support {

// Layout checks of screen tests, half a pixel of slack for rounding:
// `r` lies wholly inside `fora`.
inline bool dentro(engine::Rect2 fora, engine::Rect2 r) {
    return r.position.x >= fora.position.x - 0.5f && r.position.y >= fora.position.y - 0.5f &&
           r.position.x + r.size.x <= fora.position.x + fora.size.x + 0.5f &&
           r.position.y + r.size.y <= fora.position.y + fora.size.y + 0.5f;
}

// `a` and `b` do not overlap.
inline bool separados(engine::Rect2 a, engine::Rect2 b) {
    return a.position.x + a.size.x <= b.position.x + 0.5f ||
           b.position.x + b.size.x <= a.position.x + 0.5f ||
           a.position.y + a.size.y <= b.position.y + 0.5f ||
           b.position.y + b.size.y <= a.position.y + 0.5f;
}

}  // namespace support
