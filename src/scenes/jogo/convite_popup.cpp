/*
 * Builds a panel with a title, a text and two buttons from the kind of invitation and the sender's
 * name. The presses come out again as the panel's own signals; it neither closes itself nor sends
 * an answer. Two static functions choose the wording by kind.
 */
#include "scenes/jogo/convite_popup.hpp"

#include <fmt/printf.h>

#include <memory>

#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/v_box_container.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using ui::UIKit;

// The parameters are moved into the members first, so the body must read `tipo_` and `de_`; the
// moved-from parameters no longer hold a known text.
ConvitePopup::ConvitePopup(std::string tipo, std::string de)
    : ui::MedPanel("ConvitePopup"), tipo_(std::move(tipo)), de_(std::move(de)) {
    set_z_index(Z);
    auto* col = make_child<engine::VBoxContainer>("Coluna");
    col->set_separation(10);
    titulo_ = col->add(UIKit::titulo(titulo_de(tipo_), TITULO_PX, UIKit::cor("ouro_brilho"),
                                     engine::HorizontalAlignment::Center, 6));
    titulo_->set_name("Titulo");
    texto_ = col->add(UIKit::lbl(texto_de(tipo_, de_), TEXTO_PX, UIKit::TEXTO,
                                 engine::HorizontalAlignment::Center, 4));
    texto_->set_name("Texto");
    texto_->set_autowrap(true);
    // Wrapping needs a width to wrap at: this keeps the label at least 340 wide and leaves the
    // height to the text.
    texto_->set_custom_minimum_size({TEXTO_LARGURA, 0});

    auto* fila = col->make_child<engine::HBoxContainer>("Botoes");
    fila->set_separation(SEPARACAO_BOTOES);
    fila->set_alignment(engine::BoxContainer::Alignment::Center);
    aceitar_btn_ = fila->add(UIKit::make_button("esmeralda", "MD", "Aceitar"));
    aceitar_btn_->set_name("Aceitar");
    recusar_btn_ = fila->add(UIKit::make_button("sangue", "MD", "Recusar"));
    recusar_btn_->set_name("Recusar");
    aceitar_btn_->pressed.connect(*this, [this] { aceitar.emit(); });
    recusar_btn_->pressed.connect(*this, [this] { recusar.emit(); });
}

// A kind not listed here still gets a general title, and texto_de() has a matching general
// sentence, so a new kind shows up without a change here.
std::string ConvitePopup::titulo_de(const std::string& tipo) {
    if (tipo == "grupo") return "Convite de grupo";
    if (tipo == "vip") return "Pedido de amizade";
    if (tipo == "trade") return "Pedido de troca";
    return "Convite";
}

// In these formats "%%" prints one percent sign, so the group text reads "(+20% de experiencia)".
std::string ConvitePopup::texto_de(const std::string& tipo, const std::string& de) {
    // The name goes in as an argument, never as the format.
    if (tipo == "grupo")
        return fmt::sprintf("%s convidou voce para o grupo (+20%% de experiencia).", de);
    if (tipo == "vip") return fmt::sprintf("%s quer te adicionar na lista de amigos (VIP).", de);
    if (tipo == "trade") return fmt::sprintf("%s quer trocar itens com voce.", de);
    return fmt::sprintf("%s enviou um convite.", de);
}

}  // namespace scenes
