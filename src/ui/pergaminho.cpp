/*
 * Sets up a parchment-coloured panel with its own frame skin, and makes labels in the matching
 * text colour.
 */
#include "ui/pergaminho.hpp"

#include "ui/med_frame.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

Pergaminho::Pergaminho(std::string name) : engine::PanelContainer(std::move(name)) {
    auto skin = std::make_shared<MedFrame>();
    skin->setup(UIKit::cor("pergaminho"), UIKit::cor("madeira"), UIKit::cor("ouro_escuro"), 6,
                true);
    set_style_box(skin);
}

std::unique_ptr<engine::Label> Pergaminho::texto(std::string text, int size,
                                                 engine::HorizontalAlignment align) {
    auto l = UIKit::lbl(std::move(text), size, UIKit::cor("pergaminho_texto"), align, 0);
    // Lets long text wrap onto further lines. The caller owns the label and must add it to a
    // container itself.
    l->set_autowrap(true);
    return l;
}

}  // namespace ui
