#pragma once

#include <array>
#include <cstdint>

#include "engine/core/math_types.hpp"
#include "engine/scene/canvas_item.hpp"

namespace intro {

// The prologue's drifting motes over the whole area, made once from a fixed
// seed so every showing looks the same, and the flash of the impact shot.
class Particulas : public engine::CanvasItem {
  public:
    static constexpr int N = 52;
    static constexpr uint64_t SEMENTE = 90210;
    static constexpr double FLASH_S = 0.55;

    // x and y fractions in [0, 1), depth z in [0.4, 1), phase w in [0, 2 pi).
    struct Particula {
        float x, y, z, w;
    };

    Particulas();

    const std::array<Particula, N>& particulas() const { return p_; }
    // The shot shown, its time and the area; each change redraws.
    void set_estado(int cena, double t, engine::Vector2 area);

    // Where particle `p` is at time `t` of shot `cena` over an area of `area`.
    static engine::Vector2 posicao(const Particula& p, int cena, double t, engine::Vector2 area);

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    std::array<Particula, N> p_{};
    int cena_ = 0;
    double t_ = 0.0;
    engine::Vector2 area_;
};

}  // namespace intro
