// The first screen: the title before any work, each outcome of the update
// check, the stage switch of the command line and the hand-over to the
// router with or without a restored session.
#include "scenes/boot/boot.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/world/mundo.hpp"
#include "support/pixels.hpp"
#include "telas_fixture.hpp"
#include "ui/ui_kit.hpp"

namespace {

using scenes::Boot;

// Boot::fase_pedida keeps the text after the last "--fase=", even when that text is empty:
// "--fase=floresta_2" followed by "--fase=" gives "", so a later empty switch cancels an earlier
// stage. The match needs both dashes, which is why "-fase=floresta_1" and "fase=floresta_2" are
// passed over.
TEST(BootFase, TheLastSwitchWins) {
    struct Caso {
        std::vector<std::string> args;
        std::string id;
    };
    const std::vector<Caso> casos = {
        {{}, ""},
        {{"--data=x", "--fullscreen"}, ""},
        {{"--fase=floresta_1"}, "floresta_1"},
        {{"--fase=floresta_1", "--x", "--fase=floresta_2"}, "floresta_2"},
        {{"--fase=floresta_2", "--fase="}, ""},
        {{"-fase=floresta_1", "fase=floresta_2"}, ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(Boot::fase_pedida(c.args), c.id) << c.id;
}

class BootTeste : public telas_teste::TelasTeste {
  protected:
    Boot* tela = nullptr;
    // The command line is set before the screen is added, so Boot finds the test's switches
    // whenever it reads them. The first entry stands for the program name; the switches follow it.
    // One frame runs here, and the updater's answer is left to the test.
    void abrir_boot(const std::vector<const char*>& args = {}) {
        std::vector<const char*> argv = {"cliente"};
        argv.insert(argv.end(), args.begin(), args.end());
        engine::OsServices::get().set_command_line(static_cast<int>(argv.size()), argv.data());
        tela = add<Boot>();
        h.step();
    }
    // Three frames of 1/60 s come to 0.05 s: enough for answers already given to be acted on, and
    // far short of the screen's timed waits.
    void passos(int n = 3) { h.step(1.0 / 60.0, n); }
    std::string status() const { return tela->status().text(); }
};

TEST_F(BootTeste, ShowsTheTitleBeforeTheCheckStarts) {
    // Opened as the router opens it: as a screen change inside a frame.
    int checagens_no_desenho = -1;
    std::string status_no_desenho;
    // The hook samples only the first draw that has a current screen. The value -1 means "not
    // sampled yet", so later draws return early and cannot overwrite what the first one saw.
    tree().set_draw_hook([&](engine::SceneTree&) {
        if (checagens_no_desenho >= 0 || !tree().current_screen()) return;
        checagens_no_desenho = atualizador.checagens;
        status_no_desenho = static_cast<Boot*>(tree().current_screen())->status().text();
    });
    tree().change_screen_to(std::make_unique<Boot>(), "scenes/boot/boot");
    h.step();
    // The hook holds references to locals of this test, so it is removed before they go out of
    // scope.
    tree().set_draw_hook({});
    EXPECT_EQ(checagens_no_desenho, 0);
    EXPECT_EQ(status_no_desenho, "Carregando...");
    tela = static_cast<Boot*>(tree().current_screen());
    auto* titulo = dynamic_cast<engine::Label*>(tela->find_child("Titulo", true));
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->text(), "QUELVAR");
    // The check starts only in a later frame than the first draw, and exactly once.
    h.step();
    EXPECT_EQ(atualizador.checagens, 1);
    // The updater's progress texts replace the status line.
    atualizador.progresso.emit("Baixando 42%", 0.42f);
    EXPECT_EQ(status(), "Baixando 42%");
}

TEST_F(BootTeste, OkWithoutASessionOpensSignIn) {
    abrir_boot();
    atualizador.checado.set(true);
    passos();
    EXPECT_EQ(atualizador.boots_ok, 1);
    EXPECT_EQ(sessao->restauros, 1);
    // The start is already confirmed and the restore asked for, but its answer is still pending,
    // so the router must not have been called yet.
    EXPECT_TRUE(router->idas.empty());
    sessao->restaurou.set(false);
    passos();
    EXPECT_EQ(router->idas, std::vector<std::string>{ui::ServicoRouter::AUTH_SCENE});
    EXPECT_EQ(router->entradas, 0);
}

// The two ways out exclude each other: a restored session calls the router's entry once and asks
// for no scene change, while a failed restore does the reverse.
TEST_F(BootTeste, ARestoredSessionEntersThroughTheRouter) {
    abrir_boot();
    atualizador.checado.set(true);
    sessao->restaurou.set(true);
    passos();
    EXPECT_EQ(router->entradas, 1);
    EXPECT_TRUE(router->idas.empty());
    EXPECT_TRUE(tela->terminou());
}

// The router drops a change asked for while the one that opened this screen
// still fades in: the hand-over waits for it.
TEST_F(BootTeste, TheHandOverWaitsForTheRoutersFadeIn) {
    for (bool restaurada : {false, true}) {
        // Busy is set before the screen opens and both answers are given at once, so during the
        // five frames nothing but this flag can hold the hand-over back.
        router->ocupado = true;
        router->idas.clear();
        router->entradas = 0;
        // The session double is shared by both passes and its result already holds the first
        // answer, so each pass gets a fresh one.
        sessao->restaurou = engine::Later<bool>();
        sessao->restaurou.set(restaurada);
        abrir_boot();
        atualizador.checado.set(true);
        passos(5);
        EXPECT_TRUE(router->idas.empty());
        EXPECT_EQ(router->entradas, 0);
        router->ocupado = false;
        passos();
        EXPECT_EQ(router->entradas, restaurada ? 1 : 0);
        EXPECT_EQ(router->idas.size(), restaurada ? 0u : 1u);
        // The screen is removed, with a frame to carry that out, so the next pass does not run
        // beside an old Boot.
        tela->queue_free();
        h.step();
    }
}

TEST_F(BootTeste, ARestartWaitsThenRestartsAndGoesNoFurther) {
    atualizador.estado_dado = "reiniciar";
    abrir_boot();
    atualizador.checado.set(true);
    passos();
    EXPECT_EQ(status(), "Atualizado! Reiniciando...");
    // The wait is bracketed: 0.05 s from passos plus 6 x 0.1 s is 0.65 s, still no restart; three
    // more steps make 0.95 s, and it has happened once.
    h.step(0.1, 6);
    EXPECT_EQ(atualizador.reinicios, 0);
    h.step(0.1, 3);
    EXPECT_EQ(atualizador.reinicios, 1);
    // A restart ends the sequence here: the start is not confirmed, no session is restored and the
    // router is left alone.
    EXPECT_EQ(atualizador.boots_ok, 0);
    EXPECT_EQ(sessao->restauros, 0);
    EXPECT_TRUE(router->idas.empty());
}

TEST_F(BootTeste, AReopenOffersOnlyToClose) {
    atualizador.estado_dado = "reabrir";
    abrir_boot();
    atualizador.checado.set(true);
    passos();
    EXPECT_EQ(status(), "Atualizado! Feche o jogo e abra de novo.");
    engine::Button* fechar = tela->botao("Fechar");
    ASSERT_NE(fechar, nullptr);
    EXPECT_EQ(tela->botao("Atualizar"), nullptr);
    // Three one-second frames show that this state has no timeout: it neither goes on to the
    // session nor quits until the button is pressed.
    h.step(1.0, 3);
    EXPECT_EQ(sessao->restauros, 0);
    EXPECT_FALSE(engine::OsServices::get().quit_requested());
    apertar(fechar);
    EXPECT_TRUE(engine::OsServices::get().quit_requested());
}

TEST_F(BootTeste, AReinstallDownloadsAndLetsAFailedOneBeTriedAgain) {
    // The outcome of the install is scripted up front, but it takes effect only when the test
    // resolves instalado, which leaves room to check the screen while the download is pending.
    atualizador.estado_dado = "reinstalar";
    atualizador.estado_instalar = "erro";
    atualizador.mensagem_instalar = "Falha ao baixar: sem rede";
    abrir_boot();
    atualizador.checado.set(true);
    passos();
    EXPECT_EQ(status(), "Nova versao disponivel.");
    engine::Button* atualizar = tela->botao("Atualizar");
    engine::Button* sair = tela->botao("Sair");
    ASSERT_NE(atualizar, nullptr);
    ASSERT_NE(sair, nullptr);
    EXPECT_EQ(sessao->restauros, 0);

    apertar(atualizar);
    EXPECT_EQ(atualizador.instalacoes, 1);
    EXPECT_TRUE(atualizar->is_disabled());
    EXPECT_EQ(status(), "Baixando...");
    apertar(atualizar);  // disabled: no second download
    EXPECT_EQ(atualizador.instalacoes, 1);
    atualizador.instalado.set(true);
    passos();
    EXPECT_EQ(status(), "Falha ao baixar: sem rede");
    EXPECT_FALSE(atualizar->is_disabled());

    // The first result is already resolved. It is replaced before the second press so that this
    // attempt waits for its own answer instead of finding the old one.
    atualizador.instalado = engine::Later<bool>();
    atualizador.estado_instalar = "ok";
    apertar(atualizar);
    atualizador.instalado.set(true);
    passos();
    EXPECT_EQ(atualizador.instalacoes, 2);
    EXPECT_EQ(status(), "Instale o arquivo baixado e abra o jogo de novo.");
    // After a successful download the button stays disabled, unlike after a failure, and leaving
    // is the only action left.
    EXPECT_TRUE(atualizar->is_disabled());

    apertar(sair);
    EXPECT_TRUE(engine::OsServices::get().quit_requested());
    EXPECT_EQ(sessao->restauros, 0);
}

TEST_F(BootTeste, AnErrorStandsForTwoSecondsThenStartUpGoesOn) {
    atualizador.estado_dado = "erro";
    atualizador.mensagem_dada = "Atualizacao corrompida.";
    abrir_boot();
    atualizador.checado.set(true);
    passos();
    EXPECT_EQ(status(), "Atualizacao corrompida.");
    // The two seconds are bracketed: 0.05 s plus 18 x 0.1 s is 1.85 s, still waiting; three more
    // steps make 2.15 s. Unlike a restart or a reinstall, an error then confirms the start and
    // restores the session as usual.
    h.step(0.1, 18);
    EXPECT_EQ(sessao->restauros, 0);
    EXPECT_EQ(atualizador.boots_ok, 0);
    h.step(0.1, 3);
    EXPECT_EQ(sessao->restauros, 1);
    EXPECT_EQ(atualizador.boots_ok, 1);
}

TEST_F(BootTeste, AStageOnTheCommandLineIsPlayedAfterARestoredSession) {
    // The stage is looked up first, so a change in the game data that drops it fails here and not
    // in the comparisons below.
    const world::FaseRef ref = world::Mundo::achar_fase("floresta_2");
    ASSERT_FALSE(ref.vazio());
    abrir_boot({"--fase=vila_inicial", "--fase=floresta_2"});
    atualizador.checado.set(true);
    sessao->restaurou.set(true);
    passos();
    EXPECT_EQ(router->entradas, 1);
    // Boot does not open the stage itself: it leaves a callback for the router to run once
    // connected. The router double only records, so the test calls it by hand, and that call sets
    // the stage and its city and asks for the game scene.
    ASSERT_TRUE(router->depois_de_conectar);
    router->depois_de_conectar();
    EXPECT_EQ(chars->current_fase.get_string("id"), "floresta_2");
    EXPECT_EQ(chars->current_city, ref.cidade.get_string("id"));
    EXPECT_EQ(router->idas, std::vector<std::string>{ui::ServicoRouter::GAME_SCENE});
}

// An id that matches no stage leaves no callback behind, and the entry itself goes ahead as if no
// switch had been given.
TEST_F(BootTeste, AnUnknownStageIsIgnored) {
    abrir_boot({"--fase=nao_existe"});
    atualizador.checado.set(true);
    sessao->restaurou.set(true);
    passos();
    EXPECT_EQ(router->entradas, 1);
    EXPECT_FALSE(router->depois_de_conectar);
}

TEST_F(BootTeste, WithoutARestoredSessionTheStageIsForgotten) {
    abrir_boot({"--fase=floresta_1"});
    atualizador.checado.set(true);
    sessao->restaurou.set(false);
    passos();
    // No callback is left behind, so a later sign-in does not inherit the stage from the command
    // line.
    EXPECT_FALSE(router->depois_de_conectar);
    EXPECT_EQ(router->idas, std::vector<std::string>{ui::ServicoRouter::AUTH_SCENE});
}

TEST_F(BootTeste, Shot) {
    // This state is used because it shows two buttons under the title.
    atualizador.estado_dado = "reinstalar";
    abrir_boot();
    atualizador.checado.set(true);
    passos();
    h.step(0.5, 2);
    engine::Image img = quadro();
    ASSERT_FALSE(img.empty());
    guardar(img, "boot");
    // The gold title across the middle, the buttons under it.
    int dourados = 0;
    for (int y = 300; y < 420; ++y)
        for (int x = 440; x < 840; ++x) {
            engine::Color c = img.get_pixel(x, y);
            // Each match adds 1. The limit on blue keeps white text out, since white passes the
            // red and green tests. The area is 400 x 120, or 48000 pixels, of which more than 800
            // must be gold.
            dourados += c.r > 0.6f && c.g > 0.45f && c.b < 0.5f;
        }
    EXPECT_GT(dourados, 800);
    for (const char* b : {"Atualizar", "Sair"}) {
        engine::Rect2 r = tela->botao(b)->global_rect();
        EXPECT_GE(r.position.y, 0.0f) << b;
        EXPECT_LE(r.position.y + r.size.y, 720.0f) << b;
    }
}

}  // namespace
