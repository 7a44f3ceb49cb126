#pragma once

#include "engine/core/math_types.hpp"

namespace engine {

// How the picture reaches the window.
enum class ScaleMode {
    // Drawn at the base size (widened or heightened to the window's aspect)
    // into an off-screen picture that is then scaled to the window: cheap.
    VIEWPORT,
    // Drawn straight at the window's resolution under a scale: sharp.
    CANVAS,
};

// The content scale for one window size: the logical size the game lays out
// in (the base size "expanded" along the window's longer side) and the factor
// from logical units to window pixels.
struct ContentScale {
    Vector2i logical_size;
    float factor = 1.0f;
    // Pixels per logical unit where things are rasterised: the factor when
    // drawing at window resolution, 1 when drawing at the base size.
    float raster_scale = 1.0f;

    static ContentScale compute(Vector2i window, Vector2i base, ScaleMode mode);
};

}  // namespace engine
