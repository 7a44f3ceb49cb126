#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene_tree.hpp"
#include "game/chat/hud_chat.hpp"
#include "game/hud/hud.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/hud/shop_window.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/world/mundo.hpp"
#include "game/world/npcs.hpp"
#include "game/world/zonas.hpp"
#include "scenes/jogo/jogo.hpp"
#include "support/conta_falsa.hpp"
#include "support/dados_da_partida.hpp"
#include "support/fake_audio.hpp"
#include "support/rede_falsa.hpp"
#include "support/router_falso.hpp"
#include "ui/luz.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"
#include "unit/gamenet/espelho_fixture.hpp"

namespace jogo_teste {

using engine::Array;
using engine::Dictionary;
using engine::Vector2;
using scenes::Jogo;
using ui::ServicoRouter;

// The match screen at 1280 x 720 on the built game data, with the
// connection, account and router doubles; the screen is opened by path, as
// the router opens it.
class JogoTest : public ui_test::UiTest {
  protected:
    static constexpr int LARG = 1280;
    static constexpr int ALT = 720;

    void SetUp() override {
        UiTest::SetUp();
        support::usar_dados_da_partida();
        world::Zonas::limpar_teste();
        gui().set_viewport_size({LARG, ALT});
        ui::Luz& l = ui::Luz::get();
        leve_antes_ = l.leve;
        l.leve = false;
        audio = add<support::FakeAudio>();
        router = add<support::RouterFalso>();
        rede = add<support::RedeFalsa>();
        conta = add<support::ContaFalsa>();
        conta->online = true;
        conta->classe("knight", 5, 300);
        tree().register_screen(ServicoRouter::GAME_SCENE, [] { return std::make_unique<Jogo>(); });
        tree().register_screen("outra", [] { return std::make_unique<engine::Node>("Outra"); });
    }
    void TearDown() override {
        tree().change_screen("outra");
        h.step();
        world::Zonas::limpar_teste();
        ui::Luz::get().leve = leve_antes_;
    }

    Jogo* jogo() { return dynamic_cast<Jogo*>(tree().current_screen()); }

    // Opens the screen (the change applies at the end of the frame).
    Jogo* abrir() {
        tree().change_screen(ServicoRouter::GAME_SCENE);
        h.step();
        return jogo();
    }
    // The hub, entered with the room's answer.
    Jogo* abrir_hub(int64_t pid = 7) {
        conta->in_hub = true;
        abrir();
        EXPECT_EQ(rede->op_esperando(), "sala.entrar");
        rede->aceitar(Dictionary{{"pid", pid}});
        h.step();
        h.step();
        EXPECT_TRUE(jogo() && jogo()->rodando());
        return jogo();
    }

    // Steps until `pronto` holds, at most `max` frames; whether it did.
    bool ate(const std::function<bool()>& pronto, int max = 600, double dt = 1.0 / 60.0) {
        for (int i = 0; i < max; ++i) {
            if (pronto()) return true;
            h.step(dt);
        }
        return pronto();
    }

    // A transfer to the shipped free zone.
    static Dictionary transito_vale(Dictionary extra = {}) {
        Dictionary t{{"zona", "vale_sombrio"},      {"tipo", "aberta"},
                     {"nome", "Vale Sombrio"},      {"mapa", "vale_sombrio"},
                     {"sala_id", "vale_sombrio#1"}, {"epoca", 3}};
        for (const auto& [k, v] : extra) t.set(k, v);
        return t;
    }
    // Opens the screen by transfer and waits for its "zona.pronto".
    Jogo* abrir_por_transito(Dictionary t) {
        conta->zona_alvo = std::move(t);
        abrir();
        ate([this] { return rede->op_esperando() == "zona.pronto" || !router->erro.empty(); });
        return jogo();
    }
    // A snapshot that holds the local player: the mirror confirms it.
    void snapshot_com(int64_t pid, Vector2 pos = {6.5f, 20.5f}) {
        rede->espelho.snapshot.emit(
            espelho_teste::snap(++tick_, Array{espelho_teste::reg(pid, pos.x, pos.y)}));
    }

    std::vector<std::string> linhas_chat() {
        std::vector<std::string> out;
        Jogo* j = jogo();
        if (!j || !j->hud || !j->hud->chat) return out;
        for (const auto& [canal, lista] : j->hud->chat->model.history) {
            for (const engine::Variant& v : lista.as_array()) {
                if (const auto* d = v.get_if<Dictionary>())
                    out.push_back(d->get_string("text", ""));
            }
        }
        return out;
    }

    autoload_teste::PastaUsuario pasta{"jogo"};
    support::FakeAudio* audio = nullptr;
    support::RouterFalso* router = nullptr;
    support::RedeFalsa* rede = nullptr;
    support::ContaFalsa* conta = nullptr;

  private:
    bool leve_antes_ = false;
    int64_t tick_ = 0;
};

}  // namespace jogo_teste
