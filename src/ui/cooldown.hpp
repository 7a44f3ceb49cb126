#pragma once

#include <vector>

#include "engine/core/math_types.hpp"

namespace engine {
class DrawList;
}

namespace ui {

// The time left before a slot or a skill can be used again. A time too short
// to see is no cooldown at all: it would otherwise stay shaded, never ready.
class Cooldown {
  public:
    static constexpr double FIM = 0.0001;

    // Replaces any cooldown running.
    void start(double seconds);
    // True in the one call that ends the cooldown.
    bool advance(double dt);
    bool is_ready() const { return left_ <= 0; }
    double total() const { return total_; }
    double left() const { return left_; }
    // Time left over the total, 0 to 1.
    float frac() const;

    // The shade over what is still cooling down, for `frac` of the turn: the
    // centre, then `steps` + 1 points clockwise ending at 12 o'clock (y grows
    // downward), on the circle of radius `r` or, with `quadrado`, pushed out
    // to the square of half-size `r`.
    static std::vector<engine::Vector2> setor(engine::Vector2 centre, float r, float frac,
                                              int steps, bool quadrado);
    // Fills a sector as a fan from its centre (it may span more than half a turn).
    static void pintar_setor(engine::DrawList& list, const std::vector<engine::Vector2>& pontos,
                             engine::Color color);

  private:
    double total_ = 0.001;
    double left_ = 0;
};

}  // namespace ui
