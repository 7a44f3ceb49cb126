#pragma once

#include <array>
#include <string>

#include "engine/ui/control.hpp"

namespace ui {

// The stage stars: `maximo` stars in a row, the first `count` of them lit.
// Lets the pointer through.
class StarRow : public engine::Control {
  public:
    explicit StarRow(std::string name = "StarRow");

    int count() const { return count_; }
    void set_count(int n);
    int maximo() const { return maximo_; }
    void set_maximo(int n);
    float star_px() const { return star_px_; }
    // Also sets the minimum size.
    void set_star_px(float px);

    // A five-pointed star with a point upward: ten points, alternately at
    // `r` and at 0.46 `r` from `centre`.
    static std::array<engine::Vector2, 10> star_points(engine::Vector2 centre, float r);

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    int count_ = 0;
    int maximo_ = 3;
    float star_px_ = 30;
};

}  // namespace ui
