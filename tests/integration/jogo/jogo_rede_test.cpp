/*
 * Opens the match screen over a real connection and checks that it reaches a running state with
 * its own player confirmed by the server. One test enters the hub, the other follows a zone
 * transfer pushed by the server. The router is a double that records calls, so the tests set the
 * state the screen reads and change the screen themselves. The test server's snapshots are sent by
 * hand, one per frame, while waiting.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "autoload/chars.hpp"
#include "engine/ui/gui.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/view/game_scene.hpp"
#include "integration/autoload/net_rede.hpp"
#include "scenes/jogo/jogo.hpp"
#include "support/dados_da_partida.hpp"
#include "support/router_falso.hpp"
#include "ui/luz.hpp"
#include "unit/autoload/pasta_usuario.hpp"

using engine::Dictionary;
using Regra = devserver::ServidorJogoCompleto::Regra;
using scenes::Jogo;

namespace {

// The match screen over the real connection and account services, against
// the test game server on loopback; the router is the test double, so the
// test opens the screen where the router would.
class JogoRede : public net_test::NetRede {
  protected:
    // The base class goes first because it provides the tree. Services and screens are registered
    // before any test changes the screen.
    void SetUp() override {
        NetRede::SetUp();
        support::usar_dados_da_partida();
        ui::Luz::get().leve = false;
        engine::Gui::of(h_.tree()).set_viewport_size({1280, 720});
        router_ = h_.root()->add(std::make_unique<support::RouterFalso>());
        chars_ = h_.root()->add(std::make_unique<autoload::Chars>());
        h_.tree().register_screen(ui::ServicoRouter::GAME_SCENE,
                                  [] { return std::make_unique<Jogo>(); });
        h_.tree().register_screen("outra", [] { return std::make_unique<engine::Node>(); });
        ASSERT_TRUE(conectar());
    }
    // Swaps the match screen for an empty node and runs two frames, so that it goes away while the
    // fixture's members still exist.
    void TearDown() override {
        h_.tree().change_screen("outra");
        frame(2);
    }

    // Null while another screen is current, which callers must allow for.
    Jogo* jogo() { return dynamic_cast<Jogo*>(h_.tree().current_screen()); }
    // Frames with a server tick each, until the screen runs with its player seen.
    bool em_jogo() {
        return ate(
            [&] {
                srv_.base().enviar_snapshots();
                Jogo* j = jogo();
                // The order matters: the screen may be absent, and sim is read only once the
                // screen is running.
                return j && j->rodando() && j->sim->local_confirmado;
            },
            600);
    }

    autoload_teste::PastaUsuario pasta_{"jogo_rede"};
    support::RouterFalso* router_ = nullptr;
    autoload::Chars* chars_ = nullptr;
};

}  // namespace

TEST_F(JogoRede, TheHubIsEnteredAndTheServersSnapshotsShowThePlayer) {
    // Set before the screen opens, since the screen has to know then that it is entering the hub.
    chars_->in_hub = true;
    h_.tree().change_screen(ui::ServicoRouter::GAME_SCENE);
    ASSERT_TRUE(em_jogo());
    Jogo* j = jogo();
    const auto entradas = srv_.requisicoes_de("sala.entrar");
    ASSERT_EQ(entradas.size(), 1u);
    EXPECT_EQ(entradas[0].args.get_string("sala"), "cidade");
    // The connection, the simulation and the player shown must agree on one pid.
    EXPECT_EQ(j->sim->pid, net_->pid);
    ASSERT_TRUE(j->player);
    EXPECT_EQ(j->player->id, net_->pid);
    EXPECT_TRUE(j->hub);

    j->_goto_map();
    ASSERT_TRUE(ate([&] { return !srv_.requisicoes_de("sala.sair").empty(); }));
    EXPECT_EQ(router_->idas.back(), ui::ServicoRouter::MAP_SCENE);
}

TEST_F(JogoRede, AZoneTransferWithoutPidInTheReadyAnswerStillConfirmsThePlayer) {
    // Kept from before the transfer, because the connection clears its own pid during the transit.
    const int64_t pid = net_->pid;
    ASSERT_GT(pid, 0);
    Regra sem_pid;
    // The answer succeeds but carries empty data, so the pid cannot come from it.
    sem_pid.dados = Dictionary{};
    srv_.regra("zona.pronto", sem_pid);
    srv_.enviar_zona(srv_.primeiro(), Dictionary{{"zona", "vale_sombrio"},
                                                 {"tipo", "aberta"},
                                                 {"nome", "Vale Sombrio"},
                                                 {"mapa", "vale_sombrio"},
                                                 {"motivo", "portal"}});
    ASSERT_TRUE(ate([&] { return !net_->transito.empty(); }));
    EXPECT_EQ(net_->pid, 0) << "no pid while the transit runs";
    // What the router does with a transit.
    chars_->zona_alvo = net_->transito;
    h_.tree().change_screen(ui::ServicoRouter::GAME_SCENE);
    ASSERT_TRUE(em_jogo());
    Jogo* j = jogo();
    EXPECT_EQ(srv_.requisicoes_de("zona.pronto").size(), 1u);
    // The earlier pid is back in both the connection and the simulation, although the ready answer
    // did not contain it.
    EXPECT_EQ(net_->pid, pid);
    EXPECT_EQ(j->sim->pid, pid);
    EXPECT_TRUE(j->via_zona);
    EXPECT_TRUE(j->gs->mapa_preparado);
    EXPECT_TRUE(router_->erro.empty());
    EXPECT_EQ(router_->escondeu, 1);
}
