// The match screen's calls into its two collaborators: the input (clicks,
// keys, aiming) and the network features (chat, party, requests, the stage
// result). Each is built in its own files; until a collaborator is part of
// the build the screen runs without it.

#include "game/hud/inventory_window.hpp"
#include "scenes/jogo/jogo.hpp"

#if __has_include("scenes/jogo/jogo_input.hpp")
#include "scenes/jogo/jogo_input.hpp"
#define JOGO_COM_INPUT 1
#else
namespace scenes {
class JogoInput {};
}  // namespace scenes
#endif

#if __has_include("scenes/jogo/jogo_rede.hpp")
#include "scenes/jogo/jogo_rede.hpp"
#include "scenes/jogo/result_window.hpp"
#define JOGO_COM_REDE 1
#else
namespace scenes {
class JogoRede {};
}  // namespace scenes
#endif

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
#ifdef JOGO_COM_INPUT
    input = std::make_unique<JogoInput>(*this);
#endif
}

void Jogo::criar_rede() {
#ifdef JOGO_COM_REDE
    rede = std::make_unique<JogoRede>(*this);
#endif
}

void Jogo::criar_resultado() {
#ifdef JOGO_COM_REDE
    if (rede) rede->criar_resultado();
#endif
}

void Jogo::iniciar_quests() {
#ifdef JOGO_COM_REDE
    if (rede) rede->iniciar_quests();
#endif
}

void Jogo::ligar_inventario() {
#ifdef JOGO_COM_REDE
    conexoes_.emplace_back(inventory->equip_requested.connect([this](const std::string& item) {
        if (rede) rede->pedir_equipar(item);
    }));
    conexoes_.emplace_back(inventory->unequip_requested.connect([this](const std::string& slot) {
        if (rede) rede->pedir_remover(slot);
    }));
#endif
}

void Jogo::repassar_evento([[maybe_unused]] const sim::SimEvent& ev) {
#ifdef JOGO_COM_REDE
    if (rede) rede->on_event(ev);
#endif
}

bool Jogo::repassar_input([[maybe_unused]] const engine::InputEvent& ev) {
#ifdef JOGO_COM_INPUT
    if (input) return input->unhandled_input(ev);
#endif
    return false;
}

void Jogo::passo_mao_direita([[maybe_unused]] double dt) {
#ifdef JOGO_COM_INPUT
    if (input) input->right_hold_step(dt);
#endif
}

void Jogo::passo_mira([[maybe_unused]] double dt) {
#ifdef JOGO_COM_INPUT
    if (input) input->aim_step(dt);
#endif
}

void Jogo::atualizar_grupo() {
#ifdef JOGO_COM_REDE
    if (rede) rede->atualizar_grupo();
#endif
}

bool Jogo::result_visivel() const {
#ifdef JOGO_COM_REDE
    return result && result->is_visible();
#else
    return false;
#endif
}

}  // namespace scenes
