/*
 * Builds the help box once in the constructor, one text per entry of `LINHAS` above a button, and
 * reports the button's press through `aceito`.
 */
#include "scenes/arvore/tutorial_arvore.hpp"

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/v_box_container.hpp"
#include "ui/pergaminho.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Side;

TutorialArvore::TutorialArvore() : engine::Control("Tutorial") {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    set_mouse_filter(engine::MouseFilter::Ignore);
    auto* caixa = make_child<ui::Pergaminho>("Caixa");
    caixa->set_anchors_preset(engine::LayoutPreset::CenterBottom);
    // Equal top and bottom offsets give the box no height of its own: it starts 40 pixels above
    // the bottom edge and grows upwards and to both sides as its content needs.
    caixa->set_offset(Side::Top, -40);
    caixa->set_offset(Side::Bottom, -40);
    caixa->set_h_grow_direction(engine::GrowDirection::Both);
    caixa->set_v_grow_direction(engine::GrowDirection::Begin);
    caixa->set_custom_minimum_size({760, 0});
    auto* coluna = caixa->make_child<engine::VBoxContainer>("Linhas");
    coluna->set_separation(6);
    for (const char* l : LINHAS) coluna->add(ui::Pergaminho::texto(l, 19));
    engine::Button* ok = coluna->add(ui::UIKit::make_button("ouro", "SM", "Aceitar"));
    ok->set_name("Aceitar");
    ok->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
    // Only passes the press on; hiding or removing the help is left to whoever listens.
    ok->pressed.connect([this] { aceito.emit(); });
}

}  // namespace scenes
