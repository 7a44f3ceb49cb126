// The match screen's calls into its two collaborators: the input (clicks,
// keys, aiming) and the network features (chat, party, requests, the stage
// result), each built in its own files.

#include "game/hud/inventory_window.hpp"
#include "scenes/jogo/jogo.hpp"
#include "scenes/jogo/jogo_input.hpp"
#include "scenes/jogo/jogo_rede.hpp"
#include "scenes/jogo/result_window.hpp"

namespace scenes {

Jogo::Jogo() : engine::Node("Jogo"), builder(nullptr) {}

Jogo::~Jogo() {
    // The collaborators hold connections into the HUD and the view, which
    // are children and go after the members.
    soltar_colaboradores();
    conexoes_.clear();
}

void Jogo::soltar_colaboradores() {
    input.reset();
    rede.reset();
}

void Jogo::criar_input() {
    input = std::make_unique<JogoInput>(*this);
}

void Jogo::criar_rede() {
    rede = std::make_unique<JogoRede>(*this);
}

void Jogo::criar_resultado() {
    if (rede) rede->criar_resultado();
}

void Jogo::mostrar_talentos() {
    if (rede) rede->talentos();
}

void Jogo::iniciar_quests() {
    if (rede) rede->iniciar_quests();
}

void Jogo::ligar_inventario() {
    conexoes_.emplace_back(inventory->equip_requested.connect([this](const std::string& item) {
        if (rede) rede->pedir_equipar(item);
    }));
    conexoes_.emplace_back(inventory->unequip_requested.connect([this](const std::string& slot) {
        if (rede) rede->pedir_remover(slot);
    }));
}

void Jogo::repassar_evento(const sim::SimEvent& ev) {
    if (rede) rede->on_event(ev);
}

bool Jogo::repassar_input(const engine::InputEvent& ev) {
    return input && input->unhandled_input(ev);
}

void Jogo::passo_mao_direita(double dt) {
    if (input) input->right_hold_step(dt);
}

void Jogo::passo_mira(double dt) {
    if (input) input->aim_step(dt);
}

void Jogo::atualizar_grupo() {
    if (rede) rede->atualizar_grupo();
}

bool Jogo::result_visivel() const {
    return result && result->is_visible();
}

}  // namespace scenes
