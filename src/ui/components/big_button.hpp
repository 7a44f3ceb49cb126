#pragma once

#include <string>

#include "engine/ui/button.hpp"

namespace ui {

// A kit button whose look is set by properties: `variant` ("ouro", "pedra",
// "madeira", "sangue", "esmeralda"), `size_name` ("XL", "LG", "MD", "SM"),
// `font_px` (0: the size's), `round_shape`, and `margem_icone`, room kept
// free at the left for an icon. Styled by itself once it is in the tree
// (after the sound service has given it its sounds), and again by `apply`.
class BigButton : public engine::Button {
  public:
    explicit BigButton(std::string name = {}, std::string text = {});

    std::string variant = "ouro";
    std::string size_name = "MD";
    int font_px = 0;
    bool round_shape = false;
    float margem_icone = 0;

    void apply();

  protected:
    void on_ready() override { apply(); }
};

}  // namespace ui
