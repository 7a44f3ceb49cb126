#pragma once

#include <memory>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/scene/canvas_item.hpp"

namespace engine {

class OutlineMaterial;
class Texture;

// A picture, or a region of one (a frame of a sheet), drawn with its top-left
// corner at `offset`. Other layers read what it shows (the shadow layer copies
// texture, region and offset), so those stay readable.
class Sprite : public CanvasItem {
  public:
    explicit Sprite(std::string name = {});

    const std::shared_ptr<Texture>& texture() const { return texture_; }
    void set_texture(std::shared_ptr<Texture> t);
    Vector2 offset() const { return offset_; }
    void set_offset(Vector2 o);
    // The part of the texture shown, in texture pixels; an empty one shows it whole.
    Rect2 region() const { return region_; }
    void set_region(Rect2 r);
    // What is drawn: the region (or the whole texture) and where, locally.
    Rect2 source() const;
    Rect2 rect() const;
    // Drawn with this outline (shared between sprites); none by default.
    const std::shared_ptr<const OutlineMaterial>& outline() const { return outline_; }
    void set_outline(std::shared_ptr<const OutlineMaterial> m);

  protected:
    void on_draw(DrawList& list) override;

  private:
    std::shared_ptr<Texture> texture_;
    Vector2 offset_;
    Rect2 region_;
    std::shared_ptr<const OutlineMaterial> outline_;
};

}  // namespace engine
