#pragma once

#include <memory>

#include "engine/core/math_types.hpp"

namespace engine {

class DrawList;
class Texture;

// A sprite with a solid outline: its silhouette drawn in the outline colour
// at the eight one-pixel offsets (times `scale`), then the sprite over it.
class OutlineMaterial {
  public:
    Color color{1.0f, 0.15f, 0.1f, 1.0f};
    float scale = 1.0f;  // screen pixels per sheet pixel

    void draw(DrawList& list, const std::shared_ptr<Texture>& sheet, Rect2 rect, Rect2 source,
              Color modulate = Color(1, 1, 1, 1), bool flip_h = false) const;
};

}  // namespace engine
