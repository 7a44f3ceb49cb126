#pragma once

#include "engine/ui/control.hpp"

namespace intro {

// The dialogue's "go on" arrow: a bright gold triangle pointing down whose
// opacity pulses with the shot's time.
class SetaPulsante : public engine::Control {
  public:
    static constexpr float LADO = 18.0f;

    SetaPulsante();

    void set_tempo(double t);
    // 0.45 + 0.55 |sin(3.2 t)|.
    static float opacidade(double t);

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    double t_ = 0.0;
};

}  // namespace intro
