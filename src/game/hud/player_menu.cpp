/*
 * Fills a small panel with action buttons for one player and closes itself after any of them.
 * Setup builds the buttons, and positioning waits a frame before it reads the panel's size.
 * Presses outside and the menu action arrive through two separate input handlers, and all ways of
 * closing meet in one method.
 */
#include "game/hud/player_menu.hpp"

#include <algorithm>
#include <tuple>

#include "engine/scene/wait.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/input/input2.hpp"
#include "ui/texto_limpo.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Vector2;
using ui::UIKit;

PlayerMenu::PlayerMenu() : ui::MedPanel("PlayerMenu") {
    // Above the rest of the HUD.
    set_z_index(50);
    set_process_input(true);
    set_process_unhandled_input(true);
}

PlayerMenu& PlayerMenu::setup(const std::string& jogador) {
    jogador_ = jogador;
    auto* col = make_child<engine::VBoxContainer>("Botoes");
    col->set_separation(6);
    col->add(UIKit::titulo(ui::texto_limpo(jogador, 32), 24, UIKit::cor("ouro_brilho"),
                           engine::HorizontalAlignment::Center, 4))
        ->set_name("Titulo");
    // The first entry spells out std::tuple so the type of the list can be deduced; the others are
    // converted to it. An empty action marks the button that only closes.
    for (auto [texto, variante, nome_acao] : {
             std::tuple{"Seguir", "pedra", "seguir"},
             {"Convidar para grupo", "pedra", "grupo"},
             {"Trocar", "pedra", "trade"},
             {"Adicionar VIP", "pedra", "vip"},
             {"Fechar", "sangue", ""},
         }) {
        auto* b = col->add(UIKit::make_button(variante, "SM", texto));
        b->set_name(texto);
        std::string a = nome_acao;
        b->pressed.connect(*this, [this, a] {
            // The signal goes out before the menu queues its own deletion, so listeners still find
            // the menu and its player's name.
            if (!a.empty()) acao.emit(a, jogador_);
            fechar();
        });
    }
    return *this;
}

Vector2 PlayerMenu::canto(Vector2 ponto, Vector2 tamanho, Vector2 tela) {
    // One axis at a time: with a side of 200 on a screen of 1280, a point at 100 gives 108, while
    // 1200 gives 1076 instead of 1208. The outer max wins when the menu is larger than the screen,
    // which keeps its top-left corner visible.
    auto eixo = [](float p, float lado, float limite) {
        return std::max(MARGEM, std::min(p + AFASTAMENTO, limite - lado - MARGEM));
    };
    return {eixo(ponto.x, tamanho.x, tela.x), eixo(ponto.y, tamanho.y, tela.y)};
}

void PlayerMenu::posicionar(Vector2 ponto, Vector2 tela) {
    start(posicionar_depois(ref(), ponto, tela));
}

engine::Task<void> PlayerMenu::posicionar_depois(engine::NodeRef menu, Vector2 ponto,
                                                 Vector2 tela) {
    // The menu can be closed during this wait, so the coroutine holds a reference and checks it
    // afterwards instead of using `this`.
    co_await engine::next_frame();
    if (auto* m = menu.get_as<PlayerMenu>()) m->set_position(canto(ponto, m->size(), tela));
}

void PlayerMenu::fechar() {
    // Several events may ask to close before the deletion happens.
    if (!is_queued_for_deletion()) queue_free();
}

bool PlayerMenu::on_input(const engine::InputEvent& ev) {
    const auto* m = std::get_if<engine::MouseButtonEvent>(&ev);
    if (m && m->pressed && !global_rect().has_point(m->position)) fechar();
    // The press goes on to whatever lies below.
    return false;
}

bool PlayerMenu::on_unhandled_input(const engine::InputEvent& ev) {
    input::Input2* in = input::Input2::de(*this);
    if (!in || !in->is_action_pressed(ev, "menu")) return false;
    fechar();
    return true;
}

}  // namespace hud
