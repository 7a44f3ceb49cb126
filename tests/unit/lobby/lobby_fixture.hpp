#pragma once

#include <gtest/gtest.h>

#include <string>

#include "autoload/chars.hpp"
#include "engine/ui/label.hpp"
#include "game/input/input2.hpp"
#include "scenes/lobby/lobby.hpp"
#include "support/conexao_roteiro.hpp"
#include "support/fake_audio.hpp"
#include "support/router_falso.hpp"
#include "support/sessao_falsa.hpp"
#include "ui/components/big_button.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace lobby_teste {

// The lobby at 1280 x 720 over the shipped game data, with the real account
// and input services (the account offline until a test puts its scripted
// connection online), a sign-in service holding a player record, a router
// that only records and a sound service that only records.
class LobbyTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size({1280, 720});
        audio = add<support::FakeAudio>();
        router = add<support::RouterFalso>();
        in = add<input::Input2>();
        sessao = add<support::SessaoFalsa>();
        sessao->player = engine::Dictionary{{"username", "ana"}, {"gold", 1250}, {"gems", 37}};
        chars = add<autoload::Chars>();
        rede.online = false;
        chars->set_conexao(rede.conexao());
        h.step();
    }

    scenes::Lobby* abrir() {
        tela = add<scenes::Lobby>();
        h.step();
        h.step();
        return tela;
    }
    // The class's record with its level, experience and equipment, selected.
    void classe(const std::string& cls, int64_t level, engine::Dictionary equip,
                engine::Array inventory = {}, int64_t xp = 0) {
        chars->conta.data.set(cls, engine::Dictionary{{"starter", true},
                                                      {"level", level},
                                                      {"xp", xp},
                                                      {"gold", 10},
                                                      {"equip", equip},
                                                      {"inventory", inventory}});
        chars->conta.selected = cls;
    }
    std::string texto(std::string_view nome) const {
        engine::Label* l = tela->label(nome);
        return l ? l->text() : std::string("(sem rotulo)");
    }
    engine::Vector2 centro(const engine::Control* c) const {
        return c->global_transform().xform(c->size() / 2.0f);
    }

    autoload_teste::PastaUsuario pasta{"lobby"};
    support::ConexaoRoteiro rede;
    support::FakeAudio* audio = nullptr;
    support::RouterFalso* router = nullptr;
    input::Input2* in = nullptr;
    support::SessaoFalsa* sessao = nullptr;
    autoload::Chars* chars = nullptr;
    scenes::Lobby* tela = nullptr;
};

}  // namespace lobby_teste
