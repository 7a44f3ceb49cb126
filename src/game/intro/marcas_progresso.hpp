#pragma once

#include "engine/ui/control.hpp"

namespace intro {

// Under the prologue's title: a gold rule fading to the right and one
// diamond per shot (filled for the shot shown and those before it, outlined
// for those to come).
class MarcasProgresso : public engine::Control {
  public:
    static constexpr int SEGMENTOS = 12;
    static constexpr float SEGMENTO = 26.0f;
    static constexpr int DIAMANTES = 6;
    static constexpr float RAIO = 7.0f;

    MarcasProgresso();

    void set_cena(int cena);
    int cena() const { return cena_; }

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    int cena_ = 0;
};

}  // namespace intro
