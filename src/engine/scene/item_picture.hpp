#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "engine/core/math_types.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/scene/canvas_draw.hpp"

namespace engine {

class Renderer;
class Texture;

// A canvas item's draw list kept as a picture: drawn once into a texture on
// the renderer, then copied each frame until the list is recorded again, the
// item's scale, rotation, tint or filter change, or a move uncovers a part
// the picture lacks. `margin` (a fraction of the visible area, on each side)
// is drawn ahead so that moves stay inside the picture. Only the software
// renderer uses pictures; on a graphics card the list is replayed as usual.
class ItemPicture {
  public:
    explicit ItemPicture(float margin) : margin_(margin) {}

    // Draws `list` for `d`; `generation` changes whenever the list is
    // recorded again. False when no picture is used (the caller replays).
    bool draw(Renderer& renderer, const CanvasDraw& d, const DrawList& list, uint64_t generation);

    int bakes() const { return bakes_; }

  private:
    bool current(const Renderer& renderer, const CanvasDraw& d, uint64_t generation,
                 Rect2i visible) const;
    bool bake(Renderer& renderer, const CanvasDraw& d, const DrawList& list, Rect2i visible);

    float margin_;
    std::shared_ptr<Texture> texture_;
    Rect2i area_;     // where the picture lies on screen under `xf_`
    Transform2D xf_;  // the item's transform when it was drawn
    Color modulate_;
    TextureFilter filter_ = TextureFilter::NEAREST;
    uint64_t generation_ = 0;
    uint64_t renderer_id_ = 0;
    uint64_t renderer_generation_ = 0;
    DrawList copy_;  // the copy of the picture, kept while it stays in place
    Vector2i copy_at_;
    int bakes_ = 0;
};

}  // namespace engine
