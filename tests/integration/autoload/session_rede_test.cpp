/*
 * Checks how the session and the API client turn answers of a scripted test API into results,
 * error codes, stored tokens and texts. Every test starts with criar(), which makes the services,
 * and then scripts web_, the server side, with rules that force, delay or cut off the answer of a
 * path. rodar() runs one call to its end, while comecar() only starts one and ate() waits for a
 * condition. web_ also logs the requests it gets, and paths() and pedidos() read that log in
 * order, so a test clears it once its setup has sent requests of its own.
 */
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "servicos_online.hpp"

using autoload::ApiResult;
using autoload::TicketJogo;
using engine::Dictionary;
using engine::Variant;
using devserver::ApiTeste;

namespace {

// Adds nothing to the shared fixture; it gives these tests a suite name of their own.
class ApiRede : public online_teste::ServicosOnline {};

// The status alone decides ok, and the body only fills in the rest. A failing status takes its
// code from error.code when the body has one, else "HTTP_" plus the status: 422 with {"error":
// {"code": "X"}} gives "X", while 400 with {"error": "X"} gives "HTTP_400" and still keeps the
// parsed body as data. A body that is empty or not JSON leaves data nil and does not turn a 200
// into a failure.
TEST_F(ApiRede, ResultTable) {
    criar();
    struct Caso {
        const char* nome;
        int status;
        std::string corpo;
        bool ok;
        std::string codigo;
        Variant dados;
    };
    const std::vector<Caso> casos = {
        {"200, empty body", 200, "", true, "", Variant()},
        {"201 with JSON", 201, R"({"a": 1})", true, "", Variant(Dictionary{{"a", 1}})},
        {"200, not JSON", 200, "oi", true, "", Variant()},
        {"409 without an error body", 409, "", false, "HTTP_409", Variant()},
        {"404, not JSON", 404, "<html>", false, "HTTP_404", Variant()},
        {"failing with a code", 422, R"({"error": {"code": "X"}})", false, "X",
         Variant(Dictionary{{"error", Dictionary{{"code", "X"}}}})},
        {"error that is not an object", 400, R"({"error": "X"})", false, "HTTP_400",
         Variant(Dictionary{{"error", "X"}})},
        {"ok ignores an error body", 200, R"({"error": {"code": "X"}})", true, "",
         Variant(Dictionary{{"error", Dictionary{{"code", "X"}}}})},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows share one path, so each forced answer takes the place of the one before.
        web_.forcar("/eco/t", {c.status, c.corpo});
        auto r = rodar(api_->request("GET", "/eco/t"));
        ASSERT_TRUE(r);
        EXPECT_EQ(r->ok, c.ok);
        EXPECT_EQ(r->status, c.status);
        EXPECT_EQ(r->error_code, c.codigo);
        EXPECT_EQ(r->data, c.dados);
    }
}

// An answer that is late, cut off, too large or refused at the connection ends the same way, with
// status 0 and one code, so callers need not tell these cases apart.
TEST_F(ApiRede, NoAnswerIsANetworkError) {
    criar();
    // In seconds, and it must stay below the 2000 ms delay of the next line, or /eco/lento would
    // get its answer in time.
    api_->timeout_sec = 0.3;
    web_.atrasar("/eco/lento", 2000);
    web_.fechar_conexao("/eco/fechado");
    // An answer past the cap is dropped, not held.
    web_.forcar("/eco/grande",
                {200, "\"" + std::string(autoload::Api::MAX_RESPOSTA_BYTES, 'x') + "\""});
    // The body of /eco/grande is a valid JSON string of MAX_RESPOSTA_BYTES + 2 bytes, quotes
    // included, so only its size can make that 200 fail.
    for (const char* path : {"/eco/lento", "/eco/fechado", "/eco/grande"}) {
        SCOPED_TRACE(path);
        auto r = rodar(api_->request("GET", path));
        ASSERT_TRUE(r);
        EXPECT_FALSE(r->ok);
        EXPECT_EQ(r->status, 0);
        EXPECT_EQ(r->error_code, "NETWORK_ERROR");
        EXPECT_TRUE(r->data.is_nil());
    }
    // Nothing listens on port 1.
    autoload::Config recusado(false, {"--server=http://127.0.0.1:1"});
    api_->set_config(&recusado);
    auto r = rodar(api_->request("POST", "/auth/login", Dictionary{}));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 0);
    EXPECT_EQ(r->error_code, "NETWORK_ERROR");
    // recusado is a local of this test, so the client has to let go of the pointer before it is
    // destroyed.
    api_->set_config(nullptr);
}

// The four calls run one after the other, so p[0] to p[3] follow the order in which they are made.
TEST_F(ApiRede, HeadersAndMethods) {
    criar();
    // The token is there for all four calls; a missing authorization header therefore comes from
    // the call not asking for auth, not from an empty session.
    session_->access_token = "acesso-x";
    rodar(api_->request("get", "/eco/a"));
    rodar(api_->request("delete", "/eco/b", Dictionary{{"k", 1}}, true));
    rodar(api_->request("FETCH", "/eco/c", {}, true));
    rodar(api_->request("Patch", "/eco/d", engine::Array{}));
    auto p = web_.pedidos();
    ASSERT_EQ(p.size(), 4u);
    EXPECT_EQ(p[0].metodo, "GET");
    EXPECT_EQ(p[0].header("accept"), "application/json");
    EXPECT_FALSE(p[0].tem("content-type"));
    EXPECT_FALSE(p[0].tem("authorization"));
    EXPECT_EQ(p[0].corpo, "");

    EXPECT_EQ(p[1].metodo, "DELETE");
    EXPECT_EQ(p[1].header("content-type"), "application/json");
    EXPECT_EQ(p[1].header("authorization"), "Bearer acesso-x");
    EXPECT_EQ(p[1].corpo, R"({"k":1})");

    EXPECT_EQ(p[2].metodo, "GET") << "an unknown method is sent as GET";
    EXPECT_EQ(p[2].header("authorization"), "Bearer acesso-x");
    EXPECT_FALSE(p[2].tem("content-type"));

    // An empty Array is still a body and goes out as "[]", while the {} given to the FETCH call
    // means no body and no content type.
    EXPECT_EQ(p[3].metodo, "PATCH");
    EXPECT_EQ(p[3].corpo, "[]");
    EXPECT_FALSE(p[3].tem("authorization"));
}

TEST_F(ApiRede, ExpiredTokenIsRefreshedOnceAndTheCallRepeated) {
    criar();
    ASSERT_TRUE(rodar(session_->register_("ana", "senha1"))->ok);
    // Copied now because the refresh replaces the session's token, and the first request must be
    // shown to have carried the old one.
    std::string velho = session_->access_token;
    web_.expirar_acessos();
    // The registration above is in the log too and would shift the indexes used below.
    web_.limpar_pedidos();
    auto r = rodar(api_->request("GET", "/me", {}, true));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(paths(), (std::vector<std::string>{"/me", "/auth/refresh", "/me"}));
    auto p = web_.pedidos();
    EXPECT_EQ(p[0].header("authorization"), "Bearer " + velho);
    EXPECT_EQ(p[2].header("authorization"), "Bearer " + session_->access_token);
    EXPECT_NE(session_->access_token, velho);
}

TEST_F(ApiRede, RefusedRefreshClearsTheSession) {
    criar();
    // Tokens the server never issued: the refresh token is not empty, so a refresh is tried, and
    // it is then refused. The next line shows that _apply_auth() also writes the session file,
    // which the failure must remove.
    session_->_apply_auth(Dictionary{{"accessToken", "vencido"}, {"refreshToken", "desconhecido"}});
    ASSERT_TRUE(engine::UserData::exists("session.cfg"));
    auto r = rodar(api_->request("GET", "/me", {}, true));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401) << "the first 401 is returned";
    EXPECT_EQ(r->error_code, "UNAUTHORIZED");
    // There is no second "/me": after a refused refresh the call is not repeated.
    EXPECT_EQ(paths(), (std::vector<std::string>{"/me", "/auth/refresh"}));
    EXPECT_FALSE(engine::UserData::exists("session.cfg"));
    EXPECT_EQ(session_->refresh_token, "");
    EXPECT_EQ(session_->access_token, "");
}

TEST_F(ApiRede, WithoutARefreshTokenThe401ComesBackAtOnce) {
    criar();
    session_->access_token = "vencido";
    auto r = rodar(api_->request("GET", "/me", {}, true));
    ASSERT_TRUE(r);
    EXPECT_EQ(r->status, 401);
    EXPECT_EQ(paths(), std::vector<std::string>{"/me"});
    // Without auth a 401 is only an answer.
    web_.limpar_pedidos();
    // With a refresh token in place, only the missing auth flag can keep the refresh from being
    // sent.
    session_->refresh_token = "qualquer";
    rodar(api_->request("GET", "/me"));
    EXPECT_EQ(paths(), std::vector<std::string>{"/me"});
}

TEST_F(ApiRede, CallsMeetingAnExpiredTokenShareOneRefresh) {
    criar();
    // Asserts that an answer came, not that it was ok.
    ASSERT_TRUE(rodar(session_->login("ana", "x")));  // refused: no such user
    web_.criar_usuario("bia", "s");
    ASSERT_TRUE(rodar(session_->login("bia", "s"))->ok);
    web_.expirar_acessos();
    // Holds the first refresh open for 200 ms so that the other calls meet their 401 while it is
    // still under way.
    web_.atrasar("/auth/refresh", 200);
    web_.limpar_pedidos();
    std::optional<ApiResult> a, b, c;
    // Started without waiting, so that all three are in flight together; rodar() would finish each
    // one before the next began.
    comecar(api_->request("GET", "/me", {}, true), a);
    comecar(api_->request("POST", "/game/ticket", Dictionary{}, true), b);
    comecar(api_->request("GET", "/me", {}, true), c);
    ASSERT_TRUE(ate([&] { return a && b && c; }));
    EXPECT_TRUE(a->ok);
    EXPECT_TRUE(b->ok);
    EXPECT_TRUE(c->ok);
    EXPECT_EQ(web_.pedidos_de("/auth/refresh"), 1)
        << "a second refresh would spend the rotated token and sign the player out";
    EXPECT_FALSE(session_->refresh_token.empty());
    EXPECT_TRUE(engine::UserData::exists("session.cfg"));
}

TEST_F(ApiRede, SignInRestoreAndLogout) {
    criar();
    // Attached before the first sign-in, so that its signal is counted.
    testing_support::SignalSpy<const autoload::PlayerRecord&> jogador(session_->player_changed);
    auto r = rodar(session_->register_("ana", "senha1"));
    ASSERT_TRUE(r && r->ok);
    EXPECT_EQ(rodar(session_->register_("ana", "outra"))->error_code, "USERNAME_TAKEN");
    EXPECT_EQ(rodar(session_->login("ana", "errada"))->error_code, "INVALID_CREDENTIALS");
    // Only the registration that worked counts; the taken name and the wrong password must not
    // announce a player.
    ASSERT_EQ(jogador.count(), 1u);
    EXPECT_EQ(session_->player.get("username"), Variant("ana"));
    EXPECT_EQ(session_->player.get("xp"), Variant(250)) << "whole numbers";
    EXPECT_EQ(session_->player.get("gold"), Variant(12));
    EXPECT_EQ(session_->player.get("titulo"), Variant("novato"));
    EXPECT_TRUE(chars_->nova_pendente()) << "the account facade heard of the new session";
    auto p = web_.pedidos();
    EXPECT_EQ(p[0].corpo, R"({"username":"ana","password":"senha1"})");
    EXPECT_FALSE(p[0].tem("authorization"));

    // A later start restores the session from the file.
    {
        // A second Session on the same user folder stands for the next start; it holds the stored
        // refresh token before any request is made.
        autoload::Session outra(online_teste::ambiente_sessao(), config_);
        outra.set_api(api_);
        EXPECT_FALSE(outra.refresh_token.empty());
        web_.limpar_pedidos();
        auto ok = rodar(outra.restore());
        ASSERT_TRUE(ok);
        EXPECT_TRUE(*ok);
        // The stored refresh token first buys a new access token, and the player is then loaded
        // with it.
        EXPECT_EQ(paths(), (std::vector<std::string>{"/auth/refresh", "/me"}));
        EXPECT_EQ(outra.player.get("username"), Variant("ana"));
        // The restore spent the refresh token that session_ still holds, so session_ takes over
        // the new pair before it signs out.
        session_->refresh_token = outra.refresh_token;
        session_->access_token = outra.access_token;
    }

    web_.limpar_pedidos();
    // Copied first, since logout() empties the session and the expected body needs the token.
    std::string rt = session_->refresh_token;
    ASSERT_TRUE(rodar(session_->logout()));
    p = web_.pedidos();
    ASSERT_EQ(p.size(), 1u);
    EXPECT_EQ(p[0].path, "/auth/logout");
    EXPECT_EQ(p[0].corpo, R"({"refreshToken":")" + rt + "\"}");
    EXPECT_TRUE(p[0].tem("authorization"));
    EXPECT_FALSE(engine::UserData::exists("session.cfg"));
    EXPECT_TRUE(session_->player.empty());

    // Nothing to restore any more.
    web_.limpar_pedidos();
    // With nothing stored, restore() answers false without asking the server.
    EXPECT_FALSE(*rodar(session_->restore()));
    EXPECT_TRUE(web_.pedidos().empty());
}

TEST_F(ApiRede, TicketTable) {
    criar();
    ASSERT_TRUE(rodar(session_->register_("ana", "s"))->ok);
    struct Caso {
        const char* nome;
        const char* host_dado;  // null: no "host"
        int64_t port_dado;      // -1: no "port"
        int status_forcado;     // 0: the API's own answer
        std::string corpo_forcado;
        bool ok;
        std::string host;
        int64_t port;
        std::string tipo;
        std::string erro;
    };
    const std::string invalida = "Resposta inválida do servidor.";
    const std::string expirou = "Sua sessão expirou. Entre de novo.";
    const std::string generico = "Não foi possível falar com o servidor. Verifique a conexão.";
    const std::vector<Caso> casos = {
        {"host and port", " 10.9.8.7 ", 9100, 0, "", true, "10.9.8.7", 9100, "", ""},
        {"host *", "*", 9100, 0, "", true, "127.0.0.1", 9100, "", ""},
        {"host 0.0.0.0", "0.0.0.0", 9100, 0, "", true, "127.0.0.1", 9100, "", ""},
        {"empty host", "", 9100, 0, "", true, "127.0.0.1", 9100, "", ""},
        {"no host, no port", nullptr, -1, 0, "", true, "127.0.0.1", 7777, "", ""},
        {"empty ticket", nullptr, -1, 200, R"({"ticket": "", "host": "h"})", false, "", 0,
         "servidor", invalida},
        {"port out of range", nullptr, -1, 200, R"({"ticket": "t", "port": 70000})", false, "", 0,
         "servidor", invalida},
        {"401", nullptr, -1, 401, "", false, "", 0, "auth", expirou},
        {"403", nullptr, -1, 403, "", false, "", 0, "auth", expirou},
        {"503", nullptr, -1, 503, "", false, "", 0, "servidor",
         "O servidor de jogo ainda não está configurado."},
        {"500", nullptr, -1, 500, "", false, "", 0, "servidor", generico},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // Drops the answer forced by an earlier row, so that no row depends on the order of the
        // table.
        web_.limpar_regras();
        ApiTeste::OpcoesTicket opcoes;
        // nullopt leaves the field out of the answer, which is a different case from the row that
        // sends an empty host.
        opcoes.host = c.host_dado ? std::optional<std::string>(c.host_dado) : std::nullopt;
        opcoes.port = c.port_dado >= 0 ? std::optional<int64_t>(c.port_dado) : std::nullopt;
        web_.set_ticket(opcoes);
        if (c.status_forcado) web_.forcar("/game/ticket", {c.status_forcado, c.corpo_forcado});
        auto t = rodar(session_->pedir_ticket());
        ASSERT_TRUE(t);
        EXPECT_EQ(t->ok, c.ok);
        EXPECT_EQ(t->tipo, c.tipo);
        EXPECT_EQ(t->erro, c.erro);
        // A failed ticket carries no address, even when the answer had one: the "empty ticket" row
        // sends host "h" and expects "".
        EXPECT_EQ(t->host, c.host);
        EXPECT_EQ(t->port, c.port);
        if (c.ok) {
            EXPECT_EQ(t->ticket, web_.tickets_emitidos().back());
        } else {
            EXPECT_EQ(t->ticket, "");
        }
    }
    // Signed out: the refresh fails and no ticket is asked for.
    web_.limpar_regras();
    session_->clear_local();
    web_.limpar_pedidos();
    auto t = rodar(session_->pedir_ticket());
    EXPECT_EQ(t->tipo, "auth");
    EXPECT_EQ(t->erro, expirou);
    EXPECT_TRUE(web_.pedidos().empty());
}

TEST_F(ApiRede, DeveloperSignInSendsNoRequest) {
    criar(online_teste::ambiente_sessao({"--dev-online=ana", "--game-port=9001"}));
    auto r = rodar(session_->login("x", "y"));
    ASSERT_TRUE(r);
    EXPECT_TRUE(r->ok);
    EXPECT_EQ(r->status, 200);
    EXPECT_EQ(r->data, Variant(Dictionary{}));
    EXPECT_TRUE(rodar(session_->register_("x", "y"))->ok);
    EXPECT_TRUE(*rodar(session_->restore()));
    EXPECT_EQ(Variant(session_->player), Variant(Dictionary{{"id", "dev:ana"},
                                                            {"username", "ana"},
                                                            {"level", 1},
                                                            {"xp", 0},
                                                            {"xpToNext", 100},
                                                            {"gold", 0},
                                                            {"gems", 0}}));
    auto t = rodar(session_->pedir_ticket());
    EXPECT_TRUE(t->ok);
    EXPECT_EQ(t->ticket, "dev:ana");
    EXPECT_EQ(t->host, "127.0.0.1");
    EXPECT_EQ(t->port, 9001);
    // Gives logout() a token it could send, so the empty log below shows that developer mode keeps
    // it from the server.
    session_->access_token = "a";
    EXPECT_TRUE(rodar(session_->logout()));
    // The log was not cleared in this test, so this covers each call made above.
    EXPECT_TRUE(web_.pedidos().empty());
    EXPECT_FALSE(chars_->get_flag("intro_cidade"));
}

// Each step removes the cause of the failure before it, so conectar_ao_jogo() gets one stage
// further: no service, then no ticket, then a ticket whose address refuses the connection.
TEST_F(ApiRede, ConnectionFailuresCarryATypeAndAText) {
    criar();
    // No connection service.
    EXPECT_FALSE(*rodar(session_->conectar_ao_jogo()));
    EXPECT_EQ(session_->erro_tipo, "servidor");
    EXPECT_EQ(session_->erro_msg, "Rede indisponível.");

    autoload::Net::Ambiente na;
    na.hash_mapa = [](const std::string&) { return std::string(); };
    // The tree owns the node; net_ only points to it.
    net_ = h_.root()->add(std::make_unique<autoload::Net>(na));
    // Signed out: the ticket's failure is passed on.
    EXPECT_FALSE(*rodar(session_->conectar_ao_jogo()));
    EXPECT_EQ(session_->erro_tipo, "auth");
    EXPECT_EQ(session_->erro_msg, "Sua sessão expirou. Entre de novo.");

    // Nobody listens at the ticket's address.
    ASSERT_TRUE(rodar(session_->register_("ana", "s"))->ok);
    web_.set_ticket({"127.0.0.1", 1});
    EXPECT_FALSE(*rodar(session_->conectar_ao_jogo()));
    EXPECT_EQ(session_->erro_tipo, "servidor");
    // The expected text is built from the error the connection reported, so the test does not fix
    // its wording; the next check makes sure there was an error to translate.
    EXPECT_EQ(session_->erro_msg, autoload::Session::texto_conexao(net_->ultimo_erro));
    EXPECT_FALSE(net_->ultimo_erro.empty());
}

}  // namespace
