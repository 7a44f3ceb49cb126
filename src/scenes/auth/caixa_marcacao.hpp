#pragma once

#include <string>

#include "engine/ui/check_box.hpp"

namespace scenes {

// The sign-in form's check box in the kit's look: a 44-pixel rounded square
// of dark stone in a gold frame, with a bright gold check mark while on,
// before its text.
class CaixaMarcacao : public engine::CheckBox {
  public:
    static constexpr float LADO = 44.0f;

    explicit CaixaMarcacao(std::string name = {}, std::string text = {});

  protected:
    void on_draw(engine::DrawList& list) override;
};

}  // namespace scenes
