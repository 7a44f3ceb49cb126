#pragma once

#include <memory>
#include <vector>

#include "engine/core/math_types.hpp"

namespace engine {

class DrawList;
class Texture;

// A tiling layer of soft noise scrolled by the wind: the clouds' shadows and
// the mist. The noise is thresholded once into an alpha texture; each frame
// the tiles covering the visible area are drawn (SDL has no portable UV
// repeat, so one quad per tile).
class NoiseLayer {
  public:
    // `noise` holds width*height values in [0, 1] that tile seamlessly.
    // Alpha is smoothstep(1 - cover - softness, 1 - cover + softness, n).
    NoiseLayer(const std::vector<float>& noise, int width, int height, float cover, float softness);

    const std::shared_ptr<Texture>& texture() const { return texture_; }

    // Covers `visible` (world coordinates) with tiles of the texture scaled by
    // `scale`, moved by `wind` * `time`, tinted `tint` with alpha `strength`.
    void draw(DrawList& list, Rect2 visible, float time, Vector2 wind, float scale, Color tint,
              float strength) const;

  private:
    std::shared_ptr<Texture> texture_;
};

}  // namespace engine
