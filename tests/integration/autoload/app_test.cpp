#include "autoload/app.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>

#include "autoload/atualizador.hpp"
#include "autoload/audio.hpp"
#include "autoload/chars.hpp"
#include "autoload/config.hpp"
#include "autoload/router.hpp"
#include "autoload/session.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/game_data.hpp"
#include "engine/os/os_services.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "game/input/input2.hpp"
#include "scenes/auth/auth_screen.hpp"
#include "scenes/boot/boot.hpp"
#include "scenes/personagem/class_card.hpp"
#include "scenes/personagem/personagem_screen.hpp"
#include "scenes/personagem/skill_tile.hpp"
#include "support/processo_filho.hpp"
#include "support/sdl_environment.hpp"
#include "support/shots.hpp"
#include "unit/autoload/pasta_usuario.hpp"

namespace {

using autoload::App;

// Asks the program to quit from inside the frame loop on its n-th frame.
class Saida : public engine::Node {
  public:
    Saida(int quadro, int codigo) : engine::Node("Saida"), quadro_(quadro), codigo_(codigo) {
        set_process(true);
    }
    int quadros = 0;

  protected:
    void on_process(double) override {
        if (++quadros == quadro_) engine::OsServices::get().quit(codigo_);
    }

  private:
    int quadro_;
    int codigo_;
};

// Frames until the start (boot screen, update check, no session to restore)
// has opened the sign-in screen and its fade is over; the time limit only
// stops a hang, as a loaded machine may take seconds.
void ate_o_login(App& app) {
    const auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while ((app.router()->busy() ||
            app.tree().current_screen_path() != autoload::Router::AUTH_SCENE) &&
           std::chrono::steady_clock::now() < fim) {
        app.rodar_quadros(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
}

// The whole program on the dummy video driver and the software renderer.
class AppTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        engine::GameData& g = engine::GameData::instance();
        if (g.root().empty()) g.find_root(std::filesystem::current_path() / "x");
    }
    void SetUp() override {
        engine::OsServices::get().restore_defaults();
        engine::DisplayOptions o = App::opcoes_padrao();
        o.headless = true;
        App::Aberto a = app.abrir(o);
        ASSERT_TRUE(a.ok) << a.erro;
    }
    void TearDown() override { engine::OsServices::get().restore_defaults(); }

    static bool aceso(const engine::Color& c) { return c.r > 0.03f || c.g > 0.03f || c.b > 0.03f; }

    // The box of every lit pixel of the last frame (empty when none is lit).
    engine::Rect2i acesos() {
        engine::Image img = app.display().renderer().read_pixels();
        int x0 = img.width(), y0 = img.height(), x1 = -1, y1 = -1;
        for (int y = 0; y < img.height(); ++y) {
            for (int x = 0; x < img.width(); ++x) {
                if (!aceso(img.get_pixel(x, y))) continue;
                x0 = std::min(x0, x);
                y0 = std::min(y0, y);
                x1 = std::max(x1, x);
                y1 = std::max(y1, y);
            }
        }
        if (x1 < 0) return {};
        return {{x0, y0}, {x1 - x0 + 1, y1 - y0 + 1}};
    }

    void enviar_tecla(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod, bool down = true) {
        SDL_Event e{};
        e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
        e.key.state = down ? SDL_PRESSED : SDL_RELEASED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    autoload_teste::PastaUsuario pasta_{"app"};
    // Nothing of a former run (a kept session, settings) changes the start.
    autoload_teste::PastaUsuario pasta{"app"};
    App app;
};

TEST_F(AppTest, ServicesExistBeforeTheFirstFrameAndTheVersionLabelIsDrawnBottomRight) {
    engine::Node* raiz = app.tree().root();
    // In the order their start needs.
    std::vector<std::string> nomes;
    for (engine::Node* n : raiz->children()) nomes.push_back(n->name());
    const std::vector<std::string> ordem = {"Config", "Api",    "Session", "Net",
                                            "Chars",  "Router", "Input2",  "Audio"};
    size_t i = 0;
    for (const std::string& n : nomes) {
        if (i < ordem.size() && n == ordem[i]) ++i;
    }
    EXPECT_EQ(i, ordem.size()) << ::testing::PrintToString(nomes);
    ASSERT_NE(app.atualizador(), nullptr);
    // The sound service started on the tree's mixer, which feeds the device.
    EXPECT_EQ(raiz->find_child("Audio"), app.audio());
    EXPECT_EQ(input::Input2::de(*raiz), app.input2());
    EXPECT_EQ(app.audio()->pool().size(), autoload::Audio::POOL);
    EXPECT_TRUE(engine::AudioMixer::of(app.tree()).has_bus("Ambiente"));

    EXPECT_EQ(app.rodar_quadros(3), 3);
    engine::Label* rotulo = app.config()->rotulo();
    ASSERT_NE(rotulo, nullptr);
    std::string esperado = app.atualizador()->versao_texto() + "  LOCAL";
    EXPECT_EQ(rotulo->text(), esperado);
    EXPECT_EQ(rotulo->text().rfind("v", 0), 0u);

    // The label sits in the bottom-right corner and is drawn there.  (The first
    // screen fades in behind it on the real clock, so on a slow machine more than
    // the label may already be lit: only the corner is looked at.)
    engine::Rect2 r = rotulo->global_rect();
    EXPECT_GT(r.position.x, 1280 / 2);
    EXPECT_GT(r.position.y, 720 - 60);
    EXPECT_LE(r.position.x + r.size.x, 1280.5f);
    EXPECT_GT(r.position.x + r.size.x, 1280 - 30);
    engine::Image img = app.display().renderer().read_pixels();
    int lit = 0;
    for (int y = int(r.position.y); y < int(r.position.y + r.size.y) && y < img.height(); ++y) {
        for (int x = int(r.position.x); x < int(r.position.x + r.size.x) && x < img.width(); ++x) {
            lit += aceso(img.get_pixel(x, y));
        }
    }
    EXPECT_GT(lit, 20) << "the label is not drawn";
}

// The first screen opens through the router, behind its fade: the boot
// screen's title in gold in the middle of the screen, then the sign-in screen.
TEST_F(AppTest, ThePointerOfTheScreenAreaReachesTheWindow) {
    engine::Gui& gui = engine::Gui::of(app.tree());
    EXPECT_EQ(app.display().cursor_shape(), gui.cursor_shape());
    for (engine::CursorShape c :
         {engine::CursorShape::Cross, engine::CursorShape::Drag, engine::CursorShape::Arrow}) {
        gui.set_default_cursor_shape(c);
        app.rodar_quadros(1);
        EXPECT_EQ(app.display().cursor_shape(), c) << int(c);
    }
}

TEST_F(AppTest, TheFirstScreenOpensThroughTheRouter) {
    EXPECT_TRUE(app.router()->busy());
    // The frame loop runs on the real clock: the fade takes about 0.4 s.
    auto fim = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (app.router()->busy() && std::chrono::steady_clock::now() < fim) {
        app.rodar_quadros(1);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
    }
    EXPECT_FALSE(app.router()->busy());
    EXPECT_EQ(app.tree().current_screen_path(), App::BOOT_SCENE);
    auto* tela = dynamic_cast<scenes::Boot*>(app.tree().current_screen());
    ASSERT_NE(tela, nullptr);
    auto* nome = dynamic_cast<engine::Label*>(tela->find_child("Titulo", true));
    ASSERT_NE(nome, nullptr);
    EXPECT_EQ(nome->text(), scenes::Boot::TITULO);
    // Gold text in the middle: lit pixels around the centre line.
    engine::Image img = app.display().renderer().read_pixels();
    int dourados = 0;
    for (int y = 300; y < 420; ++y) {
        for (int x = 340; x < 940; ++x) {
            engine::Color c = img.get_pixel(x, y);
            dourados += c.r > 0.6f && c.g > 0.45f && c.b < 0.5f;
        }
    }
    EXPECT_GT(dourados, 500);
    std::filesystem::create_directories(support::shots_dir());
    EXPECT_TRUE(img.save_png((support::shots_dir() / "app_primeira_tela.png").string()));

    // With no session kept from a former run, the sign-in screen follows.
    ate_o_login(app);
    EXPECT_EQ(app.tree().current_screen_path(), autoload::Router::AUTH_SCENE);
    EXPECT_NE(dynamic_cast<scenes::AuthScreen*>(app.tree().current_screen()), nullptr);
}

// The character screen stands at its path and finds the program's services.
TEST_F(AppTest, TheCharacterScreenOpensAtItsPath) {
    // Once the start is over, so that its hand-over does not come after.
    ate_o_login(app);
    ASSERT_TRUE(app.tree().change_screen(autoload::Router::CHAR_SCENE));
    app.rodar_quadros(2);
    auto* tela = dynamic_cast<scenes::PersonagemScreen*>(app.tree().current_screen());
    ASSERT_NE(tela, nullptr);
    EXPECT_TRUE(tela->card(app.chars()->selected())->lit());
    EXPECT_EQ(tela->tile(1)->key_text(), app.input2()->action_label("skill_1"));
    EXPECT_NE(tela->tile(1)->key_text(), "-");
}

TEST_F(AppTest, TheQuitFlagEndsTheLoopAfterItsFrame) {
    Saida* s = app.tree().root()->make_child<Saida>(2, 3);
    EXPECT_EQ(app.rodar_quadros(100), 2);
    EXPECT_EQ(s->quadros, 2);
    EXPECT_EQ(app.rodar(), 3);  // already asked: no further frame
    EXPECT_EQ(s->quadros, 2);
    EXPECT_EQ(app.rodar_quadros(5), 0);
}

TEST_F(AppTest, ClosingTheWindowEndsTheLoop) {
    Saida* s = app.tree().root()->make_child<Saida>(-1, 0);
    EXPECT_EQ(app.rodar_quadros(2), 2);
    SDL_Event e{};
    e.type = SDL_QUIT;
    ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    EXPECT_EQ(app.rodar(), 0);
    EXPECT_TRUE(engine::OsServices::get().quit_requested());
    EXPECT_EQ(s->quadros, 3);
}

TEST_F(AppTest, TheHiddenKeyReachesConfigAndTheSwitchReachesTheSession) {
    app.rodar_quadros(1);
    app.session()->access_token = "a";
    app.session()->refresh_token = "r";
    enviar_tecla(SDL_SCANCODE_F12, SDLK_F12, KMOD_LCTRL | KMOD_LSHIFT);
    app.rodar_quadros(2);
    EXPECT_EQ(app.config()->modo(), autoload::Config::OFICIAL);
    EXPECT_EQ(app.session()->access_token, "");  // the session was forgotten
    EXPECT_EQ(app.session()->refresh_token, "");
    ASSERT_NE(app.config()->rotulo(), nullptr);
    EXPECT_EQ(app.config()->rotulo()->text(), app.atualizador()->versao_texto() + "  OFICIAL");
    ASSERT_NE(app.config()->aviso(), nullptr);
    // The notice is drawn near the bottom centre as well as the label.
    engine::Rect2i box = acesos();
    EXPECT_LT(box.position.x, 1280 / 2);
}

// Real SDL events, through the platform's pump and translator, reach the
// input service's actions: keys, the mouse, and a game controller plugged in
// while the program runs (SDL's virtual device) as well as pushed pad events.
TEST_F(AppTest, KeysMouseAndControllerEventsReachTheActions) {
    input::Input2* in = app.input2();
    ASSERT_NE(in, nullptr);
    app.rodar_quadros(1);
    auto rodar = [this] { app.rodar_quadros(1); };

    enviar_tecla(SDL_SCANCODE_E, SDLK_e, KMOD_NONE);
    enviar_tecla(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_NONE);
    rodar();
    EXPECT_EQ(in->consume_skill(), 3);
    EXPECT_TRUE(in->attack_held());
    enviar_tecla(SDL_SCANCODE_SPACE, SDLK_SPACE, KMOD_LCTRL, false);
    enviar_tecla(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE);
    rodar();
    EXPECT_FALSE(in->attack_held());
    EXPECT_EQ(in->get_move(), engine::Vector2(1, 0));
    enviar_tecla(SDL_SCANCODE_RIGHT, SDLK_RIGHT, KMOD_NONE, false);

    SDL_Event m{};
    m.type = SDL_MOUSEMOTION;
    m.motion.x = 300;
    m.motion.y = 200;
    ASSERT_EQ(SDL_PushEvent(&m), 1);
    rodar();
    EXPECT_TRUE(in->aim_from_mouse());
    EXPECT_EQ(in->last_mouse_pos, engine::Vector2(300, 200));
    // A mouse button bound to a skill, pressed: the skill is queued in the
    // early pass, whatever control lies under the pointer.
    engine::MouseButtonEvent middle;
    middle.button = 2;
    in->rebind("skill_6", middle, false);
    SDL_Event b{};
    b.type = SDL_MOUSEBUTTONDOWN;
    b.button.button = SDL_BUTTON_MIDDLE;
    b.button.state = SDL_PRESSED;
    ASSERT_EQ(SDL_PushEvent(&b), 1);
    rodar();
    EXPECT_EQ(in->consume_skill(), 6);

    // Pad events as the platform sends them.
    SDL_Event pb{};
    pb.type = SDL_CONTROLLERBUTTONDOWN;
    pb.cbutton.button = SDL_CONTROLLER_BUTTON_LEFTSHOULDER;
    pb.cbutton.state = SDL_PRESSED;
    ASSERT_EQ(SDL_PushEvent(&pb), 1);
    rodar();
    EXPECT_EQ(in->mode, "gamepad");
    EXPECT_EQ(in->consume_potion(), 1);

    // A controller plugged in: opened by the pump, its reports become events.
    int idx = SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, SDL_CONTROLLER_AXIS_MAX,
                                        SDL_CONTROLLER_BUTTON_MAX, 0);
    ASSERT_GE(idx, 0) << SDL_GetError();
    SDL_JoystickID id = SDL_JoystickGetDeviceInstanceID(idx);
    rodar();
    SDL_Joystick* joy = SDL_JoystickFromInstanceID(id);
    ASSERT_NE(joy, nullptr) << "the pump did not open the controller";
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_TRIGGERRIGHT, 32767);
    SDL_JoystickSetVirtualAxis(joy, SDL_CONTROLLER_AXIS_LEFTY, -19661);  // 0.6 up
    rodar();
    EXPECT_EQ(in->consume_skill(), 4);
    EXPECT_NEAR(in->get_move().y, -0.5f, 1e-3);
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, SDL_PRESSED);
    rodar();
    EXPECT_TRUE(in->attack_held());
    SDL_JoystickSetVirtualButton(joy, SDL_CONTROLLER_BUTTON_A, SDL_RELEASED);
    rodar();
    EXPECT_FALSE(in->attack_held());
    EXPECT_EQ(SDL_JoystickDetachVirtual(idx), 0);
    rodar();
    EXPECT_EQ(SDL_JoystickFromInstanceID(id), nullptr);  // closed when it went
}

}  // namespace

namespace {

namespace fs = std::filesystem;

// A folder that is not the game's stops the start with a message that names
// it and says how to choose another.
TEST(DadosDoJogo, AFolderWithoutTheShippedFilesIsNamed) {
    engine::GameData& g = engine::GameData::instance();
    const fs::path antes = g.root();
    fs::path incompleta =
        fs::temp_directory_path() / ("dados_incompletos_" + std::to_string(getpid()));
    fs::remove_all(incompleta);
    for (const char* f : App::ARQUIVOS_DADOS) {
        if (std::string(f) == "game/sim/balance.json") continue;
        fs::create_directories((incompleta / f).parent_path());
        fs::copy_file(fs::path(std::getenv("CLIENTE_DATA")) / f, incompleta / f);
    }
    struct Caso {
        fs::path raiz;
        std::vector<std::string> no_texto;  // empty: no problem
    };
    const std::vector<Caso> casos = {
        {std::getenv("CLIENTE_DATA"), {}},
        {"/nao/existe", {"\"/nao/existe\"", "data/versao.json", "--data="}},
        {incompleta, {incompleta.string(), "game/sim/balance.json", "--data=", "CLIENTE_DATA"}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.raiz.string());
        g.set_root(c.raiz);
        std::string p = App::problema_dados();
        EXPECT_EQ(p.empty(), c.no_texto.empty()) << p;
        for (const std::string& t : c.no_texto) EXPECT_NE(p.find(t), std::string::npos) << p;
        if (c.raiz == incompleta) {
            EXPECT_EQ(p.find("versao.json"), std::string::npos) << p;
        }
    }
    g.set_root(antes);
    fs::remove_all(incompleta);
}

TEST(DadosDoJogo, TheProgramStopsWithTheMessageOnStandardError) {
    std::string cliente =
        (fs::path(std::getenv("CLIENTE_DATA")).parent_path() / "cliente").string();
    testing_support::ProcessoFilho p(cliente, {"--data=/nao/existe"}, true);
    std::string saida;
    while (auto l = p.linha()) saida += *l + "\n";
    int st = p.esperar_fim();
    ASSERT_TRUE(WIFEXITED(st));
    EXPECT_EQ(WEXITSTATUS(st), 1);
    EXPECT_NE(saida.find("\"/nao/existe\""), std::string::npos) << saida;
    EXPECT_NE(saida.find("--data="), std::string::npos) << saida;
}

}  // namespace
