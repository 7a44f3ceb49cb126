/*
 * Lays out the frame that a tree dialog fills with its own content. The constructor makes the
 * veil, the box and its column, but leaves the box unplaced, so a dialog then calls either
 * `centrada` or `recuada`. Content goes into the column in call order, which is why the header row
 * is normally added first.
 */
#include "scenes/arvore/dialogo_arvore.hpp"

#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/v_box_container.hpp"
#include "ui/med_panel.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Side;
using ui::UIKit;

DialogoArvore::DialogoArvore(std::string name, float veu_alfa) : engine::Control(std::move(name)) {
    set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    set_mouse_filter(engine::MouseFilter::Stop);
    auto* veu = make_child<engine::ColorRect>("Veu", engine::Color(0, 0, 0, veu_alfa));
    veu->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    veu->set_mouse_filter(engine::MouseFilter::Stop);
    painel_ = make_child<ui::MedPanel>("Caixa");
    caixa_ = painel_->make_child<engine::VBoxContainer>("Coluna");
    caixa_->set_separation(12);
}

void DialogoArvore::centrada(float largura) {
    // Only the width gets a floor; the height follows the content. Growing both ways keeps the box
    // centred as it gets larger.
    painel_->set_custom_minimum_size({largura, 0});
    painel_->set_anchors_preset(engine::LayoutPreset::Center);
    painel_->set_h_grow_direction(engine::GrowDirection::Both);
    painel_->set_v_grow_direction(engine::GrowDirection::Both);
}

void DialogoArvore::recuada(float lado, float topo) {
    painel_->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    // Offsets count from the anchored edge, so the right and bottom ones are negative to move
    // inwards: `recuada(60, 40)` on a 1280x720 area spans 60 to 1220 across and 40 to 680 down.
    painel_->set_offset(Side::Left, lado);
    painel_->set_offset(Side::Right, -lado);
    painel_->set_offset(Side::Top, topo);
    painel_->set_offset(Side::Bottom, -topo);
}

engine::Label* DialogoArvore::cabecalho(const std::string& titulo, engine::Button** fechar) {
    auto* linha = caixa_->make_child<engine::HBoxContainer>("Cabecalho");
    engine::Label* t = linha->add(
        UIKit::titulo(titulo, 28, UIKit::cor("ouro_brilho"), engine::HorizontalAlignment::Left, 6));
    t->set_name("Titulo");
    // The title takes the spare width, which pushes the button to the right end.
    t->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    engine::Button* b = linha->add(UIKit::make_button("ouro", "SM", "Fechar"));
    b->set_name("Fechar");
    // The button has no action yet; the caller connects it through this pointer, or passes null to
    // skip it.
    if (fechar) *fechar = b;
    return t;
}

}  // namespace scenes
