#pragma once

#include <memory>

#include "engine/core/math_types.hpp"
#include "engine/scene/canvas_item.hpp"

namespace engine {
class NoiseLayer;
}

namespace intro {

// The prologue's mist: two layers of soft noise drifting at different scales
// and speeds over the whole area, driven by `clock` (seconds) and scaled in
// opacity by `strength`.
class Atmosfera : public engine::CanvasItem {
  public:
    static constexpr int RUIDO = 256;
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
    // One noise picture for every mist of the run: making it is the slow part.
    std::shared_ptr<const engine::NoiseLayer> ruido_;
    double clock_ = 0.0;
    float strength_ = 0.0f;
    engine::Vector2 area_;
};

}  // namespace intro
