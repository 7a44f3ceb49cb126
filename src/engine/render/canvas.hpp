#pragma once

#include <optional>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/render_backend.hpp"
#include "engine/render/transform_2d.hpp"

namespace engine {

// Replays recorded draw lists: what a canvas item does every frame with its
// global transform and its modulate (inherited times own).
class Canvas {
  public:
    // `modulate` channels above 1 brighten: a normal pass at min(m, 1), then up
    // to two additive passes of (m - 1). `outer_clip` is the clip in force
    // around the list (a scrolling parent's) and is restored at its end;
    // the list's own clips are intersected with it.
    static void replay(const DrawList& list, const Transform2D& xform, Color modulate,
                       TextureFilter filter, RenderBackend& backend,
                       std::optional<Rect2i> outer_clip = std::nullopt);

    // The upright rectangles, in target units, that a replay of `list` with a
    // white modulate fills with opaque flat colour, outside any clip of the
    // list's own. Whatever is drawn over them stays opaque.
    static std::vector<Rect2> opaque_fills(const DrawList& list, const Transform2D& xform);
    // The corners, three by three in target units, of the triangles that such
    // a replay fills with opaque flat colour through the triangle filler
    // (shapes other than rectangles), outside any clip of the list's own.
    static std::vector<Vector2> opaque_triangles(const DrawList& list, const Transform2D& xform);
};

}  // namespace engine
