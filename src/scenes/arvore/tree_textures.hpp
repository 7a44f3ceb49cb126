#pragma once

#include <memory>

#include "engine/render/image.hpp"

namespace engine {
class Texture;
}

namespace scenes {

// The pictures the tree canvas draws its nodes with, made or loaded once and
// shared: a white disc, a white ring and the node icons. Each comes as a chain
// of halved copies; asking for a size gives the smallest copy at least that
// large, so small nodes stay smooth on a renderer that scales by nearest pixel.
class TreeTextures {
  public:
    static constexpr int SIDE = 96;
    static constexpr const char* ICON_PATH = "assets/icons_arvore/%02d.png";

    // Alpha at distance d from the centre: clamp(47 - d + 0.5, 0, 1) for the
    // disc; the ring is the smaller of that and clamp(d - (47 - 11.52) + 0.5, 0, 1).
    static engine::Image disc_image();
    static engine::Image ring_image();

    // For a square of `side_px` pixels on screen.
    static std::shared_ptr<engine::Texture> disc(float side_px);
    static std::shared_ptr<engine::Texture> ring(float side_px);
    // Icon `n` of the talent tree; null when its image is missing.
    static std::shared_ptr<engine::Texture> icon(int n, float side_px);
    // Any texture's chain (for spell icons and the like); null stays null.
    static std::shared_ptr<engine::Texture> scaled(const std::shared_ptr<engine::Texture>& tex,
                                                   float side_px);
};

}  // namespace scenes
