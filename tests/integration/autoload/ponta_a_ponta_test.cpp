/*
 * Runs the client's online services against a web API and a game server on loopback, from sign-in
 * to a held account and then through a lost connection. Each test starts its game server before
 * creating the services, since the port goes into the ticket reply or the launch arguments.
 * Nothing moves unless frames are pumped, which rodar and ate do until their task or condition is
 * met. The second test changes the live server's handshake mode to hold the client in chosen
 * connection states.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "servicos_online.hpp"
#include "support/log_capturado.hpp"

using autoload::Net;
using engine::Dictionary;
using engine::Variant;
using devserver::ServidorJogoTeste;

namespace {

// The base fixture leaves servidor_ null and polls it only once set, so each test picks its own
// server options.
class PontaAPonta : public online_teste::ServicosOnline {
  protected:
    void servidor(ServidorJogoTeste::Opcoes o) {
        servidor_ = std::make_unique<ServidorJogoTeste>(std::move(o));
        ASSERT_TRUE(servidor_->iniciar());
    }
};

// Sign up on the web API, get a ticket, connect to the game server with it
// and hold the account that WELCOME brings.
TEST_F(PontaAPonta, RegisterTicketConnectAndHoldTheAccount) {
    support::LogCapturado log;
    // A reference, so the loop at the end also sees lines logged after this point.
    const std::vector<std::string>& linhas = log.linhas;

    ServidorJogoTeste::Opcoes o;
    // The web API and the game server share the ticket: only it gets in.
    o.tickets = {"ticket-da-ana"};
    o.aceitar_dev = false;
    o.tickets_uso_unico = true;
    o.conta = Dictionary{{"selected", "druid"},
                         {"avatar", 12},
                         {"flags", Dictionary{{"intro_cidade", true}}},
                         {"chars", Dictionary{{"druid", Dictionary{{"level", 8}}}}}};
    servidor(o);
    web_.emitir_tickets({"ticket-da-ana"});
    web_.set_ticket({"*", servidor_->porta()});
    criar(online_teste::ambiente_sessao(), true);
    // Attached before sign-in, so an update emitted while connecting is counted too.
    testing_support::SignalSpy<> atualizada(chars_->atualizada);

    auto r = rodar(session_->register_("ana", "senha-da-ana"));
    ASSERT_TRUE(r && r->ok);
    auto ok = rodar(session_->conectar_ao_jogo({1280, 720}));
    // An empty optional means the task did not finish within the 20 s limit; the connection's own
    // result is the bool inside.
    ASSERT_TRUE(ok);
    ASSERT_TRUE(*ok) << session_->erro_tipo << ": " << session_->erro_msg;
    EXPECT_TRUE(net_->online);
    ASSERT_EQ(servidor_->hellos().size(), 1u);
    EXPECT_EQ(servidor_->hellos()[0].payload.get_string("ticket"), "ticket-da-ana");

    ASSERT_TRUE(ate([&] { return atualizada.count() > 0; }));
    EXPECT_TRUE(chars_->do_servidor());
    EXPECT_EQ(chars_->selected(), "druid");
    EXPECT_EQ(chars_->avatar(), 12);
    EXPECT_EQ(chars_->info("druid").get_int("level"), 8);
    EXPECT_FALSE(chars_->get_flag("intro_cidade")) << "signed in before the account arrived";
    EXPECT_TRUE(chars_->modo_online());
    EXPECT_FALSE(engine::UserData::exists(autoload::Chars::PATH));

    // Reconnections ask the web API for a fresh ticket.
    ASSERT_TRUE(net_->ticket_provider);
    // Tickets are single use here, so reconnecting with the first one would be refused.
    auto novo = rodar(net_->ticket_provider());
    ASSERT_TRUE(novo);
    EXPECT_EQ(*novo, web_.tickets_emitidos().back());
    EXPECT_NE(*novo, "ticket-da-ana");

    // No secret reached the log.
    for (const std::string& l : linhas) {
        for (const std::string& segredo :
             {std::string("senha-da-ana"), std::string("ticket-da-ana"), session_->access_token,
              session_->refresh_token}) {
            EXPECT_EQ(l.find(segredo), std::string::npos) << l;
        }
    }
    net_->desconectar();
}

TEST_F(PontaAPonta, TheAccountIsTheServersDuringAReconnection) {
    ServidorJogoTeste::Opcoes o;
    o.handshake = ServidorJogoTeste::Handshake::SILENCIO;
    servidor(o);
    criar(online_teste::ambiente_sessao(
              {"--dev-online=ana", "--game-port=" + std::to_string(servidor_->porta())}),
          true);
    ASSERT_TRUE(rodar(session_->login("ana", ""))->ok);

    // The first connection after a login is not online until it is.
    std::optional<bool> conectou;
    // Started without waiting: rodar would pump frames to the end of the attempt and miss the
    // state in between. The task writes into conectou, so the test waits for it below.
    comecar(session_->conectar_ao_jogo(), conectou);
    ASSERT_TRUE(ate([&] { return net_->estado == Net::AUTENTICANDO; }));
    EXPECT_FALSE(chars_->modo_online());
    net_->desconectar();
    ASSERT_TRUE(ate([&] { return conectou.has_value(); }));
    EXPECT_FALSE(*conectou);

    servidor_->opcoes().handshake = ServidorJogoTeste::Handshake::ACEITAR;
    ASSERT_TRUE(*rodar(session_->conectar_ao_jogo()));
    EXPECT_TRUE(chars_->modo_online());

    // The connection drops; every later attempt stays unanswered.
    servidor_->opcoes().handshake = ServidorJogoTeste::Handshake::SILENCIO;
    // No frame runs between silencing the handshake and this drop, so no retry can meet a server
    // that still accepts.
    servidor_->derrubar_todos();
    ASSERT_TRUE(ate([&] { return net_->estado == Net::RECONECTANDO; }));
    EXPECT_TRUE(chars_->modo_online());

    std::vector<std::string> avisos;
    auto c = chars_->aviso.connect([&](const std::string& m) { avisos.push_back(m); });
    std::string antes = chars_->selected();
    chars_->select("sorcerer");
    chars_->set_avatar(30);
    chars_->set_flag("intro_cidade");
    chars_->set_look("knight", Dictionary{{"o", "x"}});
    // One notice for each of the four edits above.
    ASSERT_TRUE(ate([&] { return avisos.size() == 4; }));
    for (const std::string& m : avisos) EXPECT_EQ(m, "Sem conexao com o servidor");
    EXPECT_EQ(chars_->selected(), antes);
    EXPECT_EQ(chars_->avatar(), -1);
    // Passes whether the flag is absent or present but false.
    EXPECT_FALSE(chars_->flags().has("intro_cidade") && chars_->get_flag("intro_cidade"));
    EXPECT_FALSE(chars_->data().get_dict("knight").has("look"));
    auto arvore = rodar(chars_->salvar_arvore("knight", Dictionary{{"nos", engine::Array{}}}));
    ASSERT_TRUE(arvore);
    EXPECT_FALSE(arvore->ok);
    EXPECT_EQ(arvore->msg, "Sem conexao com o servidor");
    EXPECT_FALSE(engine::UserData::exists(autoload::Chars::PATH)) << "nothing written";

    // Still the server's business inside an attempt.
    ASSERT_TRUE(ate([&] { return net_->estado == Net::AUTENTICANDO; }));
    // The state is the same AUTENTICANDO as in the first attempt, where modo_online() was false;
    // reconectando() tells the two apart.
    EXPECT_TRUE(net_->reconectando());
    EXPECT_TRUE(chars_->modo_online());
    c.disconnect();
    net_->desconectar();
    // A deliberate disconnect ends online mode, unlike the drop above.
    EXPECT_FALSE(chars_->modo_online());
}

}  // namespace
