// The server-unavailable screen: its text, the way back and the retry.
#include "scenes/auth/servidor_indisponivel.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "telas_fixture.hpp"

namespace {

using scenes::ServidorIndisponivel;

class Indisponivel : public telas_teste::TelasTeste {
  protected:
    ServidorIndisponivel* tela = nullptr;
};

// The text is taken per opened screen: the router's message is set before the second one opens,
// and with no message set the default shows.
TEST_F(Indisponivel, ShowsTheRoutersTextOrTheDefault) {
    tela = abrir<ServidorIndisponivel>();
    EXPECT_EQ(tela->mensagem().text(), "Não foi possível conectar ao servidor.");
    tela->queue_free();
    router->erro_conexao = "O servidor nao respondeu.";
    tela = abrir<ServidorIndisponivel>();
    EXPECT_EQ(tela->mensagem().text(), "O servidor nao respondeu.");
}

TEST_F(Indisponivel, BackGoesToSignIn) {
    tela = abrir<ServidorIndisponivel>();
    apertar(&tela->voltar());
    EXPECT_EQ(router->idas, std::vector<std::string>{ui::ServicoRouter::AUTH_SCENE});
}

// Neither dev nor tokens is set here, so there is nothing to connect with: the retry skips the
// router's entry and goes straight to sign-in.
TEST_F(Indisponivel, RetryWithNothingToConnectWithGoesToSignInWithoutARequest) {
    tela = abrir<ServidorIndisponivel>();
    apertar(&tela->tentar());
    EXPECT_EQ(router->entradas, 0);
    EXPECT_EQ(router->idas, std::vector<std::string>{ui::ServicoRouter::AUTH_SCENE});
}

TEST_F(Indisponivel, RetryConnectsOnceAndStaysBusy) {
    struct Caso {
        bool dev, tokens;
    };
    // Either one alone is enough for a retry: the cases set exactly one of the two flags.
    for (Caso c : {Caso{true, false}, Caso{false, true}}) {
        sessao->dev = c.dev;
        sessao->tokens = c.tokens;
        router->entradas = 0;
        router->idas.clear();
        // This result is never resolved, so the attempt stays pending and the screen stays busy
        // for the rest of the pass.
        router->entrada = engine::Later<bool>();
        tela = abrir<ServidorIndisponivel>();
        apertar(&tela->tentar());
        EXPECT_EQ(router->entradas, 1);
        EXPECT_TRUE(tela->busy());
        EXPECT_TRUE(tela->tentar().is_disabled());
        EXPECT_EQ(tela->tentar().text(), "Aguarde...");
        // Emitting the signal directly goes around the disabled button, so the screen's own busy
        // state has to refuse the second attempt. Going back is refused as well while the attempt
        // runs.
        tela->tentar().pressed.emit();
        apertar(&tela->voltar());
        EXPECT_EQ(router->entradas, 1);
        EXPECT_TRUE(router->idas.empty());
        // The old screen must be gone before the next case opens its own.
        tela->queue_free();
        h.step();
    }
}

TEST_F(Indisponivel, Shot) {
    // A message too long for one line, so that the height check at the end proves the wrapping.
    router->erro_conexao =
        "Não foi possível conectar ao servidor de jogo (127.0.0.1:7777). Verifique se ele está "
        "no ar e tente de novo.";
    tela = abrir<ServidorIndisponivel>();
    engine::Image img = quadro();
    ASSERT_FALSE(img.empty());
    guardar(img, "indisponivel");
    const engine::Rect2 tela_px{{0, 0}, {1280, 720}};
    // The casts give the list a single element type, which a braced list in a range-for needs.
    for (engine::Control* c : {static_cast<engine::Control*>(&tela->mensagem()),
                               static_cast<engine::Control*>(&tela->voltar()),
                               static_cast<engine::Control*>(&tela->tentar())}) {
        engine::Rect2 r = c->global_rect();
        EXPECT_TRUE(telas_teste::dentro(tela_px, r)) << c->name();
    }
    EXPECT_GE(tela->voltar().size().x, 220.0f);
    EXPECT_GE(tela->tentar().size().x, 280.0f);
    EXPECT_GE(tela->mensagem().size().x, 560.0f);
    EXPECT_GT(tela->mensagem().size().y, 40.0f);  // wrapped onto two lines
}

}  // namespace
