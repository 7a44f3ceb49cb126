/*
 * Checks how Config picks its mode and server address from the build kind, the saved file and the
 * command line, and what a switch at run time saves and calls. The file is read when a Config is
 * built, so tests write it first and construct afterwards. The later fixture puts the node in a
 * scene tree and sends it key and touch events, with a manual clock to time the taps. Both
 * fixtures keep their files in a folder of their own, so a real user's config is not touched.
 */
#include "autoload/config.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/json.hpp"
#include "engine/core/user_data.hpp"
#include "engine/scene/scene_tree.hpp"
#include "pasta_usuario.hpp"

namespace {

using autoload::Config;

// A user data folder of the test's own.
class ConfigTest : public ::testing::Test {
  protected:
    // ASSERT_TRUE returns from this helper alone: after a failed write the test is marked failed
    // but its body goes on.
    void arquivo(const std::string& texto) {
        ASSERT_TRUE(engine::UserData::write(Config::CONFIG_PATH, texto).ok);
    }
    // A file that cannot be read comes back as empty text, which then fails the caller's checks
    // instead of throwing.
    std::string lido() { return engine::UserData::read(Config::CONFIG_PATH).value_or(""); }

    autoload_teste::PastaUsuario pasta_{"config_test"};
};

TEST_F(ConfigTest, StartTable) {
    const std::string oficial = Config::URL_OFICIAL;
    struct Caso {
        const char* nome;
        bool release;
        // With nullopt no file exists, which is a different case from a file whose text is
        // unusable.
        std::optional<std::string> arquivo;
        std::vector<std::string> args;
        std::string modo;
        std::string url;
        // Not the same as modo being "oficial": a forced address leaves modo as it was but makes
        // this false, as in the "server_url forces" row.
        bool modo_oficial;
    } casos[] = {
        {"release, no file", true, std::nullopt, {}, "oficial", oficial, true},
        {"dev, no file", false, std::nullopt, {}, "local", Config::DEFAULT_URL, false},
        {"not an object", true, "[1, 2]", {}, "oficial", oficial, true},
        {"not JSON", false, "modo=oficial", {}, "local", Config::DEFAULT_URL, false},
        {"modo oficial in dev", false, R"({"modo": "oficial"})", {}, "oficial", oficial, true},
        {"modo local in release",
         true,
         R"({"modo": "local"})",
         {},
         "local",
         Config::DEFAULT_URL,
         false},
        {"bad modo", true, R"({"modo": "teste"})", {}, "oficial", oficial, true},
        {"modo not text", false, R"({"modo": 1})", {}, "local", Config::DEFAULT_URL, false},
        {"server_local",
         false,
         R"({"server_local": "http://10.0.0.2:9000//"})",
         {},
         "local",
         "http://10.0.0.2:9000",
         false},
        {"server_local empty",
         false,
         R"({"server_local": ""})",
         {},
         "local",
         Config::DEFAULT_URL,
         false},
        {"server_local in oficial",
         true,
         R"({"server_local": "http://10.0.0.2:9000"})",
         {},
         "oficial",
         oficial,
         true},
        {"server_url forces",
         true,
         R"({"server_url": "http://h:1///"})",
         {},
         "oficial",
         "http://h:1",
         false},
        {"--server= blank", true, std::nullopt, {"--server=   "}, "oficial", oficial, true},
        {"--server= forces",
         true,
         std::nullopt,
         {"--server= http://127.0.0.1:5000/// "},
         "oficial",
         "http://127.0.0.1:5000",
         false},
        {"--server= last wins",
         false,
         R"({"server_url": "http://arquivo"})",
         {"--server=http://a", "--outra", "--server=http://b/", "--server="},
         "local",
         "http://b",
         false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // The rows share one folder, so without this a row with no file would read the one left by
        // the row before.
        std::filesystem::remove(pasta_.dir() / Config::CONFIG_PATH);
        if (c.arquivo) arquivo(*c.arquivo);
        Config cfg(c.release, c.args);
        EXPECT_EQ(cfg.modo(), c.modo);
        EXPECT_EQ(cfg.server_url(), c.url);
        EXPECT_EQ(cfg.modo_oficial(), c.modo_oficial);
        std::string rotulo = cfg.texto_rotulo();
        // No version service is set, so the label is two spaces and the mode. It follows
        // modo_oficial() and not modo(), so a release build with a forced address reads LOCAL.
        EXPECT_EQ(rotulo, std::string("  ") + (c.modo_oficial ? "OFICIAL" : "LOCAL"));
    }
}

TEST_F(ConfigTest, LabelStartsWithTheVersionText) {
    Config cfg(true, {});
    Config::Servicos s;
    s.versao_texto = [] { return std::string("v0.1 (1)"); };
    cfg.set_servicos(s);
    EXPECT_EQ(cfg.texto_rotulo(), "v0.1 (1)  OFICIAL");
}

TEST_F(ConfigTest, SwitchKeepsTheFileKeysAndCallsTheServicesInOrder) {
    arquivo(R"({"server_local": "http://10.1.1.1:81", "extra": [1, 2], "modo": "local"})");
    // Starts in local mode with an address forced by argument, so the switch has both a mode to
    // change and a forced address to drop.
    Config cfg(false, {"--server=http://forcado"});
    ASSERT_EQ(cfg.server_url(), "http://forcado");
    std::vector<std::string> chamadas;
    Config::Servicos s;
    s.net_desconectar = [&] { chamadas.push_back("desconectar"); };
    // Records the mode as seen from inside the call: "trocar_modo:oficial" shows that the mode has
    // already changed when the session is told.
    s.session_trocar_modo = [&] { chamadas.push_back("trocar_modo:" + cfg.modo()); };
    s.router_aviso_login = [&](const std::string& t) { chamadas.push_back("aviso:" + t); };
    s.router_ir_para_auth = [&] { chamadas.push_back("go_to"); };
    cfg.set_servicos(s);
    auto c =
        cfg.modo_mudou.connect([&](const std::string& m) { chamadas.push_back("sinal:" + m); });

    cfg.alternar_modo();
    EXPECT_EQ(cfg.modo(), "oficial");
    EXPECT_EQ(cfg.url_forcada(), "");
    EXPECT_EQ(cfg.server_url(), Config::URL_OFICIAL);
    EXPECT_TRUE(cfg.modo_oficial());
    EXPECT_EQ(cfg.texto_aviso(), std::string("Servidor: OFICIAL (VPS)\n") + Config::URL_OFICIAL);
    EXPECT_EQ(chamadas,
              (std::vector<std::string>{"desconectar", "trocar_modo:oficial", "sinal:oficial",
                                        "aviso:Servidor trocado para o oficial (VPS).", "go_to"}));
    std::string texto = lido();
    // Pins the layout of the saved file, where a first-level key sits on its own line after one
    // tab.
    EXPECT_NE(texto.find("\n\t\"server_local\""), std::string::npos) << texto;
    auto json = engine::json_parse(texto);
    ASSERT_TRUE(json.ok);
    engine::Dictionary d = json.value.as_dict();
    EXPECT_EQ(d.get_string("server_local"), "http://10.1.1.1:81");
    EXPECT_EQ(d.get_array("extra").size(), 2u);
    EXPECT_EQ(d.get_string("modo"), "oficial");

    // Emptied so that index 3 below is the notice of the second switch, fourth after the
    // disconnect, the session and the signal.
    chamadas.clear();
    cfg.alternar_modo();
    // Back in local mode the address comes from the file's server_local. Neither DEFAULT_URL nor
    // the address forced at start returns.
    EXPECT_EQ(cfg.server_url(), "http://10.1.1.1:81");
    EXPECT_EQ(cfg.texto_aviso(), "Servidor: LOCAL (este PC)\nhttp://10.1.1.1:81");
    EXPECT_EQ(chamadas.at(3), "aviso:Servidor trocado para o local.");
    EXPECT_EQ(engine::json_parse(lido()).value.as_dict().get_string("modo"), "local");
    // The next start reads the switched mode.
    EXPECT_EQ(Config(true, {}).modo(), "local");
}

// With a file that does not parse, the switch still saves: the old text is replaced by an object
// holding just "modo". No service is set either, so the switch must cope with missing callbacks.
TEST_F(ConfigTest, SwitchWithoutServicesOrAReadableFile) {
    arquivo("{nao json");
    Config cfg(true, {});
    cfg.alternar_modo();
    EXPECT_EQ(cfg.modo(), "local");
    EXPECT_EQ(engine::json_parse(lido()).value,
              engine::Variant(engine::Dictionary{{"modo", "local"}}));
}

TEST_F(ConfigTest, AForcedAddressGetsItsOwnSessionFiles) {
    EXPECT_EQ(Config(true, {}).sufixo_sessao(), "");
    EXPECT_EQ(Config(false, {}).sufixo_sessao(), "");
    // Forcing the official address counts as not forced once the trailing slash is gone, so the
    // suffix stays empty.
    EXPECT_EQ(Config(true, {std::string("--server=") + Config::URL_OFICIAL + "/"}).sufixo_sessao(),
              "");
    std::string a = Config(true, {"--server=http://a.example"}).sufixo_sessao();
    std::string b = Config(true, {"--server=http://b.example"}).sufixo_sessao();
    EXPECT_FALSE(a.empty());
    EXPECT_NE(a, b);
    // The suffix depends on the trimmed address and not on the build kind or on where the address
    // came from: dev with two slashes, release without, and the file's server_url give the same
    // one.
    EXPECT_EQ(a, Config(false, {"--server=http://a.example//"}).sufixo_sessao());
    arquivo(R"({"server_url": "http://a.example"})");
    Config pelo_arquivo(true, {});
    EXPECT_EQ(pelo_arquivo.sufixo_sessao(), a);
    pelo_arquivo.alternar_modo();  // the switch drops the forced address
    EXPECT_EQ(pelo_arquivo.sufixo_sessao(), "");
}

// The hidden switch, through the tree's input passes on a hand-driven clock.
class ConfigInputTest : public ConfigTest {
  protected:
    void SetUp() override {
        ConfigTest::SetUp();
        // The tree owns the node and cfg just points at it. No file and no argument in dev mode
        // means it starts in local mode.
        cfg = tree.root()->add(std::make_unique<Config>(false, std::vector<std::string>{}));
        conexao = cfg->modo_mudou.connect([this](const std::string&) { ++trocas; });
    }
    void toque(float x, float y) {
        engine::TouchEvent t;
        t.position = {x, y};
        tree.dispatch_input(t);
    }
    // Returns the input pass that took the key, or None when nothing did. The default key is the
    // F12 of the switch.
    engine::InputPass tecla(engine::KeyModifiers mods, bool repeat = false, int physical = 69) {
        engine::KeyEvent k;
        k.physical = physical;
        k.keycode = physical | (1 << 30);
        k.pressed = true;
        k.repeat = repeat;
        k.mods = mods;
        return tree.dispatch_input(k);
    }

    // Time between taps moves only through advance_ms, so the tap windows are exact to the
    // millisecond.
    engine::ManualClock relogio;
    engine::SceneTree tree;
    Config* cfg = nullptr;
    // Declared after the tree, so it is destroyed first, while the node that holds the signal
    // still exists.
    engine::ScopedConnection conexao;
    int trocas = 0;
};

TEST_F(ConfigInputTest, CtrlShiftF12SwitchesAndIsTaken) {
    EXPECT_EQ(tecla({.ctrl = true, .shift = true}), engine::InputPass::Early);
    EXPECT_EQ(trocas, 1);
    // A held key sends repeats; taking them would flip the mode back and forth. This and the next
    // three keys must leave the count at 1.
    EXPECT_EQ(tecla({.ctrl = true, .shift = true}, true), engine::InputPass::None);
    EXPECT_EQ(tecla({.ctrl = true}), engine::InputPass::None);
    EXPECT_EQ(tecla({.shift = true}), engine::InputPass::None);
    EXPECT_EQ(tecla({.ctrl = true, .shift = true}, false, 68), engine::InputPass::None);  // F11
    EXPECT_EQ(trocas, 1);
}

// The corner covers coordinates below 140 on both axes: a tap at 139 counts and one at 140 does
// not. In the edge row six taps are inside and one is at y 140, so a corner one pixel larger would
// make seven and switch.
TEST_F(ConfigInputTest, SevenTapsInTheCornerWithinThreeSeconds) {
    struct Toque {
        uint64_t apos_ms;
        float x, y;
    };
    // `antes`, then `n` taps in the corner `apos_ms` apart, then `depois`.
    auto serie = [](std::vector<Toque> antes, int n, uint64_t apos_ms,
                    std::vector<Toque> depois = {}) {
        // The n taps come on top of those in `antes`: one tap at 0 and six more 500 ms apart make
        // seven taps spanning exactly 3000 ms.
        for (int i = 0; i < n; ++i) antes.push_back({apos_ms, 10, 10});
        antes.insert(antes.end(), depois.begin(), depois.end());
        return antes;
    };
    struct Caso {
        const char* nome;
        std::vector<Toque> toques;
        int trocas;
    } casos[] = {
        {"seven quick taps",
         serie({{0, 10, 10}, {100, 10, 10}, {100, 139, 139}, {100, 0, 0}}, 3, 100), 1},
        {"six taps", serie({{0, 10, 10}}, 5, 100), 0},
        {"outside tap restarts",
         serie({{0, 10, 10}, {100, 10, 10}, {100, 10, 10}, {100, 140, 10}}, 4, 100), 0},
        {"edge of the corner is outside", serie({{0, 10, 10}, {100, 10, 140}}, 5, 100), 0},
        // The seventh tap lands 3001 ms after the first: only six count.
        {"first tap too old", serie({{0, 10, 10}}, 5, 500, {{501, 10, 10}}), 0},
        {"exactly 3000 ms", serie({{0, 10, 10}}, 6, 500), 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A tap outside the corner empties the list of taps, which otherwise would carry over, as
        // all rows use the same node.
        toque(500, 500);  // a clean start
        relogio.advance_ms(10000);
        trocas = 0;
        for (const Toque& t : c.toques) {
            // The delay passes before its tap, so apos_ms is the gap from the tap before.
            relogio.advance_ms(t.apos_ms);
            toque(t.x, t.y);
        }
        EXPECT_EQ(trocas, c.trocas);
    }
}

TEST_F(ConfigInputTest, TheListEmptiesAfterASwitch) {
    // Tap 7 switches and empties the list, and taps 8 to 13 leave six in it. The tap after the
    // loop is the seventh again. If the list were kept, tap 8 would already switch a second time.
    for (int i = 0; i < 13; ++i) {
        relogio.advance_ms(10);
        toque(5, 5);
    }
    EXPECT_EQ(trocas, 1);
    toque(5, 5);
    EXPECT_EQ(trocas, 2);
}

}  // namespace
