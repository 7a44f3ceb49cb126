/*
 * Covers how the match screen is entered: directly into the hub or a stage, or through a zone
 * transfer. The account holds where to go, the fake network holds requests until a test accepts or
 * refuses them, and the fake router records screen changes, progress and errors. A direct entry
 * sends "sala.entrar" unless it adopts a mirror already in the room. A transfer prepares its map,
 * sends "zona.pronto", and runs only once a snapshot with the player has arrived. Time is stepped
 * by hand, so long waits cost nothing.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/log.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/view/game_scene.hpp"
#include "game/world/mapa_fonte.hpp"
#include "jogo_fixture.hpp"
#include "support/log_capturado.hpp"

namespace jogo_teste {
namespace {

// Compares whole lines; a line that merely contains the text does not count.
bool tem(const std::vector<std::string>& linhas, const std::string& l) {
    return std::find(linhas.begin(), linhas.end(), l) != linhas.end();
}

// ------------------------------------------------------------ room choice

TEST(JogoSala, TheTransfersTypeMakesTheHubAFreeZoneOrAStage) {
    support::usar_dados_da_partida();
    struct Caso {
        Dictionary transito;
        std::string id;
        bool hub, livre;
        std::string nome_fase;
    };
    // The room id is the transfer's "sala_id" when there is one, as in "vale_sombrio#2", and
    // otherwise its "zona". The last row leaves the stage name empty to skip that check, because a
    // stage's record comes from the game data rather than from the transfer's "x".
    const Caso casos[] = {
        {Dictionary{{"zona", "cidade"}, {"tipo", "cidade"}, {"nome", "Vila"}, {"mapa", "cidade"}},
         "cidade", true, true, "Vila"},
        {Dictionary{{"zona", "vale_sombrio"},
                    {"tipo", "aberta"},
                    {"nome", "Vale"},
                    {"mapa", "vale_sombrio"},
                    {"sala_id", "vale_sombrio#2"}},
         "vale_sombrio#2", false, true, "Vale"},
        {Dictionary{{"zona", "floresta_2"}, {"tipo", "fase"}, {"nome", "x"}, {"mapa", "pantano"}},
         "floresta_2", false, false, ""},
    };
    for (const Caso& c : casos) {
        const Jogo::Sala s = Jogo::escolher_sala(c.transito, false, {});
        EXPECT_EQ(s.id, c.id);
        EXPECT_EQ(s.hub, c.hub) << c.id;
        EXPECT_EQ(s.zona_livre, c.livre) << c.id;
        EXPECT_FALSE(s.map.empty()) << c.id;
        if (!c.nome_fase.empty()) {
            EXPECT_EQ(s.fase.get_string("nome"), c.nome_fase);
        }
    }
    // A stage by transfer plays the stage's own record: its goal and boss.
    const Jogo::Sala fase = Jogo::escolher_sala(casos[2].transito, false, {});
    EXPECT_EQ(fase.fase.get_string("id"), "floresta_2");
    EXPECT_EQ(fase.fase.get_int("meta_kills"), 10);

    // With no transfer the hub flag decides, and only without that flag does the chosen stage
    // count.
    const Jogo::Sala hub = Jogo::escolher_sala({}, true, {});
    EXPECT_EQ(hub.id, "cidade");
    EXPECT_EQ(hub.fase.get_string("nome"), "Vila de Aurora");
    EXPECT_TRUE(hub.hub && hub.zona_livre);

    // Without a chosen stage, the campaign's first.
    const Jogo::Sala primeira = Jogo::escolher_sala({}, false, {});
    EXPECT_EQ(primeira.id, "floresta_1");
    EXPECT_FALSE(primeira.zona_livre);
    const Jogo::Sala escolhida =
        Jogo::escolher_sala({}, false, world::Mundo::achar_fase("floresta_3").fase);
    EXPECT_EQ(escolhida.id, "floresta_3");
}

// Slugs become part of a file path, so separators and dots are refused. An "@" must be followed by
// a plain number: "cidade@6" passes, "vale@" and "x@1/2" do not.
TEST(JogoSala, OnlySlugsOfTheRuleOrOfTheZoneDirectoryNameAMap) {
    support::usar_dados_da_partida();
    for (const char* bom : {"vale_sombrio", "cidade@6", "mapa-2"})
        EXPECT_TRUE(Jogo::slug_aceito(bom)) << bom;
    for (const char* mau : {"../x", "", "a/b", "C:\\x", "vale@", "x@1/2"})
        EXPECT_FALSE(Jogo::slug_aceito(mau)) << mau;
}

// ------------------------------------------------------------ hub and stage

TEST_F(JogoTest, TheHubIsEnteredWithItsRoomAndTheServersPid) {
    // The 7 is the pid in the server's answer, which the mirror must take over as its own.
    abrir_hub(7);
    Jogo* j = jogo();
    ASSERT_NE(j, nullptr);
    const auto& p = rede->pedidos.front();
    EXPECT_EQ(p->op, "sala.entrar");
    EXPECT_EQ(p->args.get_string("sala"), "cidade");
    EXPECT_TRUE(p->args.get_bool("resync"));
    EXPECT_TRUE(j->hub);
    EXPECT_TRUE(j->zona_livre);
    EXPECT_FALSE(conta->in_hub) << "the hand-over value is cleared at once";
    EXPECT_EQ(j->sim->pid, 7);
    ASSERT_TRUE(j->player);
    EXPECT_EQ(j->player->type, "knight");
    EXPECT_EQ(j->player->level, 5) << "the account's record is applied";
    ASSERT_NE(j->hud, nullptr);
    ASSERT_NE(j->gs, nullptr);
    ASSERT_NE(j->inventory, nullptr);
    EXPECT_FALSE(j->inventory->is_visible());
    const auto linhas = linhas_chat();
    EXPECT_TRUE(tem(linhas, "Bem-vindo a Vila de Aurora."));
    EXPECT_TRUE(tem(linhas, Jogo::TXT_CIDADE));
    EXPECT_TRUE(tem(linhas, Jogo::TXT_TECLAS));
    EXPECT_EQ(j->hud->chat->player_name, "ana");
    EXPECT_EQ(j->hud->area_name(), "Vila de Aurora");
    EXPECT_FALSE(j->npcs_zona.empty()) << "the hub's NPCs come from its zone";
    ASSERT_NE(j->_falar_btn, nullptr);
}

TEST_F(JogoTest, ARefusedRoomLeadsToTheLobbyFromTheHubElseToTheWorldMap) {
    // The two rounds share one fixture, so the recorded routes and requests are cleared first, and
    // the screen is changed at the end to close the match before the next round opens.
    for (bool hub : {true, false}) {
        SCOPED_TRACE(hub);
        router->idas.clear();
        rede->pedidos.clear();
        support::LogCapturado log;
        conta->in_hub = hub;
        abrir();
        ASSERT_EQ(rede->op_esperando(), "sala.entrar");
        // A weak pointer watches the mirror without keeping it alive, so the expiry check below
        // really shows that the match still holds it.
        std::weak_ptr<net::SimEspelho> esp = jogo()->sim;
        rede->recusar("cheia");
        h.step();
        ASSERT_EQ(router->idas.size(), 1u);
        EXPECT_EQ(router->idas[0], hub ? ServicoRouter::LOBBY_SCENE : ServicoRouter::MAP_SCENE);
        EXPECT_TRUE(jogo()->_saindo);
        EXPECT_FALSE(jogo()->rodando());
        EXPECT_EQ(jogo()->hud, nullptr);
        ASSERT_FALSE(esp.expired());
        EXPECT_FALSE(esp.lock()->ligado()) << "the new mirror stops listening";
        EXPECT_TRUE(tem(log.linhas, "jogo: sala.entrar recusado (cheia)"));
        tree().change_screen("outra");
        h.step();
    }
}

TEST_F(JogoTest, AStageFromTheWorldMapTakesItsParkedMirror) {
    conta->current_fase = world::Mundo::achar_fase("floresta_2").fase;
    auto srv = rede->servico_espelho();
    auto parado = std::make_shared<net::SimEspelho>(srv, Dictionary{}, 4, "floresta_2");
    // Parks the mirror under its connection. The screen adopts it because its room id equals the
    // chosen stage's.
    net::SimEspelho::guardar_pendente(srv.get(), parado);
    abrir();
    Jogo* j = jogo();
    ASSERT_NE(j, nullptr);
    EXPECT_TRUE(rede->pedidos.empty()) << "an adopted mirror is already in its room";
    EXPECT_EQ(j->sim, parado);
    EXPECT_TRUE(j->rodando());
    EXPECT_EQ(j->meta, 10);
    EXPECT_TRUE(j->has_boss);
    EXPECT_FALSE(j->zona_livre);
    EXPECT_EQ(conta->current_fase.get_string("id"), "floresta_2") << "kept for a replay";
}

TEST_F(JogoTest, AMirrorParkedForAnotherRoomStopsAndANewOneEnters) {
    auto srv = rede->servico_espelho();
    // Parked for floresta_3 while floresta_1 is chosen: the mismatch must disconnect this mirror
    // and send a fresh entry request.
    auto parado = std::make_shared<net::SimEspelho>(srv, Dictionary{}, 4, "floresta_3");
    net::SimEspelho::guardar_pendente(srv.get(), parado);
    conta->current_fase = world::Mundo::achar_fase("floresta_1").fase;
    abrir();
    EXPECT_FALSE(parado->ligado());
    ASSERT_EQ(rede->op_esperando(), "sala.entrar");
    EXPECT_EQ(rede->pedidos.back()->args.get_string("sala"), "floresta_1");
    rede->aceitar(Dictionary{});
    h.step();
    ASSERT_TRUE(jogo()->rodando());
    EXPECT_NE(jogo()->sim, parado);
    EXPECT_EQ(jogo()->sim->pid, rede->pid) << "an answer without a pid keeps the connection's";
}

TEST_F(JogoTest, AStageWhoseMapDoesNotLoadGoesBackToTheWorldMap) {
    support::LogCapturado log;
    // The record itself is usable; only its map names nothing that exists, so the failure comes
    // from loading the map, before any request is sent.
    conta->current_fase =
        Dictionary{{"id", "quebrada"}, {"nome", "Quebrada"}, {"mapa", "nao_existe"}};
    abrir();
    h.step();
    EXPECT_TRUE(rede->pedidos.empty()) << "no room is entered";
    EXPECT_EQ(router->idas, (std::vector<std::string>{ServicoRouter::MAP_SCENE}));
    EXPECT_EQ(jogo()->hud, nullptr);
    EXPECT_TRUE(tem(log.linhas, "jogo: o mapa da fase quebrada nao carregou"));
}

TEST_F(JogoTest, WithoutAConnectionTheScreenGoesToSignIn) {
    rede->online = false;
    // Disconnected, as opposed to reconnecting, means there is nothing to wait for, so the screen
    // leaves at once.
    rede->estado = ui::ServicoRede::DESCONECTADO;
    support::LogCapturado log;
    abrir();
    h.step();
    ASSERT_EQ(router->idas.size(), 1u);
    EXPECT_EQ(router->idas[0], ServicoRouter::AUTH_SCENE);
    EXPECT_TRUE(jogo()->_saindo);
    EXPECT_TRUE(tem(log.linhas, "jogo: sem conexao com o servidor; voltando ao login"));
}

TEST_F(JogoTest, ATransferDuringAReconnectionWaitsForIt) {
    rede->online = false;
    rede->estado = 4;
    conta->zona_alvo = transito_vale();
    abrir();
    // Five seconds stay well under the 25 s limit, so the transfer must still be pending.
    h.step(1.0, 5);
    EXPECT_TRUE(router->idas.empty()) << "still reconnecting";
    rede->online = true;
    rede->estado = 3;
    ASSERT_TRUE(ate([this] { return rede->op_esperando() == "zona.pronto"; }));
    EXPECT_TRUE(router->idas.empty());
}

TEST_F(JogoTest, AReconnectionThatNeverEndsGivesUpAfter25Seconds) {
    support::LogCapturado log;
    rede->online = false;
    rede->estado = 4;
    conta->zona_alvo = transito_vale();
    abrir();
    // Stops just before the limit; the two further seconds cross it.
    h.step(1.0, 24);
    EXPECT_TRUE(router->idas.empty());
    h.step(1.0, 2);
    ASSERT_EQ(router->idas.size(), 1u);
    EXPECT_EQ(router->idas[0], ServicoRouter::AUTH_SCENE);
}

// ------------------------------------------------------------ zone entry

TEST_F(JogoTest, AZoneEntryPreparesTheMapWaitsForThePlayerAndHidesTheOverlay) {
    abrir_por_transito(transito_vale());
    Jogo* j = jogo();
    ASSERT_EQ(rede->op_esperando(), "zona.pronto");
    EXPECT_FALSE(rede->pedidos.back()->args.get_bool("falhou"));
    EXPECT_EQ(router->progresso, (std::vector<double>{0.7}));
    EXPECT_TRUE(j->via_zona);
    EXPECT_TRUE(j->zona_livre);
    EXPECT_FALSE(j->hub);
    EXPECT_EQ(j->sala_id, "vale_sombrio#1");
    // Snapshots are held back until the ready message is answered, and the answer also supplies
    // the pid by which the player is recognised.
    EXPECT_FALSE(j->sim->porta_aberta) << "snapshots wait for the server's go";
    rede->aceitar(Dictionary{{"pid", 9}});
    h.step();
    EXPECT_TRUE(j->sim->porta_aberta);
    EXPECT_EQ(j->sim->pid, 9);
    // The accepted answer alone does not start the match; the snapshot that contains pid 9 does.
    EXPECT_FALSE(j->rodando());
    snapshot_com(9);
    h.step();
    h.step();
    ASSERT_TRUE(j->rodando());
    EXPECT_EQ(router->progresso.back(), 1.0);
    EXPECT_EQ(router->escondeu, 1);
    EXPECT_TRUE(j->gs->mapa_preparado);
    EXPECT_TRUE(router->erro.empty());
    EXPECT_TRUE(tem(linhas_chat(), "Bem-vindo a Vale Sombrio."));
    EXPECT_FALSE(tem(linhas_chat(), Jogo::TXT_CIDADE));
}

TEST_F(JogoTest, AReadyAnswerWithoutPidOpensTheGateWithTheConnectionsPid) {
    // The answer below carries no pid, so the connection's own must be used. With another pid the
    // player in the snapshot would not be recognised and the entry would never complete.
    rede->pid = 5;
    abrir_por_transito(transito_vale());
    rede->aceitar(Dictionary{});
    h.step();
    EXPECT_EQ(jogo()->sim->pid, 5);
    snapshot_com(5);
    ASSERT_TRUE(ate([this] { return jogo()->rodando(); }, 10));
}

TEST_F(JogoTest, AMapHashIsCheckedOnlyWhenTheServerSendsOne) {
    const std::string hash = world::MapaFonte::hash("vale_sombrio");
    // With an empty hash the first half would not test a comparison at all.
    ASSERT_FALSE(hash.empty());
    abrir_por_transito(transito_vale(Dictionary{{"mapa_hash", hash}}));
    EXPECT_EQ(rede->op_esperando(), "zona.pronto");
    EXPECT_TRUE(router->erro.empty());

    // Closes the first match and drops its requests, so that the empty list below speaks only for
    // the second entry.
    tree().change_screen("outra");
    h.step();
    rede->pedidos.clear();
    abrir_por_transito(transito_vale(Dictionary{{"mapa_hash", "0badc0de"}}));
    EXPECT_EQ(router->erro, "Nao foi possivel carregar o mapa Vale Sombrio.");
    EXPECT_TRUE(rede->pedidos.empty()) << "no ready message for a map that differs";
    EXPECT_TRUE(jogo()->_saindo);
    EXPECT_TRUE(jogo()->falhou());
}

TEST_F(JogoTest, AMapSlugOutsideTheRuleBuildsNoPathAndFails) {
    // The slug is refused before a path is made from it. With the name empty, the message falls
    // back to the slug.
    abrir_por_transito(transito_vale(Dictionary{{"mapa", "../../segredo"}, {"nome", ""}}));
    EXPECT_EQ(router->erro, "Nao foi possivel carregar o mapa ../../segredo.");
    EXPECT_FALSE(jogo()->gs->mapa_preparado);
}

TEST_F(JogoTest, ARefusedReadyMessageFailsTheEntry) {
    abrir_por_transito(transito_vale());
    rede->recusar("epoca");
    h.step();
    EXPECT_EQ(router->erro, "Nao foi possivel entrar em Vale Sombrio.");
    // The error overlay needs both ways out: one callback to try again and one to return to the
    // city.
    EXPECT_FALSE(router->tentar.vazia());
    EXPECT_FALSE(router->voltar.vazia());
}

TEST_F(JogoTest, NoConfirmationResendsOnceThenFails) {
    abrir_por_transito(transito_vale());
    rede->aceitar(Dictionary{{"pid", 9}});
    h.step();
    // Nine seconds after the answer no snapshot has come, yet nothing is resent; two more seconds
    // pass the 10 s mark.
    h.step(1.0, 9);
    EXPECT_TRUE(rede->op_esperando().empty());
    h.step(1.0, 2);
    ASSERT_EQ(rede->op_esperando(), "zona.pronto") << "sent again after 10 s";
    rede->aceitar(Dictionary{{"pid", 9}});
    // The second 10 s run from the resend.
    h.step(1.0, 7);
    EXPECT_TRUE(router->erro.empty());
    h.step(1.0, 3);
    EXPECT_EQ(router->erro, "O servidor nao respondeu ao entrar em Vale Sombrio.");
    EXPECT_FALSE(jogo()->rodando());
}

TEST_F(JogoTest, AConfirmationAfterTheResendSucceeds) {
    abrir_por_transito(transito_vale());
    rede->aceitar(Dictionary{{"pid", 9}});
    // No snapshot is sent in these 11 s, which forces the one resend. The player then arrives
    // inside the second wait.
    h.step(1.0, 11);
    ASSERT_EQ(rede->op_esperando(), "zona.pronto");
    rede->aceitar(Dictionary{{"pid", 9}});
    h.step(1.0, 3);
    snapshot_com(9);
    ASSERT_TRUE(ate([this] { return jogo()->rodando(); }, 10));
    EXPECT_TRUE(router->erro.empty());
}

TEST_F(JogoTest, AScreenThatGoesWhileWaitingShowsNoMessage) {
    abrir_por_transito(transito_vale());
    rede->aceitar(Dictionary{{"pid", 9}});
    h.step();
    tree().change_screen("outra");
    // Longer than both 10 s waits together, so a timer that outlived its screen would have resent
    // the message or shown the error by now.
    h.step(1.0, 25);
    EXPECT_TRUE(router->erro.empty());
    EXPECT_EQ(rede->esperando(), 0);
}

TEST_F(JogoTest, TryAgainReopensTheScreenWithTheSameTransfer) {
    const Dictionary t = transito_vale();
    abrir_por_transito(t);
    rede->recusar("epoca");
    h.step();
    // Only compared with the new screen's address, never dereferenced after the change.
    Jogo* antes = jogo();
    router->tentar();
    // Trying again puts the transfer back in the account, where the new screen picks it up and
    // clears it, so it cannot be used twice.
    EXPECT_EQ(conta->zona_alvo, t);
    h.step();
    ASSERT_NE(jogo(), antes);
    EXPECT_TRUE(jogo()->via_zona);
    EXPECT_EQ(jogo()->_zona_dados, t);
    EXPECT_TRUE(conta->zona_alvo.empty());
}

TEST_F(JogoTest, BackToTheCityTellsTheServerAndEntersTheHub) {
    abrir_por_transito(transito_vale());
    rede->recusar("epoca");
    h.step();
    router->voltar();
    // The way back has two requests in order: the failed transfer is reported first, and the
    // city's room is asked for only after that is accepted.
    ASSERT_EQ(rede->op_esperando(), "zona.pronto");
    EXPECT_TRUE(rede->pedidos.back()->args.get_bool("falhou"));
    rede->aceitar();
    h.step();
    ASSERT_EQ(rede->op_esperando(), "sala.entrar");
    EXPECT_EQ(rede->pedidos.back()->args.get_string("sala"), "cidade");
    rede->aceitar();
    // The accepted room leads to a new screen, which then sends its own entry request for the hub.
    h.step();
    h.step();
    EXPECT_FALSE(router->visivel);
    EXPECT_TRUE(router->escondeu_imediato);
    ASSERT_NE(jogo(), nullptr);
    EXPECT_FALSE(jogo()->via_zona);
    EXPECT_TRUE(jogo()->hub);
    EXPECT_EQ(rede->op_esperando(), "sala.entrar") << "the new screen enters the hub";
}

TEST_F(JogoTest, BackToTheCityRefusedShowsTheErrorInsteadOfAMatchThatCannotWork) {
    abrir_por_transito(transito_vale());
    rede->recusar("epoca");
    h.step();
    Jogo* antes = jogo();
    // Removes the error left by the refused ready message, so the one checked below can only come
    // from the refused return.
    router->erro.clear();
    router->voltar();
    rede->aceitar();
    h.step();
    rede->recusar("cheia");
    h.step();
    h.step();
    EXPECT_EQ(jogo(), antes) << "no new screen";
    EXPECT_EQ(router->erro, "Nao foi possivel entrar em Vila de Aurora.");
    EXPECT_FALSE(router->voltar.vazia());
    // The hub flag must not stay set, or the next match screen to open would take it for a hub
    // entry.
    EXPECT_FALSE(conta->in_hub);
}

TEST_F(JogoTest, AFloorChangeWritesNoWelcome) {
    // A change of floor is marked only by "motivo"; it drops the welcome line while the key help
    // is still written.
    abrir_por_transito(transito_vale(Dictionary{{"motivo", "andar"}}));
    rede->aceitar(Dictionary{{"pid", 9}});
    h.step();
    snapshot_com(9);
    ASSERT_TRUE(ate([this] { return jogo()->rodando(); }, 10));
    const auto linhas = linhas_chat();
    EXPECT_FALSE(tem(linhas, "Bem-vindo a Vale Sombrio."));
    EXPECT_TRUE(tem(linhas, Jogo::TXT_TECLAS));
}

TEST_F(JogoTest, TheChatHistoryComesBackOnlyAfterATransfer) {
    chat::ChatModel m;
    m.add("Global", "bia", "oi de antes");
    rede->chat_historico = m.history;
    abrir_hub();
    EXPECT_FALSE(tem(linhas_chat(), "oi de antes"));
    tree().change_screen("outra");
    h.step();
    // Set again so that the second entry starts from the same history, whatever the hub screen did
    // with it.
    rede->chat_historico = m.history;
    abrir_por_transito(transito_vale());
    rede->aceitar(Dictionary{{"pid", 9}});
    h.step();
    snapshot_com(9);
    ASSERT_TRUE(ate([this] { return jogo()->rodando(); }, 10));
    EXPECT_TRUE(tem(linhas_chat(), "oi de antes"));
}

}  // namespace
}  // namespace jogo_teste
