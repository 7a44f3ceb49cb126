/*
 * Drives an IntroCena on a simulated clock and checks what a player would see and hear: the typed
 * line, the fades between shots, the sounds, the mist and the layout. A test puts its story and
 * sound files in the overlay first, because a shot's files have to be there when it is shown, then
 * opens the scene with abrir() and moves time with passar() in 10 ms frames. Input goes through
 * simulated clicks and key events. The scene reports its end through the signal `terminou`, whose
 * bool is true when skipped and false when finished, so a spy can be attached only after abrir()
 * has created the scene.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "engine/audio/audio_player.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "game/hud/settings_window.hpp"
#include "game/intro/atmosfera.hpp"
#include "game/intro/seta_pulsante.hpp"
#include "intro_fixture.hpp"
#include "support/conta_falsa.hpp"

namespace {

using engine::Vector2;
using intro::IntroCena;
using intro_teste::IntroTest;
using testing_support::SignalSpy;

// Uses one byte per character, so the size of mostrado() is the number of letters shown. After z
// it starts over: letras(28) ends in "zab".
std::string letras(int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += static_cast<char>('a' + i % 26);
    return s;
}

class Cena : public IntroTest {
  protected:
    // Sends the press and then the release, so no key is left down for the next call. `repetida`
    // marks the event as an auto-repeat of a held key.
    void teclar(int k, bool repetida = false) {
        engine::KeyEvent e;
        e.physical = k;
        e.keycode = k;
        e.pressed = true;
        e.repeat = repetida;
        send(e);
        e.pressed = false;
        send(e);
    }
    // The interface sounds played so far.
    std::vector<std::string> sons_ui() const { return audio->names_on("UI"); }
};

TEST_F(Cena, TheLineIsTypedInStepWithTheVoiceOrAtFortyTwoCharactersASecond) {
    struct Caso {
        int letras;
        double voz;  // 0: no voice file
        double completa_em;
    } casos[] = {
        {103, 0, 2.2},    // 0.25 + 103 / 42 - 0.5
        {10, 0, 0.75},    // half a second of typing at the least
        {80, 6.0, 5.75},  // half a second before the voice ends
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.letras);
        overlay->files[IntroCena::STORY] = intro_teste::historia({letras(c.letras)});
        // The overlay lives through all the rows, so a voice left by one row would otherwise set
        // the pace of the next.
        overlay->files.erase("assets/intro/voz_cidade.mp3");
        if (c.voz > 0) overlay->files["assets/intro/voz_cidade.mp3"] = intro_teste::wav_mudo(c.voz);
        abrir();
        EXPECT_NEAR(cena->duracao_voz(), c.voz > 0 ? c.voz : c.letras / 42.0, 1e-9);
        EXPECT_EQ(mostrado(), "") << "nothing before the first quarter second";
        passar(0.24);
        EXPECT_EQ(mostrado(), "");
        // Half way through the typing, half the line.
        const double meio = (0.25 + c.completa_em) / 2.0;
        // The clock stands at 0.24, so this lands on the midpoint: 1.225 s for the 103 letters,
        // when about 51 are out. The tolerance of one letter covers whole characters and the
        // rounding to 10 ms frames.
        passar(meio - 0.24);
        EXPECT_NEAR(static_cast<double>(mostrado().size()), c.letras / 2.0, 1.0);
        EXPECT_FALSE(cena->fala_completa());
        // Stops about 0.02 s short of the end; the 0.03 s that follow go just past it, which pins
        // the moment down to a few frames.
        passar(c.completa_em - meio - 0.02);
        EXPECT_FALSE(cena->fala_completa());
        passar(0.03);
        EXPECT_TRUE(cena->fala_completa());
        EXPECT_EQ(mostrado(), letras(c.letras));
        // The frame after queue_free() lets the old scene go before the next row opens its own.
        cena->queue_free();
        h.step();
    }
}

TEST_F(Cena, TheVoiceStartsAQuarterSecondInAndAnUndecodableOneCountsAsNone) {
    overlay->files[IntroCena::STORY] = intro_teste::historia({letras(84)});
    overlay->files["assets/intro/voz_cidade.mp3"] = intro_teste::wav_mudo(3.0);
    abrir();
    ASSERT_NE(cena->voz(), nullptr);
    EXPECT_EQ(cena->voz()->bus(), "Voz");
    EXPECT_FLOAT_EQ(cena->voz()->volume_db(), 0.0f);
    // 0.2 s and then 0.3 s lie on either side of the quarter second at which the voice starts.
    passar(0.2);
    EXPECT_FALSE(cena->voz()->is_playing());
    passar(0.1);
    EXPECT_TRUE(cena->voz()->is_playing());
    cena->queue_free();
    h.step();

    // What an MP3 encoder writes: the engine reads no MP3, so the shot is
    // paced by its line and stays silent.
    overlay->files["assets/intro/voz_cidade.mp3"] = std::string("ID3\x04\0\0\0\0\0\0\xff\xfb", 12);
    abrir();
    // 84 letters at 42 a second make 2.0 s; the 3.0 s of the voice used above must not linger.
    EXPECT_DOUBLE_EQ(cena->duracao_voz(), 2.0);
    passar(0.5);
    EXPECT_FALSE(cena->voz()->is_playing());
}

TEST_F(Cena, ClicksDuringATransitionDoNothing) {
    abrir();
    EXPECT_EQ(cena->cena(), 0);
    EXPECT_EQ(cena->capitulo().text(), "PROLOGO   -   1 DE 6");
    passar(0.1);
    // The line has to be incomplete here, to show that on a shot other than the last a click moves
    // on at once instead of completing the line first.
    ASSERT_FALSE(cena->fala_completa());
    // A fast double click on shot 0, before its line is complete.
    clicar_fundo();
    clicar_fundo();
    EXPECT_TRUE(cena->saindo());
    EXPECT_EQ(sons_ui(), (std::vector<std::string>{"ui_click"})) << "one advance";
    passar(0.27);
    EXPECT_EQ(cena->cena(), 0) << "still fading out";
    // 0.30 s after the click, just past the 0.28 s fade-out at whose end the shots are swapped.
    passar(0.03);
    EXPECT_EQ(cena->cena(), 1);
    EXPECT_TRUE(cena->saindo()) << "the new shot starts under the fade";
    EXPECT_GT(cena->fade().color().a, 0.9f);
    // The fade-in is still part of the transition, so this click and key are dropped too: the shot
    // stays 1 and no second click sound is recorded.
    clicar_fundo();
    teclar(engine::keys::SPACE);
    passar(0.35);
    EXPECT_FALSE(cena->saindo());
    EXPECT_EQ(cena->cena(), 1) << "one shot on";
    // Shown 0.28 s after the click, its time ran while covered.
    EXPECT_NEAR(cena->tempo(), 0.37, 0.011);
    EXPECT_FALSE(cena->fade().is_visible());
    EXPECT_EQ(sons_ui().size(), 1u);

    // Keys go on too, but not their repeats.
    teclar(engine::keys::RETURN, true);
    EXPECT_FALSE(cena->saindo());
    teclar(engine::keys::KP_ENTER);
    EXPECT_TRUE(cena->saindo());
}

TEST_F(Cena, TheImpactFlashesWarmAndTheOtherChangesFadeThroughNight) {
    abrir();
    // Jumps straight to the shot before the impact, so the next click starts the transition into
    // shot 2.
    cena->mostrar(1);
    clicar_fundo();
    // Half of the 0.12 s fade-in, when the colour can already be read.
    passar(0.06);
    EXPECT_NEAR(cena->fade().color().r, 1.0f, 0.01f);
    EXPECT_NEAR(cena->fade().color().g, 0xe4 / 255.0f, 0.01f);
    passar(0.07);
    EXPECT_EQ(cena->cena(), 2) << "in after 0.12 s";
    // The clock is now 0.58 s after the click. The flash lasts 0.12 + 0.5 = 0.62 s, so it is still
    // running here and over at 0.64 s.
    passar(0.45);
    EXPECT_TRUE(cena->saindo());
    passar(0.06);
    EXPECT_FALSE(cena->saindo()) << "out after 0.5 s";

    clicar_fundo();
    // Half of the ordinary 0.28 s fade-out, hence an opacity near 0.5.
    passar(0.14);
    EXPECT_NEAR(cena->fade().color().b, 0x12 / 255.0f, 0.01f);
    EXPECT_NEAR(cena->fade().color().a, 0.5f, 0.05f);
}

TEST_F(Cena, OnTheLastShotTheFirstClickCompletesTheLineAndOnlyTheButtonsEnd) {
    // Six seconds of voice keep the line far from complete at 0.5 s, so the first click has
    // something to finish.
    overlay->files["assets/intro/voz_rei.mp3"] = intro_teste::wav_mudo(6.0);
    abrir();
    SignalSpy<bool> fim(cena->terminou);
    cena->mostrar(5);
    EXPECT_EQ(cena->botao_final().text(), "Aceitar a missao");
    passar(0.5);
    ASSERT_TRUE(cena->voz()->is_playing());
    EXPECT_EQ(cena->dica().text(), "Clique para pular a fala");
    EXPECT_TRUE(cena->dica().is_visible());
    // The button is not there yet: a press where it will be goes to the scene.
    EXPECT_EQ(cena->botao_final().mouse_filter(), engine::MouseFilter::Ignore);
    // The button ignores the mouse, so the press at its centre falls through to the scene and
    // completes the line instead of ending the cut-scene.
    clicar(cena->botao_final());
    EXPECT_TRUE(cena->fala_completa());
    EXPECT_EQ(mostrado(), cena->historia().cenas[5].fala);
    EXPECT_FALSE(cena->voz()->is_playing());
    EXPECT_EQ(fim.count(), 0u);
    passar(1.0);
    EXPECT_FALSE(cena->voz()->is_playing()) << "the stopped voice does not start again";
    EXPECT_FALSE(cena->dica().is_visible());
    EXPECT_FALSE(cena->seta().is_visible());
    EXPECT_EQ(cena->botao_final().mouse_filter(), engine::MouseFilter::Stop);

    // With the line complete there is no next shot to go to, so background clicks and keys change
    // nothing; only the button may finish.
    clicar_fundo();
    teclar(engine::keys::SPACE);
    EXPECT_EQ(cena->cena(), 5);
    EXPECT_FALSE(cena->saindo());
    EXPECT_EQ(fim.count(), 0u);

    clicar(cena->botao_final());
    ASSERT_EQ(fim.count(), 1u);
    EXPECT_FALSE(std::get<0>(fim.calls[0])) << "finished, not skipped";
    const std::vector<std::string> sons = sons_ui();
    EXPECT_NE(std::find(sons.begin(), sons.end(), "level_up"), sons.end()) << "the milestone sound";
    // The end is reported once: neither a second press nor Escape may emit `terminou` again.
    clicar(cena->botao_final());
    teclar(engine::keys::ESCAPE);
    EXPECT_EQ(fim.count(), 1u);
}

TEST_F(Cena, EscapeDuringAFadeEndsOnceAsSkipped) {
    abrir();
    SignalSpy<bool> fim(cena->terminou);
    clicar_fundo();
    passar(0.1);
    ASSERT_TRUE(cena->saindo());
    teclar(engine::keys::ESCAPE);
    ASSERT_EQ(fim.count(), 1u);
    EXPECT_TRUE(std::get<0>(fim.calls[0]));
    EXPECT_TRUE(cena->encerrada());
    const double t = cena->tempo();
    // Long enough for the fade begun by the click to have swapped the shots at 0.28 s, had ending
    // the scene not cancelled it.
    passar(1.0);
    EXPECT_EQ(cena->cena(), 0) << "the transition's callbacks never ran";
    EXPECT_DOUBLE_EQ(cena->tempo(), t) << "updates stop";
    teclar(engine::keys::ESCAPE);
    clicar(cena->botao_pular());
    clicar_fundo();
    EXPECT_EQ(fim.count(), 1u);
    EXPECT_EQ(cena->cena(), 0);
}

TEST_F(Cena, SkipEndsFromAnyShot) {
    abrir();
    SignalSpy<bool> fim(cena->terminou);
    // Shots are numbered from zero, so index 3 reads as chapter 4.
    cena->mostrar(3);
    EXPECT_EQ(cena->capitulo().text(), "PROLOGO   -   4 DE 6");
    clicar(cena->botao_pular());
    ASSERT_EQ(fim.count(), 1u);
    EXPECT_TRUE(std::get<0>(fim.calls[0]));
    EXPECT_FALSE(cena->ambiente()->is_playing());
}

TEST_F(Cena, SoundOpensTheSettingsAboveAndEscapeThenClosesOnlyThem) {
    abrir();
    SignalSpy<bool> fim(cena->terminou);
    clicar(cena->botao_som());
    h.step();
    auto* janela = dynamic_cast<hud::SettingsWindow*>(root()->find_child("SettingsWindow", true));
    ASSERT_NE(janela, nullptr);
    EXPECT_GT(janela->canvas_layer_level(), cena->canvas_layer_level());
    const double t = cena->tempo();
    passar(0.2);
    EXPECT_GT(cena->tempo(), t) << "the cut-scene runs under the window";
    // The first Escape is taken by the settings window and must not reach the cut-scene; with the
    // window gone, the second one skips it.
    teclar(engine::keys::ESCAPE);
    h.step();
    EXPECT_EQ(root()->find_child("SettingsWindow", true), nullptr);
    EXPECT_EQ(fim.count(), 0u);
    teclar(engine::keys::ESCAPE);
    EXPECT_EQ(fim.count(), 1u);
}

TEST_F(Cena, ReviewModeGoesBackToTheLobbyAndLeavesTheAccountAlone) {
    auto* conta = add<support::ContaFalsa>();
    const engine::Dictionary antes = conta->flags();
    abrir(true);
    SignalSpy<bool> fim(cena->terminou);
    cena->mostrar(5);
    EXPECT_EQ(cena->botao_final().text(), "Voltar ao lobby");
    // Completes the last line, which is what makes the final button accept clicks.
    teclar(engine::keys::SPACE);
    h.step();
    clicar(cena->botao_final());
    ASSERT_EQ(fim.count(), 1u);
    EXPECT_FALSE(std::get<0>(fim.calls[0]));
    EXPECT_TRUE(conta->flags_postas.empty());
    EXPECT_EQ(engine::Variant(conta->flags()), engine::Variant(antes));
}

TEST_F(Cena, EachShotPlaysItsSoundsOnTheirBusesAndRemovalSilencesThem) {
    abrir();
    ASSERT_NE(cena->ambiente(), nullptr);
    EXPECT_EQ(cena->ambiente()->bus(), "Ambiente");
    EXPECT_FLOAT_EQ(cena->ambiente()->volume_db(), -17.0f);
    EXPECT_TRUE(cena->ambiente()->is_playing());
    EXPECT_TRUE(cena->ambiente()->loop());
    EXPECT_FALSE(cena->efeito()->is_playing()) << "the square has no effect";
    EXPECT_EQ(cena->efeito()->bus(), "SFX");

    cena->mostrar(1);
    EXPECT_FALSE(cena->ambiente()->is_playing()) << "the sky has no ambient sound";
    EXPECT_TRUE(cena->efeito()->is_playing());
    EXPECT_FLOAT_EQ(cena->efeito()->volume_db(), -6.0f);

    // The impact's effect starts loud and falls from 1.3 s to 3.5 s.
    overlay->files["assets/intro/sfx_impacto.ogg"] = intro_teste::wav_mudo(5.0);
    cena->mostrar(2);
    ASSERT_TRUE(cena->efeito()->is_playing());
    EXPECT_TRUE(cena->ambiente()->is_playing());
    EXPECT_FLOAT_EQ(cena->efeito()->volume_db(), -1.0f);
    passar(1.2);
    EXPECT_FLOAT_EQ(cena->efeito()->volume_db(), -1.0f);
    passar(1.2);
    // 2.4 s is the middle of the fall from 1.3 s to 3.5 s, and -5.5 dB the middle between -1 and
    // -10: the fall is linear in decibels.
    EXPECT_NEAR(cena->efeito()->volume_db(), -5.5f, 0.1f);
    passar(1.5);
    EXPECT_NEAR(cena->efeito()->volume_db(), -10.0f, 0.01f);

    // remove_child() hands over ownership. Keeping the scene in `fora` keeps its three players
    // alive, so they can still be asked whether they play.
    std::unique_ptr<engine::Node> fora = root()->remove_child(cena);
    for (engine::AudioPlayer* p : {cena->voz(), cena->ambiente(), cena->efeito()})
        EXPECT_FALSE(p->is_playing());
}

TEST_F(Cena, TheMistThickensOverTheCrater) {
    abrir();
    const float forca[] = {0.06f, 0.06f, 0.06f, 0.24f, 0.24f, 0.06f};
    for (int i = 0; i < 6; ++i) {
        // Each shot restarts the clock of the mist and the fade of the title, so the same 0.3 s
        // gives the same values in all six.
        cena->mostrar(i);
        passar(0.3);
        EXPECT_FLOAT_EQ(cena->atmosfera().strength(), forca[i]) << i;
        EXPECT_NEAR(cena->atmosfera().clock(), 0.3, 0.011) << i;
        EXPECT_NEAR(cena->titulo().modulate().a, 0.125f, 0.02f) << "the title fades in";
    }
}

// The 1280x720 canvas takes the smaller of the two ratios and is centred in what is left. At
// 2560x1080 that is min(2, 1.5) = 1.5, so 1920 wide with 320 on each side; at 800x600 it is 0.625,
// so 450 high with 75 above and below.
TEST_F(Cena, ResizingKeepsTheCanvasWholeAndTheArtCovering) {
    abrir();
    struct Caso {
        Vector2 tela;
        float escala;
        Vector2 canto;
    } casos[] = {
        {{1280, 720}, 1.0f, {0, 0}},   {{1920, 1080}, 1.5f, {0, 0}},
        {{1280, 960}, 1.0f, {0, 120}}, {{2560, 1080}, 1.5f, {320, 0}},
        {{800, 600}, 0.625f, {0, 75}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tela.x);
        gui().set_viewport_size(c.tela);
        h.step();
        EXPECT_FLOAT_EQ(cena->lienzo().scale().x, c.escala);
        EXPECT_FLOAT_EQ(cena->lienzo().scale().y, c.escala);
        EXPECT_FLOAT_EQ(cena->lienzo().position().x, c.canto.x);
        EXPECT_FLOAT_EQ(cena->lienzo().position().y, c.canto.y);
        // These three follow the window rather than the scaled canvas, so no strip beside it is
        // left uncovered.
        for (const char* n : {"Arte", "Sombras", "Fade"}) {
            auto* parte = dynamic_cast<engine::Control*>(cena->find_child(n));
            ASSERT_NE(parte, nullptr) << n;
            EXPECT_EQ(parte->global_rect(), (engine::Rect2{{0, 0}, c.tela})) << n;
        }
    }
}

}  // namespace
