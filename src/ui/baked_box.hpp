#pragma once

#include <string>

#include "engine/core/math_types.hpp"
#include "engine/ui/style_box_flat.hpp"

namespace ui {

// A rounded box that is baked through `AssadoCache` once per look and size:
// its antialiased corners and border are dozens of triangles that would
// otherwise be filled anew every frame. Boxes with a shadow, which reaches
// past the rectangle, and boxes over `AREA_MAX` square pixels are drawn
// directly.
class BakedBox : public engine::StyleBoxFlat {
  public:
    static constexpr float AREA_MAX = 250000.0f;

    void draw(engine::DrawList& list, engine::Rect2 rect) const override;

    // What the box looks like, for the cache: equal keys draw equal pixels.
    std::string chave() const;
};

}  // namespace ui
