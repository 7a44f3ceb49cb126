/*
 * Checks what the intro screen does when its cut-scene ends. Whether skipped or finished, it must
 * record the flag "intro_cidade" once in the account and then ask the router once for the lobby. A
 * fake account and a fake router record those calls.
 */
#include "scenes/intro/intro_screen.hpp"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/input/key_codes.hpp"
#include "engine/ui/button.hpp"
#include "intro_fixture.hpp"
#include "support/conta_falsa.hpp"
#include "support/router_falso.hpp"

namespace {

using intro_teste::IntroTest;

class Tela : public IntroTest {
  protected:
    void SetUp() override {
        IntroTest::SetUp();
        conta = add<support::ContaFalsa>();
        router = add<support::RouterFalso>();
        tela = add<scenes::IntroScreen>();
        // The screen owns this scene. Pointing the fixture's `cena` at it lets clicar() and the
        // checks work without abrir().
        cena = &tela->cena();
        h.step(0.0);
    }
    support::ContaFalsa* conta = nullptr;
    support::RouterFalso* router = nullptr;
    scenes::IntroScreen* tela = nullptr;
};

TEST_F(Tela, SkippingRecordsTheFlagAndOpensTheLobby) {
    EXPECT_FALSE(cena->revisao);
    EXPECT_EQ(cena->global_rect(), (engine::Rect2{{0, 0}, TELA})) << "fills the screen";
    key(engine::keys::ESCAPE);
    EXPECT_EQ(conta->flags_postas,
              (std::vector<std::pair<std::string, bool>>{{"intro_cidade", true}}));
    EXPECT_TRUE(conta->flags().get_bool("intro_cidade", false));
    EXPECT_EQ(router->idas, (std::vector<std::string>{ui::ServicoRouter::LOBBY_SCENE}));
}

TEST_F(Tela, FinishingDoesTheSame) {
    cena->mostrar(5);
    // Completes the last line first; until then the final button ignores the mouse.
    key(engine::keys::SPACE);
    h.step();
    clicar(cena->botao_final());
    EXPECT_EQ(conta->flags_postas,
              (std::vector<std::pair<std::string, bool>>{{"intro_cidade", true}}));
    EXPECT_EQ(router->idas, (std::vector<std::string>{ui::ServicoRouter::LOBBY_SCENE}));
    EXPECT_EQ(cena->botao_final().text(), "Aceitar a missao");
}

}  // namespace
