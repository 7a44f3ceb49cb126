/*
 * Tests the router that moves the game between screens: faded changes asked for by a screen, jumps
 * to sign-in after a kick or a lost connection, and the server's zone transits, which open the
 * match without a fade. The screens are empty nodes that count how often they are built, and sound
 * is a fake that records names. Tests emit the signals of Net, or call the router, and then step
 * frames of 1/60 s. A change takes many frames, so the checks depend on how many have run.
 */
#include "autoload/router.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "autoload/chars.hpp"
#include "autoload/net.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "pasta_usuario.hpp"
#include "support/scene_harness.hpp"
#include "support/fake_audio.hpp"
#include "ui/tela_carregando.hpp"

namespace {

using autoload::Router;
using engine::Dictionary;

constexpr double QUADRO = 1.0 / 60.0;

// The paths the tree knows in these tests. Any other path is an unknown screen to the router.
const std::vector<std::string> TELAS = {
    Router::AUTH_SCENE, Router::INDISPONIVEL_SCENE, Router::LOBBY_SCENE, Router::INTRO_SCENE,
    Router::CHAR_SCENE, Router::MAP_SCENE,          Router::GAME_SCENE,  "teste/inicio"};

class RouterTest : public ::testing::Test {
  protected:
    // The router goes in last, so the sound, Net and Chars nodes are already in the tree when it
    // enters. The final step gives the new nodes a first frame before a test begins.
    void SetUp() override {
        for (const std::string& t : TELAS) {
            h_.tree().register_screen(t, [this, t] {
                // Counting builds tells a screen that was opened again from one that was left
                // alone, which the current path cannot show.
                ++feitas_[t];
                return std::make_unique<engine::Node>(t);
            });
        }
        h_.tree().change_screen("teste/inicio");
        som_ = h_.root()->make_child<support::FakeAudio>();
        autoload::Net::Ambiente na;
        na.hash_mapa = [](const std::string&) { return std::string(); };
        net_ = h_.root()->add(std::make_unique<autoload::Net>(na));
        chars_ = h_.root()->make_child<autoload::Chars>();
        Router::Janela j;
        // Records each request for full screen instead of touching a window, so tests can check
        // the calls and their order.
        j.tela_cheia = [this](bool on) { modos_.push_back(on); };
        j.tela_cheia_ao_iniciar = true;
        router_ = h_.root()->add(std::make_unique<Router>(j));
        h_.step(QUADRO);
    }

    std::string atual() const { return h_tree().current_screen_path(); }
    // The harness gives its tree through a non-const method, so the cast is what lets atual() be
    // const. It is used here for reading.
    const engine::SceneTree& h_tree() const {
        return const_cast<testing_support::SceneHarness&>(h_).tree();
    }
    // 0 shows the screen and 1 hides it fully behind the fade.
    float alpha() const { return router_->fade()->modulate().a; }
    // Runs frames until the change under way is over (at most 2 s).
    void ate_o_fim() {
        // The limit keeps a change that never ends from hanging the test; the checks that follow
        // fail instead.
        for (int i = 0; i < 120 && router_->busy(); ++i) h_.step(QUADRO);
    }
    int feitas(const std::string& t) { return feitas_[t]; }

    // Declared first, so it is destroyed last: the tree and its nodes are gone before the folder
    // is removed.
    autoload_teste::PastaUsuario pasta_{"router"};
    testing_support::SceneHarness h_;
    std::map<std::string, int> feitas_;
    std::vector<bool> modos_;
    support::FakeAudio* som_ = nullptr;
    autoload::Net* net_ = nullptr;
    autoload::Chars* chars_ = nullptr;
    Router* router_ = nullptr;
};

TEST_F(RouterTest, StartsInFullScreenWithTheFadeAboveEverything) {
    // Exactly one request at start, so the window is not switched twice.
    EXPECT_EQ(modos_, std::vector<bool>{true});
    EXPECT_TRUE(router_->want_fullscreen());
    engine::ColorRect* f = router_->fade();
    ASSERT_NE(f, nullptr);
    EXPECT_EQ(f->canvas_layer_level(), Router::CAMADA_FADE);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_EQ(f->mouse_filter(), engine::MouseFilter::Ignore);
    EXPECT_EQ(atual(), "teste/inicio");
    ui::TelaCarregando* c = router_->carregando();
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->canvas_layer_level(), Router::CAMADA_CARREGANDO);
    EXPECT_FALSE(router_->carregando_visivel());
}

// Out in 0.18 s, the change, two frames, back in 0.2 s; the sound at the start.
TEST_F(RouterTest, FadeTimings) {
    auto fim = router_->go_to(Router::LOBBY_SCENE);
    EXPECT_TRUE(router_->busy());
    EXPECT_EQ(som_->names_on("UI"), std::vector<std::string>{"ui_open"});
    EXPECT_FLOAT_EQ(som_->on("UI").at(0).db, Router::DB_ABRIR);
    // While the change runs the fade takes the mouse, so nothing below it can be clicked; it goes
    // back to Ignore at the end.
    EXPECT_EQ(router_->fade()->mouse_filter(), engine::MouseFilter::Stop);

    h_.step(QUADRO, 6);  // 0.1 s
    // 0.1 / 0.18 is about 0.56. One frame moves the alpha by about 0.09, so the tolerance is less
    // than a frame.
    EXPECT_NEAR(alpha(), 0.1 / 0.18, 0.06);
    EXPECT_EQ(atual(), "teste/inicio");
    // Frame by frame: when the screen changes, how dark it is then, when the
    // fade-in starts and when it is over.
    int troca = -1, clareia = -1, livre = -1;
    float alpha_na_troca = 0.0f;
    // Starts at 7 because six frames have already run, so q is the frame number since go_to. A
    // value of -1 means that the moment has not been seen yet.
    for (int q = 7; q <= 60 && livre < 0; ++q) {
        h_.step(QUADRO);
        if (troca < 0 && atual() == Router::LOBBY_SCENE) {
            troca = q;
            alpha_na_troca = alpha();
        }
        if (troca > 0 && clareia < 0 && alpha() < 1.0f) clareia = q;
        if (!router_->busy()) livre = q;
    }
    // 0.18 s is the 11th frame; the change lands at the end of the next one.
    EXPECT_GE(troca, 11);
    EXPECT_LE(troca, 12);
    EXPECT_FLOAT_EQ(alpha_na_troca, 1.0f);
    EXPECT_GE(clareia - troca, 2) << "held dark for two frames";
    EXPECT_LE(clareia - troca, 4);
    // 0.2 s of fade-in is 12 frames.
    EXPECT_GE(livre - clareia, 11);
    EXPECT_LE(livre - clareia, 13);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_EQ(router_->fade()->mouse_filter(), engine::MouseFilter::Ignore);
    // One more frame after busy() clears, for the result to reach the future.
    h_.step(QUADRO);
    ASSERT_TRUE(fim.is_ready());
    EXPECT_TRUE(fim.value());
    EXPECT_EQ(feitas(Router::LOBBY_SCENE), 1);
}

// A change asked for while one runs is dropped, not queued.
TEST_F(RouterTest, AChangeDuringAChangeIsIgnored) {
    router_->go_to(Router::LOBBY_SCENE);
    h_.step(QUADRO, 6);
    auto segunda = router_->go_to(Router::MAP_SCENE);
    // A refused change answers at once with false, so the caller need not wait for the one under
    // way.
    ASSERT_TRUE(segunda.is_ready());
    EXPECT_FALSE(segunda.value());
    h_.step(QUADRO, 14);  // after the change, still fading in
    EXPECT_FALSE(router_->go_to(Router::CHAR_SCENE).value());
    ate_o_fim();
    // Long enough for a queued change to have reached its screen, had the router kept one.
    h_.step(QUADRO, 30);
    EXPECT_EQ(atual(), Router::LOBBY_SCENE);
    EXPECT_EQ(feitas(Router::MAP_SCENE), 0);
    EXPECT_EQ(feitas(Router::CHAR_SCENE), 0);
    // One sound for three requests: the refused ones are silent.
    EXPECT_EQ(som_->on("UI").size(), 1u);
    // Once over, the next one runs.
    EXPECT_FALSE(router_->go_to(Router::MAP_SCENE).is_ready());
    ate_o_fim();
    EXPECT_EQ(atual(), Router::MAP_SCENE);
}

// The screen being left may go while the fade runs: the change goes on.
TEST_F(RouterTest, AScreenFreedDuringTheFadeIsLeftAlone) {
    router_->go_to(Router::LOBBY_SCENE);
    h_.step(QUADRO, 4);
    h_.tree().current_screen()->queue_free();
    // Eight frames in all, so the old screen is deleted before the change lands on frame 11 or 12.
    h_.step(QUADRO, 4);
    ate_o_fim();
    EXPECT_EQ(atual(), Router::LOBBY_SCENE);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
}

// The failure shows up at the change itself, with the screen already dark, so the router must fade
// back in and accept changes again. The old screen stays and the future gives false.
TEST_F(RouterTest, AnUnknownScreenFadesBackAndFreesTheRouter) {
    auto fim = router_->go_to("scenes/nao/existe");
    ate_o_fim();
    h_.step(QUADRO);
    ASSERT_TRUE(fim.is_ready());
    EXPECT_FALSE(fim.value());
    EXPECT_EQ(atual(), "teste/inicio");
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
}

// A kick leads to sign-in with the server's reason or, when there is none, a default text. A lost
// connection does so only with the CAIU_FINAL reason; an earlier loss leaves the match and the
// overlay as they are.
TEST_F(RouterTest, KicksAndLostConnectionsGoBackToSignIn) {
    struct Caso {
        const char* nome;
        bool kick;
        std::string motivo;
        std::string aviso;  // "" : nothing happens
    };
    const std::vector<Caso> casos = {
        {"kick without a reason", true, "", Router::AVISO_KICK},
        {"kick with a reason", true, "Conta aberta em outro lugar.",
         "Conta aberta em outro lugar."},
        {"first loss", false, "conexao encerrada", ""},
        {"failed reconnection", false, Router::CAIU_FINAL, Router::AVISO_CAIU},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        h_.tree().change_screen(Router::GAME_SCENE);
        h_.step(QUADRO);
        // The notice outlives a change of screen, so the text of one row would otherwise be there
        // in the next.
        router_->aviso_login.clear();
        router_->mostrar_carregando();
        int antes = feitas(Router::AUTH_SCENE);
        if (c.kick) {
            net_->kick.emit(c.motivo);
        } else {
            net_->caiu.emit(c.motivo);
        }
        // No frame has run since the signal, so the overlay must be hidden in the handler and not
        // at the end of the fade.
        EXPECT_EQ(router_->carregando_visivel(), c.aviso.empty()) << "hidden at once";
        ate_o_fim();
        EXPECT_EQ(router_->aviso_login, c.aviso);
        EXPECT_EQ(atual(), c.aviso.empty() ? Router::GAME_SCENE : Router::AUTH_SCENE);
        EXPECT_EQ(feitas(Router::AUTH_SCENE), antes + (c.aviso.empty() ? 0 : 1));
    }
    // Already on the sign-in screen: the overlay goes, the notice waits for
    // the screen's next build.
    int antes = feitas(Router::AUTH_SCENE);
    router_->mostrar_carregando();
    // Relies on the last row of the table having ended on the sign-in screen.
    net_->kick.emit("de novo");
    EXPECT_FALSE(router_->carregando_visivel());
    ate_o_fim();
    EXPECT_FALSE(router_->busy());
    EXPECT_EQ(feitas(Router::AUTH_SCENE), antes);
    EXPECT_EQ(router_->aviso_login, "de novo");
}

// The sound depends on the reason: a portal plays "portal", or "cast_magic" when that sound is
// missing, and a floor change plays none and uses the short overlay. A text sent by the server
// replaces the default one.
TEST_F(RouterTest, ZoneTransitsOpenTheMatchAtOnce) {
    struct Caso {
        const char* nome;
        Dictionary transito;
        std::string som;  // "" : none
        bool curto = false;
        std::string texto = Router::TEXTO_CARREGANDO;
        bool com_portal = false;
    };
    const std::vector<Caso> casos = {
        {"portal", Dictionary{{"epoca", 1}, {"motivo", "portal"}}, "portal", false,
         Router::TEXTO_CARREGANDO, true},
        {"portal without its sound", Dictionary{{"epoca", 2}, {"motivo", "portal"}}, "cast_magic"},
        {"floor", Dictionary{{"epoca", 3}, {"motivo", "andar"}}, "", true},
        {"its own text",
         Dictionary{{"epoca", 4}, {"carregando", Dictionary{{"texto", "Indo ao porto"}}}}, "",
         false, "Indo ao porto"},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        h_.tree().change_screen(Router::LOBBY_SCENE);
        h_.step(QUADRO);
        som_->played.clear();
        // "portal" is missing in all rows but the first, which is what brings out the replacement
        // sound in the second.
        som_->missing = c.com_portal ? std::vector<std::string>{} : std::vector<std::string>{"portal"};
        int antes = feitas(Router::GAME_SCENE);
        // The transit of the row before left the overlay up, so it is hidden first to make the
        // check below mean something.
        router_->esconder_carregando(true);
        // Each row has an epoch of its own, because a transit with the epoch of the last one would
        // be ignored.
        net_->zona.emit(c.transito);
        // The target zone is stored before any frame runs, so it is there when the match screen is
        // built.
        EXPECT_EQ(chars_->zona_alvo.get_int("epoca"), c.transito.get_int("epoca"));
        ui::TelaCarregando* o = router_->carregando();
        EXPECT_TRUE(router_->carregando_visivel());
        EXPECT_EQ(o->curto(), c.curto);
        // The text is checked for the full overlay alone, not for the short one.
        if (!c.curto) {
            EXPECT_EQ(o->texto_base(), c.texto);
        }
        EXPECT_EQ(o->info().get_int("epoca"), c.transito.get_int("epoca"));
        h_.step(QUADRO);
        EXPECT_EQ(atual(), Router::GAME_SCENE);
        EXPECT_EQ(feitas(Router::GAME_SCENE), antes + 1);
        EXPECT_FLOAT_EQ(alpha(), 0.0f) << "no fade";
        if (c.som.empty()) {
            EXPECT_TRUE(som_->on("SFX").empty());
        } else {
            ASSERT_EQ(som_->on("SFX").size(), 1u);
            EXPECT_EQ(som_->on("SFX")[0].name, c.som);
        }
        EXPECT_TRUE(som_->on("UI").empty()) << "no change sound";
    }
}

TEST_F(RouterTest, TheSameTransitTwiceOpensTheMatchOnce) {
    net_->zona.emit(Dictionary{{"epoca", 7}, {"motivo", "portal"}});
    h_.step(QUADRO);
    net_->zona.emit(Dictionary{{"epoca", 7}, {"motivo", "portal"}});
    h_.step(QUADRO);
    EXPECT_EQ(feitas(Router::GAME_SCENE), 1);
    // Without an epoch two transits never match.
    net_->zona.emit(Dictionary{{"motivo", "andar"}});
    h_.step(QUADRO);
    net_->zona.emit(Dictionary{{"motivo", "andar"}});
    h_.step(QUADRO);
    // One build for the two transits with epoch 7, plus one for each of the two without an epoch.
    EXPECT_EQ(feitas(Router::GAME_SCENE), 3);
}

// The server decides: a transit during a change wins over that change.
TEST_F(RouterTest, ATransitDuringAChangeWins) {
    router_->go_to(Router::LOBBY_SCENE);
    h_.step(QUADRO, 5);
    net_->zona.emit(Dictionary{{"epoca", 1}});
    // The change is dropped inside the signal, not on the next frame.
    EXPECT_FALSE(router_->busy());
    // The dropped change would have landed by frame 12, so 40 frames show that it does not come
    // back, and that the half-dark fade has cleared.
    h_.step(QUADRO, 40);
    EXPECT_EQ(atual(), Router::GAME_SCENE);
    EXPECT_EQ(feitas(Router::LOBBY_SCENE), 0);
    EXPECT_FLOAT_EQ(alpha(), 0.0f);
    EXPECT_EQ(router_->fade()->mouse_filter(), engine::MouseFilter::Ignore);
    // A future that is not ready means the change was accepted: the one cut short has not left the
    // router busy.
    EXPECT_TRUE(router_->go_to(Router::MAP_SCENE).is_ready() == false);
}

// The screens reach the overlay through the router; it outlives them.
TEST_F(RouterTest, TheOverlayOperationsReachTheOverlay) {
    ui::TelaCarregando* o = router_->carregando();
    router_->mostrar_carregando("Carregando a ilha...", Dictionary{{"zona", "ilha"}});
    EXPECT_TRUE(router_->carregando_visivel());
    EXPECT_EQ(o->texto_base(), "Carregando a ilha...");
    EXPECT_EQ(o->info().get_string("zona"), "ilha");
    router_->progresso_carregando(0.7);
    int tentou = 0;
    router_->erro_carregando("Nao foi possivel entrar em Ilha.", [&] { ++tentou; });
    EXPECT_TRUE(o->tem_erro());
    ASSERT_EQ(o->botoes_erro().size(), 2u);
    // The first of the two buttons runs the retry callback given with the error.
    o->botoes_erro()[0]->pressed.emit();
    EXPECT_EQ(tentou, 1);
    router_->esconder_carregando(true);
    EXPECT_FALSE(router_->carregando_visivel());
    // Survives a change of screen.
    router_->go_to(Router::LOBBY_SCENE);
    ate_o_fim();
    // The same object as before the change, not a new one built for the new screen.
    EXPECT_EQ(router_->carregando(), o);
}

TEST_F(RouterTest, AltEnterTogglesFullScreen) {
    auto tecla = [&](int physical, int keycode, bool alt, bool repeat) {
        engine::KeyEvent k;
        k.physical = physical;
        k.keycode = keycode;
        k.pressed = true;
        k.repeat = repeat;
        k.mods.alt = alt;
        h_.inject(k);
        h_.step(QUADRO);
    };
    // The router starts in full screen, so the first toggle turns it off.
    tecla(40, 13, true, false);
    EXPECT_FALSE(router_->want_fullscreen());
    tecla(40, 13, true, true);    // a repeat
    tecla(40, 13, false, false);  // no Alt
    tecla(4, 97, true, false);    // Alt+A
    // The three keys above add no request: a repeat, Enter without Alt and another key with Alt.
    EXPECT_EQ(modos_, (std::vector<bool>{true, false}));
    // The keypad's Enter has both codes different from the main one and must still toggle.
    tecla(88, 88 | (1 << 30), true, false);  // the keypad's Enter
    EXPECT_TRUE(router_->want_fullscreen());
    EXPECT_EQ(modos_, (std::vector<bool>{true, false, true}));
}

TEST_F(RouterTest, DestinationAfterSignIn) {
    // Without the intro flag the player is sent to the intro first; once it is set, sign-in leads
    // straight to the lobby.
    EXPECT_EQ(router_->destino_apos_login(), Router::INTRO_SCENE);
    chars_->flags().set("intro_cidade", true);
    EXPECT_EQ(router_->destino_apos_login(), Router::LOBBY_SCENE);
}

}  // namespace
