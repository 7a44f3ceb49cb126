/*
 * Builds its widgets once, on the first entry into the tree, and afterwards reacts to two buttons.
 * Both handlers go through the router: one returns to sign-in, the other starts a new connection
 * attempt when the session has something to connect with. busy_ is shared by the two, so a running
 * attempt blocks leaving as well as a second retry.
 */
#include "scenes/auth/servidor_indisponivel.hpp"

#include <string>

#include "engine/ui/button.hpp"
#include "engine/ui/center_container.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/v_box_container.hpp"
#include "ui/bg_pattern.hpp"
#include "ui/med_panel.hpp"
#include "ui/servico_router.hpp"
#include "ui/servico_sessao.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::LayoutPreset;
using engine::MouseFilter;
using ui::UIKit;

ServidorIndisponivel::ServidorIndisponivel() : engine::Control("ServidorIndisponivel") {}

void ServidorIndisponivel::on_enter_tree() {
    Control::on_enter_tree();
    // Entering the tree again must not build a second set of children; the existing ones and their
    // signal connections stay in use.
    if (montada_) return;
    montada_ = true;
    montar();
}

void ServidorIndisponivel::montar() {
    set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    make_child<ui::BgPattern>("Fundo")->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    auto* centro = make_child<engine::CenterContainer>("Centro");
    centro->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    centro->set_mouse_filter(MouseFilter::Ignore);
    auto* cartao = centro->make_child<ui::MedPanel>("Cartao");
    cartao->set_custom_minimum_size({640, 0});
    auto* margem = cartao->make_child<engine::MarginContainer>("Margem");
    margem->set_margin_all(24);
    margem->set_mouse_filter(MouseFilter::Ignore);
    auto* col = margem->make_child<engine::VBoxContainer>("Coluna");
    col->set_separation(22);
    col->set_mouse_filter(MouseFilter::Ignore);

    col->add(UIKit::titulo(TITULO, 40, UIKit::cor("ouro_brilho")))->set_name("Titulo");
    std::string texto;
    // Read once, while building: a later change of the router's error does not reach this label.
    // Without a router, or with an empty error, PADRAO is shown.
    if (ui::ServicoRouter* r = ui::ServicoRouter::de(*this)) texto = r->erro_conexao_ref();
    mensagem_ = col->add(UIKit::lbl(texto.empty() ? PADRAO : texto, 24));
    mensagem_->set_name("Mensagem");
    mensagem_->set_autowrap(true);
    mensagem_->set_custom_minimum_size({560, 0});

    auto* botoes = col->make_child<engine::HBoxContainer>("Botoes");
    botoes->set_separation(20);
    botoes->set_alignment(engine::BoxContainer::Alignment::Center);
    botoes->set_mouse_filter(MouseFilter::Ignore);
    voltar_ = botoes->add(UIKit::make_button("sangue", "MD", VOLTAR));
    voltar_->set_name("Voltar");
    // Widens the button but keeps the height that make_button gave it.
    voltar_->set_custom_minimum_size({220, voltar_->custom_minimum_size().y});
    voltar_->pressed.connect(*this, [this] { ao_voltar(); });
    tentar_ = botoes->add(UIKit::make_button("esmeralda", "MD", TENTAR));
    tentar_->set_name("Tentar");
    tentar_->set_custom_minimum_size({280, tentar_->custom_minimum_size().y});
    tentar_->pressed.connect(*this, [this] { ao_tentar(); });
}

void ServidorIndisponivel::ao_voltar() {
    if (busy_) return;
    if (ui::ServicoRouter* r = ui::ServicoRouter::de(*this))
        r->go_to(ui::ServicoRouter::AUTH_SCENE);
}

void ServidorIndisponivel::ao_tentar() {
    if (busy_) return;
    // Set before the router is called, so a second press returns at the check above. After
    // entrar_online() nothing here clears it, because the router is expected to replace this
    // screen.
    busy_ = true;
    tentar_->set_disabled(true);
    tentar_->set_text(AGUARDE);
    ui::ServicoRouter* r = ui::ServicoRouter::de(*this);
    const ui::ServicoSessao* s = ui::ServicoSessao::de(*this);
    // Nothing to connect with: back to sign-in without asking anyone.
    if (!s || (!s->dev_ativo() && !s->tem_tokens())) {
        // No attempt was started, so the button gets its text and enabled state back before
        // leaving; this also leaves the screen usable if there is no router to change the scene.
        busy_ = false;
        tentar_->set_disabled(false);
        tentar_->set_text(TENTAR);
        if (r) r->go_to(ui::ServicoRouter::AUTH_SCENE);
        return;
    }
    // The router opens the next screen, this one anew on another failure.
    if (r) r->entrar_online();
}

}  // namespace scenes
