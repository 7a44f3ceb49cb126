#pragma once

#include "engine/core/math_types.hpp"

namespace engine {

enum class BlendMode { ALPHA, ADD };

// INHERIT takes the parent's filter; a root that inherits draws nearest.
enum class TextureFilter { INHERIT, NEAREST, LINEAR };

// One corner of a triangle: position, colour (multiplies the texel) and a
// texture coordinate in [0, 1].
struct Vertex {
    Vector2 position;
    Color color{1, 1, 1, 1};
    Vector2 uv;
};

}  // namespace engine
