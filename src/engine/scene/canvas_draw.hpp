#pragma once

#include <optional>

#include "engine/core/math_types.hpp"
#include "engine/render/draw_types.hpp"
#include "engine/render/transform_2d.hpp"

namespace engine {

class CanvasItem;

// One canvas item to draw this frame: its draw list is replayed under
// `transform` (local to screen) and tinted by `modulate` (the inherited
// modulate times its own self-modulate; channels may exceed 1).
struct CanvasDraw {
    CanvasItem* item = nullptr;
    Transform2D transform;
    Color modulate{1, 1, 1, 1};
    TextureFilter filter = TextureFilter::NEAREST;  // resolved: never INHERIT
    int layer = 0;
    int z = 0;
    std::optional<Rect2i> clip;  // screen pixels, from clipping items above
};

}  // namespace engine
