#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "autoload/chars.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/label.hpp"
#include "game/input/input2.hpp"
#include "game/sim/sim_const.hpp"
#include "scenes/personagem/class_card.hpp"
#include "scenes/personagem/personagem_screen.hpp"
#include "scenes/personagem/skill_tile.hpp"
#include "support/conexao_roteiro.hpp"
#include "support/fake_audio.hpp"
#include "support/router_falso.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace personagem_teste {

// The character screen at 1280 x 720 over the shipped game data, with the
// real account and input services (the account offline until a test puts
// its scripted connection online), a router that only records and a sound
// service that only records.
class PersonagemTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size({1280, 720});
        audio = add<support::FakeAudio>();
        router = add<support::RouterFalso>();
        in = add<input::Input2>();
        chars = add<autoload::Chars>();
        rede.online = false;
        chars->set_conexao(rede.conexao());
        h.step();
    }
    void TearDown() override { sim::set_balance({}); }

    scenes::PersonagemScreen* abrir() {
        tela = add<scenes::PersonagemScreen>();
        h.step();
        h.step();
        return tela;
    }
    std::string texto(std::string_view nome) const {
        engine::Label* l = tela->label(nome);
        return l ? l->text() : std::string("(sem rotulo)");
    }
    engine::Image quadro(int w = 1280, int hgt = 720) {
        auto r = engine::Renderer::create_software(w, hgt);
        if (!r) return {};
        r->clear(engine::Color(0, 0, 0, 1));
        tree().draw(*r);
        return r->read_pixels();
    }

    autoload_teste::PastaUsuario pasta{"personagem"};
    support::ConexaoRoteiro rede;
    support::FakeAudio* audio = nullptr;
    support::RouterFalso* router = nullptr;
    input::Input2* in = nullptr;
    autoload::Chars* chars = nullptr;
    scenes::PersonagemScreen* tela = nullptr;
};

}  // namespace personagem_teste
