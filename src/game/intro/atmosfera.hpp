#pragma once

#include <memory>

#include "engine/core/math_types.hpp"
#include "engine/scene/canvas_item.hpp"

namespace engine {
class NoiseLayer;
}

namespace intro {

// The prologue's mist: two layers of soft noise, a broad bank and a finer
// veil, drifting at different speeds over the whole area, driven by `clock`
// (seconds) and scaled in opacity by `strength`. The noise is made at the size
// it is drawn, so a frame only copies pixels.
class Atmosfera : public engine::CanvasItem {
  public:
    static constexpr int BANCO = 512;
    static constexpr int VEU = 384;
    static constexpr engine::Color TINTA{0.78f, 0.82f, 0.9f, 1.0f};

    Atmosfera();
    ~Atmosfera() override;

    // Each change redraws.
    void set_parametros(double clock, float strength, engine::Vector2 area);
    double clock() const { return clock_; }
    float strength() const { return strength_; }

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    // The noise pictures, shared by every mist of the run: making them is
    // the slow part.
    std::shared_ptr<const engine::NoiseLayer> banco_;
    std::shared_ptr<const engine::NoiseLayer> veu_;
    double clock_ = 0.0;
    float strength_ = 0.0f;
    engine::Vector2 area_;
};

}  // namespace intro
