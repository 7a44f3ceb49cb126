/*
 * A control whose own state is just a colour, opaque white by default, which can change without a
 * new layout.
 */
#pragma once

#include "engine/ui/control.hpp"

namespace engine {

// A rectangle of one colour.
class ColorRect : public Control {
  public:
    explicit ColorRect(std::string name = {}, Color color = Color(1, 1, 1, 1));

    Color color() const { return color_; }
    void set_color(Color c);

  protected:
    void on_draw(DrawList& list) override;

  private:
    Color color_;
};

}  // namespace engine
