/*
 * Runs a screen in a scene tree whose services are already in place. SetUp adds the service nodes
 * and hooks in the updater before a test opens anything; the test then scripts the doubles, opens
 * its screen and steps frames by hand. TearDown undoes what would outlast the test. For pictures,
 * quadro renders the tree in software and guardar saves the result.
 */
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "autoload/chars.hpp"
#include "engine/os/os_services.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "game/sim/sim_const.hpp"
#include "support/atualizador_falso.hpp"
#include "support/dados_da_partida.hpp"
#include "support/fake_audio.hpp"
#include "support/router_falso.hpp"
#include "support/sessao_falsa.hpp"
#include "support/shots.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace telas_teste {

// `r` lies inside `fora` (half a pixel of slack).
inline bool dentro(engine::Rect2 fora, engine::Rect2 r) {
    // The slack applies to each edge: inside a 1280 wide area starting at 0, a right edge at
    // 1280.4 passes and one at 1280.6 does not.
    return r.position.x >= fora.position.x - 0.5f && r.position.y >= fora.position.y - 0.5f &&
           r.position.x + r.size.x <= fora.position.x + fora.size.x + 0.5f &&
           r.position.y + r.size.y <= fora.position.y + fora.size.y + 0.5f;
}

// The screens before the lobby at 1280 x 720 over the shipped game data, with
// a router that only records, a scripted sign-in service and updater, the
// real account service (offline) and a sound service that only records.
class TelasTeste : public ui_test::UiTest {
  protected:
    static void SetUpTestSuite() {
        UiTest::SetUpTestSuite();
        support::usar_dados_da_partida();
    }
    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size({1280, 720});
        audio = add<support::FakeAudio>();
        router = add<support::RouterFalso>();
        sessao = add<support::SessaoFalsa>();
        chars = add<autoload::Chars>();
        atualizador.ligar(tree());
        h.step();
    }
    void TearDown() override {
        // The updater double is a member of this class and is destroyed before the base class, so
        // its slot is emptied first and no pointer to it stays behind.
        tree().attachment<ui::ServicoAtualizador::Vaga>().servico = nullptr;
        // The OS services are a process-wide instance; a command line or quit request left there
        // would reach the next test.
        engine::OsServices::get().restore_defaults();
        sim::set_balance({});
    }

    template <class T>
    T* abrir() {
        T* t = add<T>();
        h.step();
        h.step();
        return t;
    }
    // The frame between resizing and drawing lets the layout follow the new size. Without a
    // renderer the image is empty, which callers check before using it.
    engine::Image quadro(int w = 1280, int hgt = 720) {
        gui().set_viewport_size({float(w), float(hgt)});
        h.step();
        auto r = engine::Renderer::create_software(w, hgt);
        if (!r) return {};
        r->clear(engine::Color(0, 0, 0, 1));
        tree().draw(*r);
        return r->read_pixels();
    }
    void guardar(const engine::Image& img, const std::string& nome) {
        std::filesystem::create_directories(support::shots_dir());
        EXPECT_TRUE(img.save_png((support::shots_dir() / (nome + ".png")).string())) << nome;
    }

    autoload_teste::PastaUsuario pasta{"telas"};
    support::AtualizadorFalso atualizador;
    support::FakeAudio* audio = nullptr;
    support::RouterFalso* router = nullptr;
    support::SessaoFalsa* sessao = nullptr;
    autoload::Chars* chars = nullptr;
};

}  // namespace telas_teste
