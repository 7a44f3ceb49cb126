#pragma once

#include <vector>

#include "engine/scene/canvas_draw.hpp"

namespace engine {

class SceneTree;
class RenderBackend;

// Puts the visible canvas items of a tree in drawing order, redrawing the
// ones that asked for it. Items outside any drawing layer are on level 0,
// before the layers of level 0.
class CanvasCollector {
  public:
    static std::vector<CanvasDraw> collect(SceneTree& tree);
    // Collects, then replays every item's draw list on `backend`.
    static void draw(SceneTree& tree, RenderBackend& backend);
};

}  // namespace engine
