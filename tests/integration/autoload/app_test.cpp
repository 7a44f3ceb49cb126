#include "autoload/app.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>

#include "autoload/atualizador.hpp"
#include "autoload/audio.hpp"
#include "autoload/config.hpp"
#include "autoload/session.hpp"
#include "engine/audio/audio_mixer.hpp"
#include "engine/core/game_data.hpp"
#include "engine/os/os_services.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/label.hpp"
#include "support/sdl_environment.hpp"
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

    void enviar_tecla(SDL_Scancode sc, SDL_Keycode sym, Uint16 mod) {
        SDL_Event e{};
        e.type = SDL_KEYDOWN;
        e.key.state = SDL_PRESSED;
        e.key.keysym.scancode = sc;
        e.key.keysym.sym = sym;
        e.key.keysym.mod = mod;
        ASSERT_EQ(SDL_PushEvent(&e), 1) << SDL_GetError();
    }

    autoload_teste::PastaUsuario pasta_{"app"};
    App app;
};

TEST_F(AppTest, ServicesExistBeforeTheFirstFrameAndTheVersionLabelIsDrawnBottomRight) {
    engine::Node* raiz = app.tree().root();
    for (const char* nome : {"Config", "Api", "Session", "Net", "Chars", "Audio"}) {
        EXPECT_NE(raiz->find_child(nome), nullptr) << nome;
    }
    ASSERT_NE(app.atualizador(), nullptr);
    // The sound service started on the tree's mixer, which feeds the device.
    EXPECT_EQ(raiz->find_child("Audio"), app.audio());
    EXPECT_EQ(app.audio()->pool().size(), autoload::Audio::POOL);
    EXPECT_TRUE(engine::AudioMixer::of(app.tree()).has_bus("Ambiente"));

    EXPECT_EQ(app.rodar_quadros(3), 3);
    engine::Label* rotulo = app.config()->rotulo();
    ASSERT_NE(rotulo, nullptr);
    std::string esperado = app.atualizador()->versao_texto() + "  LOCAL";
    EXPECT_EQ(rotulo->text(), esperado);
    EXPECT_EQ(rotulo->text().rfind("v", 0), 0u);

    // Nothing but the label is on screen: every lit pixel sits in the corner.
    engine::Rect2i box = acesos();
    ASSERT_GT(box.size.x, 0) << "nothing drawn";
    EXPECT_GT(box.position.x, 1280 / 2);
    EXPECT_GT(box.position.y, 720 - 60);
    EXPECT_LE(box.position.x + box.size.x, 1280);
    EXPECT_GT(box.position.x + box.size.x, 1280 - 30);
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

}  // namespace
