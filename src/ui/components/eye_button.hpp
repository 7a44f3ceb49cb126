#pragma once

#include <string>

#include "engine/ui/button.hpp"

namespace ui {

// The flat eye beside a password field: crossed out in `ferro` while the
// text is hidden, open in `ouro_brilho` while it is shown. It only draws;
// its owner reacts to its presses and sets `revealing`.
class EyeButton : public engine::Button {
  public:
    explicit EyeButton(std::string name = {});

    bool revealing() const { return revealing_; }
    void set_revealing(bool on);

  protected:
    engine::Vector2 get_minimum_size() const override;
    void on_draw(engine::DrawList& list) override;
    void on_resized() override { queue_redraw(); }

  private:
    bool revealing_ = false;
};

}  // namespace ui
