#pragma once

#include <memory>

#include "engine/core/math_types.hpp"

namespace engine {

class DrawList;
class Texture;

// The ground shadow of sprites: the sprite's silhouette in one colour, faded,
// sheared away from its foot; soft edges come from a blurred silhouette.
class ShadowMaterial {
  public:
    float forca = 0.34f;                   // strength: alpha multiplier
    Color cor{0.04f, 0.05f, 0.12f, 1.0f};  // colour
    float suave = 1.0f;                    // 1: soft edge, 0: hard

    // The shear of the shadow, around the foot line `foot_y`.
    static Vector2 cisalhar(Vector2 p, float foot_y);

    // Draws the shadow of the `source` cell of `sheet` placed at `rect`
    // (local coordinates of the list). `cell_w`/`cell_h` are the frame grid of
    // the sheet, so the soft edge never takes pixels of a neighbouring frame.
    // The sheared shape comes baked (see ShadowBakeCache) and lands on whole
    // pixels; one too large to bake is drawn as the sheared quad.
    void draw(DrawList& list, const std::shared_ptr<Texture>& sheet, Rect2 rect, Rect2 source,
              float foot_y, bool flip_h = false, int cell_w = 0, int cell_h = 0) const;
};

}  // namespace engine
