#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "autoload/router.hpp"
#include "game/net/protocolo.hpp"
#include "servicos_online.hpp"

namespace {

using autoload::Router;
using devserver::ServidorJogoTeste;
using engine::Dictionary;

// The router over the real sign-in and connection services, the test web API
// and game server on loopback, and stand-in screens that count their builds.
class RouterRede : public online_teste::ServicosOnline {
  protected:
    void SetUp() override {
        ServicosOnline::SetUp();
        for (const char* t : {Router::AUTH_SCENE, Router::INDISPONIVEL_SCENE, Router::LOBBY_SCENE,
                              Router::INTRO_SCENE, Router::GAME_SCENE}) {
            h_.tree().register_screen(t, [this, t] {
                ++feitas_[t];
                return std::make_unique<engine::Node>(t);
            });
        }
        servidor_ = std::make_unique<ServidorJogoTeste>();
        ASSERT_TRUE(servidor_->iniciar());
        web_.set_ticket({"127.0.0.1", servidor_->porta()});
        criar(online_teste::ambiente_sessao(), true);
        router_ = h_.root()->make_child<Router>();
        h_.step();
    }
    void TearDown() override {
        if (net_) net_->desconectar();
        ServicosOnline::TearDown();
    }

    void entrar_na_conta() {
        auto r = rodar(session_->register_("ana", "senha-da-ana"));
        ASSERT_TRUE(r && r->ok);
    }
    // Frames until the change under way is over.
    void ate_a_troca() {
        ate([&] { return !router_->busy(); });
    }
    std::string atual() { return h_.tree().current_screen_path(); }

    Router* router_ = nullptr;
    std::map<std::string, int> feitas_;
};

// The account of a player who has seen the intro, as WELCOME brings it.
const Dictionary CONTA_VIU_INTRO{{"selected", "knight"},
                                 {"flags", Dictionary{{"intro_cidade", true}}}};

engine::Task<bool> esperar(engine::Later<bool> l) {
    co_return co_await l;
}

// Success opens the intro (shown again after every sign-in), and the lobby
// once the account has seen it.
TEST_F(RouterRede, ASuccessfulEntryOpensTheNextScreen) {
    entrar_na_conta();
    auto ok = rodar(esperar(router_->entrar_online()));
    ASSERT_TRUE(ok);
    EXPECT_TRUE(*ok) << session_->erro_msg;
    EXPECT_TRUE(net_->online);
    ate_a_troca();
    EXPECT_EQ(atual(), Router::INTRO_SCENE);

    net_->desconectar();
    servidor_->opcoes().conta = CONTA_VIU_INTRO;
    ok = rodar(esperar(router_->entrar_online()));
    ASSERT_TRUE(ok && *ok);
    ate_a_troca();
    EXPECT_EQ(atual(), Router::LOBBY_SCENE);
}

// A second call while one runs shares it: one ticket, one connection, one change.
TEST_F(RouterRede, EntryIsOneAttemptAtATime) {
    entrar_na_conta();
    engine::Later<bool> a = router_->entrar_online();
    engine::Later<bool> b = router_->entrar_online();
    ASSERT_TRUE(ate([&] { return a.is_ready() && b.is_ready(); }));
    EXPECT_TRUE(a.value());
    EXPECT_TRUE(b.value());
    EXPECT_EQ(web_.tickets_emitidos().size(), 1u);
    EXPECT_EQ(servidor_->hellos().size(), 1u);
    ate_a_troca();
    h_.step(1.0 / 60.0, 30);
    EXPECT_EQ(feitas_[Router::INTRO_SCENE], 1);
    // Over, a new call runs again (already online: no new ticket).
    engine::Later<bool> c = router_->entrar_online();
    ASSERT_TRUE(ate([&] { return c.is_ready(); }));
    EXPECT_TRUE(c.value());
}

// The operation set for after the connection runs once, emptied before it runs.
TEST_F(RouterRede, TheOperationAfterConnectingRunsOnce) {
    entrar_na_conta();
    int vezes = 0;
    bool vazio_ao_rodar = false;
    router_->depois_de_conectar = [&] {
        ++vezes;
        vazio_ao_rodar = !router_->depois_de_conectar;
        router_->go_to(Router::GAME_SCENE);
    };
    auto ok = rodar(esperar(router_->entrar_online()));
    ASSERT_TRUE(ok && *ok);
    ate_a_troca();
    EXPECT_EQ(vezes, 1);
    EXPECT_TRUE(vazio_ao_rodar);
    EXPECT_EQ(atual(), Router::GAME_SCENE);
    EXPECT_EQ(feitas_[Router::INTRO_SCENE], 0);

    net_->desconectar();
    ok = rodar(esperar(router_->entrar_online()));
    ASSERT_TRUE(ok && *ok);
    ate_a_troca();
    EXPECT_EQ(vezes, 1);
    EXPECT_EQ(atual(), Router::INTRO_SCENE);
}

TEST_F(RouterRede, FailuresLeaveTheScreenWithSessionsText) {
    // Not signed in: the ticket is refused as an authentication problem.
    auto ok = rodar(esperar(router_->entrar_online()));
    ASSERT_TRUE(ok);
    EXPECT_FALSE(*ok);
    ate_a_troca();
    EXPECT_EQ(atual(), Router::AUTH_SCENE);
    EXPECT_EQ(router_->aviso_login, autoload::Session::MSG_SESSAO_EXPIROU);
    EXPECT_TRUE(router_->erro_conexao.empty());

    // Signed in, but the web API cannot hand out tickets.
    entrar_na_conta();
    web_.forcar("/game/ticket", {503, "", -1});
    ok = rodar(esperar(router_->entrar_online()));
    ASSERT_TRUE(ok);
    EXPECT_FALSE(*ok);
    ate_a_troca();
    EXPECT_EQ(atual(), Router::INDISPONIVEL_SCENE);
    EXPECT_EQ(session_->erro_tipo, "servidor");
    EXPECT_EQ(router_->erro_conexao, session_->erro_msg);
    EXPECT_FALSE(router_->erro_conexao.empty());
}

// The game server's kick ends on the sign-in screen with its reason.
TEST_F(RouterRede, AKickFromTheServerGoesToSignInWithItsReason) {
    entrar_na_conta();
    auto ok = rodar(esperar(router_->entrar_online()));
    ASSERT_TRUE(ok && *ok);
    ate_a_troca();
    ASSERT_EQ(atual(), Router::INTRO_SCENE);
    ASSERT_EQ(servidor_->online().size(), 1u);
    servidor_->enviar_controle(servidor_->online()[0], net::Protocolo::KICK,
                               Dictionary{{"motivo", "Manutencao do servidor."}});
    ASSERT_TRUE(ate([&] { return atual() == Router::AUTH_SCENE; }));
    EXPECT_EQ(router_->aviso_login, "Manutencao do servidor.");
}

// A transit pushed by the server opens the match screen with it waiting.
TEST_F(RouterRede, AZoneTransitOpensTheMatchScreen) {
    entrar_na_conta();
    auto ok = rodar(esperar(router_->entrar_online()));
    ASSERT_TRUE(ok && *ok);
    ate_a_troca();
    servidor_->enviar_controle(
        servidor_->online()[0], net::Protocolo::ZONA,
        Dictionary{{"epoca", 1}, {"zona", "cidade"}, {"mapa", "cidade"}, {"motivo", "portal"}});
    ASSERT_TRUE(ate([&] { return atual() == Router::GAME_SCENE; }));
    EXPECT_EQ(chars_->zona_alvo.get_string("zona"), "cidade");
    EXPECT_TRUE(router_->carregando_visivel());
    EXPECT_FALSE(router_->busy());
}

}  // namespace
