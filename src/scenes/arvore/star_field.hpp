#pragma once

#include <memory>

#include "engine/core/math_types.hpp"
#include "engine/ui/control.hpp"

namespace engine {
class Texture;
}

namespace scenes {

class TreeCanvas;

// The animated night sky behind the tree canvas: a glow that builds toward
// the tree's centre, slowly drifting stars with parallax, and now and then a
// shooting star. Fills its parent and ignores the mouse.
class StarField : public engine::Control {
  public:
    static constexpr int STARS = 90;
    static constexpr double FIRST_SHOT_S = 4.0;
    static constexpr double FLIGHT_S = 0.9;

    StarField();

    // The canvas whose world origin and zoom it follows; null: the middle of
    // the backdrop at zoom 0.3, without parallax.
    TreeCanvas* canvas = nullptr;

    double clock() const { return t_; }
    bool shooting() const { return flight_ >= 0; }
    engine::Vector2 shot_start() const { return shot_from_; }
    // Seconds until the next shooting star may start.
    double countdown() const { return countdown_; }

  protected:
    void on_ready() override;
    void on_process(double dt) override;
    void on_draw(engine::DrawList& list) override;

  private:
    double t_ = 0;
    double countdown_ = FIRST_SHOT_S;
    double flight_ = -1;  // seconds into the flight; negative when none
    engine::Vector2 shot_from_;
};

}  // namespace scenes
