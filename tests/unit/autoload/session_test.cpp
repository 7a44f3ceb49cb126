/*
 * Runs Session against a user data folder and checks what it keeps there between one object and
 * the next. Most tests build a Session, feed it an answer through _apply_auth, then build a second
 * one with the same device id and phrase to see what the file gives back. The file names come from
 * the mode held by Config, so Config is set up first and handed over by pointer. The last tests
 * need no session file: they cover the command line switches and the two static text helpers.
 */
#include "autoload/session.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "autoload/config.hpp"
#include "engine/core/json.hpp"
#include "engine/core/settings_file.hpp"
#include "engine/core/user_data.hpp"
#include "pasta_usuario.hpp"
#include "support/scene_harness.hpp"

using autoload::Config;
using autoload::Session;
using engine::Dictionary;
using engine::Variant;

namespace {

// The defaults matter: two sessions built with the same id and phrase can open each other's files,
// so a test changes just one of them to get a file that does not open. The lambda holds its own
// copy of id, because it is called after this function has returned.
Session::Ambiente ambiente(bool release = false, std::vector<std::string> args = {},
                           std::string id = "maquina-1", std::string frase = "frase-de-teste-18c") {
    Session::Ambiente a;
    a.release = release;
    a.args = std::move(args);
    a.id_dispositivo = [id] { return id; };
    a.frase_fixa = std::move(frase);
    return a;
}

// Gives the file as stored, still sealed. A missing file also comes back as "", so not finding a
// text in the result proves something only together with a check that the file has content.
std::string bruto(const std::string& nome) {
    return engine::UserData::read(nome).value_or("");
}

// gtest builds a new fixture for each test, so each one gets its own pasta_ before its body runs.
class SessionArquivos : public ::testing::Test {
  protected:
    // Call this before building the Config that should see the mode. The value is pasted into the
    // JSON unescaped, so it must hold no quote or backslash. A failed ASSERT here leaves only this
    // helper, not the test that called it.
    void modo(const char* m) {
        ASSERT_TRUE(
            engine::UserData::write(Config::CONFIG_PATH, std::string("{\"modo\":\"") + m + "\"}")
                .ok);
    }
    autoload_teste::PastaUsuario pasta_{"session_test"};
};

// The "_local" names need both a release build and the local mode: the third row is in local mode
// too, but as a development build it keeps the plain names.
TEST_F(SessionArquivos, FileNamesFollowTheModeInReleaseBuilds) {
    struct Caso {
        const char* nome;
        bool release;
        const char* modo;
        std::vector<std::string> args;
        std::string sessao;
        std::string login;
    };
    const std::vector<Caso> casos = {
        {"release local", true, "local", {}, "session_local.cfg", "login_local.cfg"},
        {"release oficial", true, "oficial", {}, "session.cfg", "login.cfg"},
        {"dev local", false, "local", {}, "session.cfg", "login.cfg"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        modo(c.modo);
        // Declared before the Session that points to it, so it is destroyed after it.
        Config config(c.release, c.args);
        Session s(ambiente(c.release), &config);
        EXPECT_EQ(s.CFG_PATH, c.sessao);
        EXPECT_EQ(s.LOGIN_PATH, c.login);
    }
    // An address forced by hand has files of its own.
    modo("oficial");
    // The mode is "oficial" here, so a name other than the plain one can come only from the forced
    // address. The suffix is asked of Config instead of being spelled out, and the EXPECT_NE below
    // rules out an empty one.
    Config forcado(true, {"--server=https://outro.example/api"});
    Session s(ambiente(true), &forcado);
    EXPECT_EQ(s.CFG_PATH, "session" + forcado.sufixo_sessao() + ".cfg");
    EXPECT_NE(s.CFG_PATH, "session.cfg");
    // Without a Config there is no mode to ask, and even a release build falls back to the plain
    // name.
    Session sem_config(ambiente(true), nullptr);
    EXPECT_EQ(sem_config.CFG_PATH, "session.cfg");
}

TEST_F(SessionArquivos, RefreshTokenIsStoredEncrypted) {
    {
        // The inner scope ends this Session before the file is looked at, so everything below
        // rests on what reached the disk.
        Session s(ambiente(), nullptr);
        EXPECT_EQ(s.refresh_token, "");
        s._apply_auth(Dictionary{{"accessToken", "acesso-1"}, {"refreshToken", "rt-secreto-1"}});
        EXPECT_EQ(s.access_token, "acesso-1");
    }
    // Two checks on the raw text: the token does not appear in it, and it does not read as a
    // settings file with a "session" section. Failing to parse or lacking the section is enough
    // for the second.
    std::string texto = bruto("session.cfg");
    ASSERT_FALSE(texto.empty());
    EXPECT_EQ(texto.find("rt-secreto-1"), std::string::npos);
    engine::SettingsFile plano;
    EXPECT_FALSE(plano.parse(texto).ok && plano.has_section("session"));

    // Same id and phrase as the first Session, so the file opens and the refresh token returns
    // during construction.
    Session de_novo(ambiente(), nullptr);
    EXPECT_EQ(de_novo.refresh_token, "rt-secreto-1");
    EXPECT_EQ(de_novo.access_token, "") << "the access token lives in memory only";

    // Sealed with another device id or another fixed text: no session.
    EXPECT_EQ(Session(ambiente(false, {}, "maquina-2"), nullptr).refresh_token, "");
    // The device id is the right one here and only the phrase differs, which shows that each of
    // the two counts by itself. A file that cannot be opened reads as no token, not as an error.
    EXPECT_EQ(
        Session(ambiente(false, {}, "maquina-1", "outra-frase-18-cha"), nullptr).refresh_token, "");
}

// Answers are merged into the session: a field that is missing or unusable leaves the old value
// alone.
TEST_F(SessionArquivos, TokensOfAnAnswer) {
    Session s(ambiente(), nullptr);
    testing_support::SignalSpy<const autoload::PlayerRecord&> jogador(s.player_changed);
    s._apply_auth(Dictionary{{"accessToken", "a1"}, {"refreshToken", "r1"}});
    // This answer has no access token and an empty refresh token, so both stay as they were. It is
    // also the first one with a player, which is why player_changed has fired once and not twice.
    s._apply_auth(Dictionary{{"refreshToken", ""},
                             {"player", Dictionary{{"id", "p"}, {"gold", 9.7}, {"titulo", "x"}}}});
    EXPECT_EQ(s.access_token, "a1") << "kept when missing";
    EXPECT_EQ(s.refresh_token, "r1") << "an empty one is not taken";
    ASSERT_EQ(jogador.count(), 1u);
    // The fraction is dropped, not rounded: 9.7 becomes the integer 9. A key such as "titulo"
    // passes through unchanged.
    EXPECT_EQ(s.player.get("gold"), Variant(9));
    EXPECT_EQ(s.player.get("titulo"), Variant("x"));
    // An answer that is no dictionary at all changes nothing.
    s._apply_auth(Variant("nao e objeto"));
    EXPECT_EQ(s.access_token, "a1");
}

// A settings file in plain text is still accepted. Building the Session is enough to replace it
// with the sealed form, with no call to _apply_auth.
TEST_F(SessionArquivos, PlainSessionFileIsReadAndSealed) {
    engine::SettingsFile plano;
    plano.set_value("session", "refresh_token", "rt-antigo");
    auto caminho = engine::UserData::path_of("session.cfg");
    ASSERT_TRUE(plano.save(*caminho).ok);

    Session s(ambiente(), nullptr);
    EXPECT_EQ(s.refresh_token, "rt-antigo");
    EXPECT_EQ(bruto("session.cfg").find("rt-antigo"), std::string::npos)
        << "the token does not stay in the clear";
    // The second start reads the sealed form, so the token has survived the conversion.
    EXPECT_EQ(Session(ambiente(), nullptr).refresh_token, "rt-antigo");
}

TEST_F(SessionArquivos, SessionFileWrittenAgainOnlyWhenItsContentChanges) {
    auto caminho = *engine::UserData::path_of("session.cfg");
    auto marca = caminho;
    marca += ".marca";
    // A second name on the file: an atomic write replaces the file, leaving
    // the mark alone with the old one.
    auto marcar = [&] {
        // create_hard_link throws when the name is taken, so the mark of an earlier round goes
        // first.
        std::filesystem::remove(marca);
        std::filesystem::create_hard_link(caminho, marca);
    };
    // Right after marcar the file has two names and the count is 2. Once a new file has taken its
    // place, the new one has a single name and the count is 1.
    auto regravado = [&] { return std::filesystem::hard_link_count(caminho) == 1; };
    auto auth = [](const char* rt) {
        return Dictionary{{"accessToken", "a"}, {"refreshToken", rt}};
    };
    {
        Session s(ambiente(), nullptr);
        s._apply_auth(auth("r1"));
    }
    marcar();
    Session s(ambiente(), nullptr);  // a start: read, nothing written
    EXPECT_FALSE(regravado());
    s._apply_auth(auth("r1"));  // a refresh that keeps the token
    EXPECT_FALSE(regravado());
    // A new refresh token changes the content, so this time the file is replaced.
    s._apply_auth(auth("r2"));
    EXPECT_TRUE(regravado());
    EXPECT_EQ(Session(ambiente(), nullptr).refresh_token, "r2");
    marcar();
    s.clear_local();
    // The token equals the last one written. Comparing it only with a remembered value would skip
    // the write and leave no file, so clear_local has to make the next write happen.
    s._apply_auth(auth("r2"));  // the file was removed: written again
    EXPECT_TRUE(engine::UserData::exists("session.cfg"));
    EXPECT_EQ(Session(ambiente(), nullptr).refresh_token, "r2");
}

// The login has a file and a lifetime of its own, apart from the session's.
TEST_F(SessionArquivos, SavedLogin) {
    Session s(ambiente(), nullptr);
    EXPECT_TRUE(s.load_credentials().empty());
    s.save_credentials("ana", "senha-muito-secreta");
    EXPECT_EQ(bruto("login.cfg").find("senha-muito-secreta"), std::string::npos);
    EXPECT_EQ(Variant(s.load_credentials()),
              Variant(Dictionary{{"username", "ana"}, {"password", "senha-muito-secreta"}}));
    // The login is bound to the device id as well: read under another one it is empty, as if
    // nothing had been saved.
    EXPECT_TRUE(Session(ambiente(false, {}, "outra"), nullptr).load_credentials().empty());

    // Clearing the session keeps the saved login.
    s._apply_auth(Dictionary{
        {"accessToken", "a"}, {"refreshToken", "r"}, {"player", Dictionary{{"id", "1"}}}});
    // Without this check, the file's absence after clear_local could mean that it had never been
    // written.
    ASSERT_TRUE(engine::UserData::exists("session.cfg"));
    s.clear_local();
    EXPECT_EQ(s.access_token, "");
    EXPECT_EQ(s.refresh_token, "");
    EXPECT_TRUE(s.player.empty());
    EXPECT_FALSE(engine::UserData::exists("session.cfg"));
    EXPECT_FALSE(s.load_credentials().empty());

    s.clear_credentials();
    EXPECT_FALSE(engine::UserData::exists("login.cfg"));
    EXPECT_TRUE(s.load_credentials().empty());
}

// Each mode keeps its own session file, and switching back and forth loses neither refresh token.
TEST_F(SessionArquivos, ModeSwitchReadsTheOtherModesSession) {
    modo("local");
    Config config(true, {});
    {
        // With no Config this Session writes "session.cfg", which puts an official login in place
        // for the switch to find.
        Session oficial(ambiente(true), nullptr);
        oficial._apply_auth(Dictionary{{"refreshToken", "rt-oficial"}});
    }
    Session s(ambiente(true), &config);
    s._apply_auth(Dictionary{{"accessToken", "a"}, {"refreshToken", "rt-local"}});
    ASSERT_EQ(s.CFG_PATH, "session_local.cfg");
    Config::Servicos servicos;
    // alternar_modo reaches the session through this hook. The lambda refers to s, so the mode
    // must not be switched after s is gone.
    servicos.session_trocar_modo = [&] { s.trocar_modo(); };
    config.set_servicos(servicos);
    // The switch changes the file name and takes the refresh token from the new file. The access
    // token "a" belonged to the local server and is dropped.
    config.alternar_modo();
    EXPECT_EQ(s.CFG_PATH, "session.cfg");
    EXPECT_EQ(s.refresh_token, "rt-oficial");
    EXPECT_EQ(s.access_token, "");
    // Back in local mode "rt-local" is read again, so the first switch left that file in place.
    config.alternar_modo();
    EXPECT_EQ(s.refresh_token, "rt-local");
}

// Built without the fixture, so it makes a folder of its own.
TEST(SessionArgumentos, DeveloperSwitches) {
    autoload_teste::PastaUsuario pasta("session_args");
    struct Caso {
        const char* nome;
        bool release;
        std::vector<std::string> args;
        std::string dev_nome;
        std::string dev_host;
        int64_t dev_porta;
    };
    // Values are trimmed, and a repeated switch takes its last value. A port must be a number in
    // range: "nove", 70000 and 0 all leave the default 7777.
    const std::vector<Caso> casos = {
        {"none", false, {}, "", "127.0.0.1", 7777},
        {"all, trimmed",
         false,
         {"--dev-online= ana ", "--game-host= 10.0.0.5 ", "--game-port=9001"},
         "ana",
         "10.0.0.5",
         9001},
        {"the last wins",
         false,
         {"--dev-online=ana", "--game-port=9001", "--dev-online=bia", "--game-port=9002"},
         "bia",
         "127.0.0.1",
         9002},
        {"a port that is no port",
         false,
         {"--game-port=nove", "--game-port=70000", "--game-port=0"},
         "",
         "127.0.0.1",
         7777},
        {"release builds ignore them",
         true,
         {"--dev-online=ana", "--game-port=9001"},
         "",
         "127.0.0.1",
         7777},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Session s(ambiente(c.release, c.args), nullptr);
        EXPECT_EQ(s.dev_nome, c.dev_nome);
        // Only the name turns developer mode on; a host or port alone would not.
        EXPECT_EQ(s.dev_ativo(), !c.dev_nome.empty());
        EXPECT_EQ(s.dev_host, c.dev_host);
        EXPECT_EQ(s.dev_porta, c.dev_porta);
    }
}

// The order of the checks shows in the third row: it speaks of a full server and of a ticket, and
// the ticket wins. "sala cheia" matches no known reason, so it is passed on behind the "Servidor
// de jogo: " prefix, while an empty reason gets a sentence of its own.
TEST(SessionTextos, ConnectionTexts) {
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"versao incompativel", "Seu jogo está desatualizado. Atualize o jogo para entrar."},
        {"Ticket expirado", "O servidor recusou o seu acesso. Tente de novo."},
        {"servidor lotado, ticket invalido", "O servidor recusou o seu acesso. Tente de novo."},
        {"servidor cheio", "O servidor está lotado. Tente mais tarde."},
        {"sala cheia", "Servidor de jogo: sala cheia"},
        {"tempo esgotado no handshake",
         "Não foi possível conectar ao servidor de jogo. Ele pode estar desligado ou sem rede."},
        {"o servidor recusou a conexao",
         "Não foi possível conectar ao servidor de jogo. Ele pode estar desligado ou sem rede."},
        {"", "Não foi possível entrar no servidor de jogo."},
        {"Manutencao", "Servidor de jogo: Manutencao"},
    };
    for (const auto& [motivo, texto] : casos) {
        SCOPED_TRACE(motivo);
        EXPECT_EQ(Session::texto_conexao(motivo), texto);
    }
}

// Scheme, port and path are cut off. An IPv6 address loses its brackets, so its inner colons must
// not be taken for the start of a port: "[::1]:8443" gives "::1". A URL with no host gives
// 127.0.0.1.
TEST(SessionTextos, ApiHost) {
    const std::vector<std::pair<std::string, std::string>> casos = {
        {"http://127.0.0.1:8081", "127.0.0.1"},
        {"https://jogo.example/api", "jogo.example"},
        {"https://jogo.example:8443/api/v1", "jogo.example"},
        {"https://[::1]:8443/api", "::1"},
        {"http://:8081", "127.0.0.1"},
        {"", "127.0.0.1"},
    };
    for (const auto& [url, host] : casos) {
        SCOPED_TRACE(url);
        EXPECT_EQ(Session::host_da_api(url), host);
    }
}

}  // namespace
