#pragma once

#include <memory>
#include <string>

#include "engine/ui/control.hpp"

namespace engine {
class Texture;
}

namespace ui {

// The stone-wall background of the menu screens: rows of blocks in shades of
// stone, every other row shifted by half a block, under a dark vignette. It
// fills its parent and lets the pointer through. Being a thousand primitives
// over the whole screen, it is baked through `AssadoCache` once per size and
// drawn directly only until the texture is ready.
class BgPattern : public engine::Control {
  public:
    static constexpr float BLOCK_W = 168.0f;
    static constexpr float BLOCK_H = 84.0f;

    explicit BgPattern(std::string name = "BgPattern");

  protected:
    void on_draw(engine::DrawList& list) override;
    void on_resized() override { queue_redraw(); }

  private:
    // The blocks and the vignette at the origin, `tam` large.
    static void desenhar(engine::DrawList& list, engine::Vector2 tam,
                         const std::shared_ptr<engine::Texture>& vinheta);

    std::shared_ptr<engine::Texture> vinheta_;
};

}  // namespace ui
