#pragma once

#include <memory>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/canvas_item.hpp"

namespace engine {
class NoiseLayer;
}

namespace view {

// Soft cloud shadows drifting with the wind over the whole map: a seamless
// noise picture, thresholded once, drawn in tiles over the part in view.
class NuvensView : public engine::CanvasItem {
  public:
    static constexpr int RUIDO = 512;

    // The drawing's parameters; `setup`'s options override those they name.
    float vento_x = 8.0f, vento_y = 3.0f;  // pixels per second
    float escala = 2.5f;
    float cobertura = 0.4f;
    float forca = 0.22f;
    float sol = 0.0f;  // warms the shadows' tint toward the evening
    float maciez = 0.2f;

    NuvensView();
    ~NuvensView() override;

    // `size` in pixels; options "seed", "vento" ([x, y] or a number),
    // "escala", "cobertura", "forca", "sol", "maciez".
    NuvensView& setup(engine::Vector2 size, const engine::Dictionary& options = {});
    // The part of the map on screen; the whole map until set.
    void set_visivel(engine::Rect2 r) { visivel_ = r; }
    engine::Vector2 size() const { return size_; }
    uint32_t seed() const { return seed_; }

  protected:
    void on_process(double dt) override;
    void on_draw(engine::DrawList& list) override;

  private:
    std::unique_ptr<engine::NoiseLayer> ruido_;
    engine::Vector2 size_;
    engine::Rect2 visivel_;
    uint32_t seed_ = 7;
    double t_ = 0.0;
};

}  // namespace view
