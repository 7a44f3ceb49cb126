#pragma once

#include <array>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/ui/style_box.hpp"

namespace ui {

// The chamfered iron frame that panels and windows draw behind their content:
// a drop shadow, a dark iron band with a light edge, the filled inner area
// with speckles and a shade along the top, a thin fillet and four studs.
// Frames up to `AREA_MAX` square pixels are baked through `AssadoCache`;
// larger ones (full-screen panels) are drawn directly every time.
class MedFrame : public engine::StyleBox {
  public:
    static constexpr float AREA_MAX = 250000.0f;
    // Under this width or height there is no room for the corners: nothing is drawn.
    static constexpr float LADO_MIN = 24.0f;

    engine::Color fill{0.16f, 0.15f, 0.14f, 1};
    engine::Color iron{0.42f, 0.42f, 0.4f, 1};
    engine::Color iron_light{0.57f, 0.56f, 0.55f, 1};
    engine::Color fillet{0.79f, 0.63f, 0.29f, 1};
    float chamfer = 8.0f;
    float iron_w = 3.0f;
    bool shadow = true;
    bool speckle = false;

    MedFrame();
    // The look; the light edge is the iron lightened by 0.25.
    MedFrame& setup(engine::Color fill, engine::Color iron, engine::Color fillet,
                    float chamfer = 8.0f, bool speckle = true);

    // The corners of `r` with every corner cut by `c` (at most half the shorter
    // side), clockwise from the left end of the top side.
    static std::array<engine::Vector2, 8> octo(engine::Rect2 r, float c);

    // What fixes the drawing apart from the size.
    std::string chave() const;

    void draw(engine::DrawList& list, engine::Rect2 rect) const override;
    // The layers straight into `rect`, without the cache.
    void draw_direct(engine::DrawList& list, engine::Rect2 rect) const;
};

}  // namespace ui
