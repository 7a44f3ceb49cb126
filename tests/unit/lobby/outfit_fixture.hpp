#pragma once

#include <gtest/gtest.h>

#include "autoload/chars.hpp"
#include "scenes/lobby/outfit_window.hpp"
#include "support/conexao_roteiro.hpp"
#include "support/fake_audio.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace lobby_teste {

// The outfit window at 1280 x 720 over the shipped game data, with the real
// account service offline and a sound service that only records.
class OutfitTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size({1280, 720});
        audio = add<support::FakeAudio>();
        chars = add<autoload::Chars>();
        rede.online = false;
        chars->set_conexao(rede.conexao());
        janela = add<scenes::OutfitWindow>();
        janela->fit_to({1280, 720});
        h.step();
    }

    autoload_teste::PastaUsuario pasta{"outfit"};
    support::ConexaoRoteiro rede;
    support::FakeAudio* audio = nullptr;
    autoload::Chars* chars = nullptr;
    scenes::OutfitWindow* janela = nullptr;
};

}  // namespace lobby_teste
