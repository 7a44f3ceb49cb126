/*
 * Drives the loading overlay through showing, fading, text, slow notice, progress, errors and
 * backgrounds. The fixture puts a plain button beneath the overlay, so a click tells whether the
 * overlay is blocking input. Time moves when a test steps the harness, which lets the checks sit
 * just before and just after a deadline. Results are read from the overlay's getters, from its
 * named child nodes, and from recorded text or rendered pixels.
 */
#include "ui/tela_carregando.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "kit_fixture.hpp"
#include "ui/luz.hpp"
#include "ui/ui_kit.hpp"
#include "unit/autoload/pasta_usuario.hpp"

using engine::Color;
using engine::Vector2;
using ui::TelaCarregando;
using ui::UIKit;

namespace {

class TelaCarregandoTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        // The light-mode flag is shared by the whole process. It is saved here, forced off because
        // the dots and fades under test depend on a known mode, and put back in TearDown.
        leve_antes_ = ui::Luz::get().leve;
        ui::Luz::get().leve = false;
        gui().set_viewport_size({1280, 720});
        // A button of the screen below, to see whether presses reach it.
        abaixo_ = add<engine::Button>("Abaixo", "Abaixo");
        abaixo_->set_rect({{20, 20}, {120, 40}});
        abaixo_->pressed.connect([this] { ++apertos_abaixo_; });
        // Added after the button, so the overlay lies above it and gets the click first.
        t_ = root()->add(std::make_unique<TelaCarregando>());
    }
    void TearDown() override { ui::Luz::get().leve = leve_antes_; }

    void passar(double s) { h.step(s); }
    float alfa() const { return t_->modulate().a; }
    engine::Label& texto() { return *t_->get_node_as<engine::Label>("Meio/Centro/Texto"); }
    engine::Label& aviso() { return *t_->get_node_as<engine::Label>("Meio/Centro/Aviso"); }
    engine::Control& caixa_erro() { return *t_->get_node_as<engine::Control>("Meio/Centro/Erro"); }
    // Clicks the centre of the button, which spans 20 to 140 by 20 to 60. The answer is true when
    // exactly one press arrived, so a blocked click and a doubled one both count as false.
    bool chega_abaixo() {
        int antes = apertos_abaixo_;
        click({80, 40});
        return apertos_abaixo_ == antes + 1;
    }
    void apertar(engine::Button* b) {
        // Error buttons are often made just before this call. Without a step their rectangles are
        // not laid out yet and the click would land elsewhere.
        h.step();  // laid out
        engine::Rect2 r = b->global_rect();
        click(r.position + r.size / 2.0f);
    }

    autoload_teste::PastaUsuario pasta_{"tela_carregando"};
    bool leve_antes_ = false;
    engine::Button* abaixo_ = nullptr;
    int apertos_abaixo_ = 0;
    TelaCarregando* t_ = nullptr;
};

}  // namespace

TEST_F(TelaCarregandoTest, ShowHideAndFadeOut) {
    EXPECT_EQ(t_->name(), "TelaCarregando");
    EXPECT_FALSE(t_->is_visible());
    EXPECT_FALSE(t_->visivel());
    EXPECT_TRUE(chega_abaixo());

    // Hiding a hidden overlay starts nothing.
    t_->esconder();
    passar(0.05);
    EXPECT_FALSE(t_->is_visible());
    EXPECT_EQ(alfa(), 0.0f);

    t_->mostrar();
    EXPECT_TRUE(t_->visivel());
    EXPECT_TRUE(t_->is_visible());
    EXPECT_EQ(alfa(), 1.0f);
    EXPECT_FALSE(chega_abaixo());

    t_->esconder();
    EXPECT_FALSE(t_->visivel());
    EXPECT_TRUE(chega_abaixo());  // the pointer goes through while fading
    // Halfway through a fade of 0.2 s: alpha has gone from 1 to 0.5. The checks at 0.19 s and 0.21
    // s further down close in on its end.
    passar(0.1);
    EXPECT_NEAR(alfa(), 0.5f, 0.02f);
    EXPECT_TRUE(t_->is_visible());

    // Shown again during the fade: full at once, and the old fade's end does not hide it.
    t_->mostrar("Entrando na cidade");
    EXPECT_EQ(alfa(), 1.0f);
    // Longer than a whole fade, so the end of the interrupted one would have come by now.
    passar(0.3);
    EXPECT_TRUE(t_->is_visible());
    EXPECT_EQ(alfa(), 1.0f);
    EXPECT_FALSE(chega_abaixo());

    t_->esconder();
    passar(0.19);
    EXPECT_TRUE(t_->is_visible());
    passar(0.02);
    EXPECT_FALSE(t_->is_visible());
    EXPECT_EQ(alfa(), 0.0f);

    // Immediately: no fade.
    t_->mostrar();
    t_->esconder(true);
    EXPECT_FALSE(t_->is_visible());
    EXPECT_EQ(alfa(), 0.0f);
}

TEST_F(TelaCarregandoTest, ShortFormIsBlackOnlyAndFadesFaster) {
    t_->mostrar("", {}, engine::Dictionary{{"curto", true}});
    EXPECT_TRUE(t_->curto());
    EXPECT_FALSE(texto().is_visible());
    EXPECT_FALSE(ui_test::has_text(record(), "Carregando"));
    // Rendered over white, so black at the corners and the centre has to come from the overlay
    // itself.
    auto img = pixels(1280, 720, Color(1, 1, 1, 1));
    for (Vector2 p : {Vector2{5, 5}, Vector2{640, 360}, Vector2{1275, 715}})
        EXPECT_TRUE(ui_test::pixel_near(img, int(p.x), int(p.y), {0, 0, 0}));
    t_->esconder();
    // The short fade ends between 0.11 s and 0.13 s, against 0.2 s for the ordinary one.
    passar(0.11);
    EXPECT_TRUE(t_->is_visible());
    passar(0.02);
    EXPECT_FALSE(t_->is_visible());

    // The next ordinary show has its text again.
    t_->mostrar();
    EXPECT_FALSE(t_->curto());
    EXPECT_TRUE(texto().is_visible());
    EXPECT_TRUE(ui_test::has_text(record(), "Carregando o mapa."));
}

TEST_F(TelaCarregandoTest, DotsEveryThirtyFiveHundredthsOfASecond) {
    struct Caso {
        const char* dado;
        const char* base;
    };
    // The dots at the end of a given text are dropped before the animated ones are added, yet
    // texto_base() returns the text as given. "Entrando" shows as "Entrando.", "Entrando..",
    // "Entrando..." and, after 1.05 s, "Entrando." again.
    for (Caso c : {Caso{"", "Carregando o mapa"}, Caso{"Carregando o mapa...", "Carregando o mapa"},
                   Caso{"Entrando", "Entrando"}}) {
        t_->mostrar(c.dado);
        std::string base = c.base;
        EXPECT_EQ(t_->texto_base(),
                  std::string(c.dado).empty() ? TelaCarregando::TEXTO_PADRAO : c.dado);
        EXPECT_EQ(texto().text(), base + ".");
        passar(0.34);
        EXPECT_EQ(texto().text(), base + ".");
        passar(0.01);
        EXPECT_EQ(texto().text(), base + "..");
        passar(0.35);
        EXPECT_EQ(texto().text(), base + "...");
        passar(0.35);
        EXPECT_EQ(texto().text(), base + ".");
        // Hidden at once, so the next case does not begin in the middle of a fade.
        t_->esconder(true);
    }

    // In light mode the text stays as given.
    ui::Luz::get().leve = true;
    // The flag is set before the show; modo_leve() then reports it, and the text holds over four
    // periods in which the dots would have changed.
    t_->mostrar();
    EXPECT_TRUE(t_->modo_leve());
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(texto().text(), "Carregando o mapa...");
        passar(0.35);
    }
}

TEST_F(TelaCarregandoTest, SlowNoticeAfterFifteenSecondsUnlessAnErrorIsShown) {
    t_->mostrar();
    passar(10);
    // 14.9 s so far, just short of the notice; the next 0.1 s brings the count to 15.
    passar(4.9);
    EXPECT_FALSE(aviso().is_visible());
    passar(0.1);
    EXPECT_TRUE(aviso().is_visible());
    EXPECT_NEAR(t_->segundos(), 15.0, 1e-3);
    EXPECT_TRUE(ui_test::has_text(record(), "Demorando mais que o normal..."));

    // A new show starts the count again.
    t_->mostrar();
    EXPECT_FALSE(aviso().is_visible());
    EXPECT_NEAR(t_->segundos(), 0.0, 1e-3);
    passar(14);
    EXPECT_FALSE(aviso().is_visible());

    t_->erro("Nao foi possivel carregar o mapa Vila.", {}, {});
    // 14 s before the error and 5 s after it make 19 s, well past the limit, so it is the error
    // that holds the notice back.
    passar(5);
    EXPECT_FALSE(aviso().is_visible());
}

TEST_F(TelaCarregandoTest, ProgressBarIsClampedTo420Pixels) {
    t_->mostrar();
    auto& fundo_barra = *t_->get_node_as<engine::Control>("Meio/Centro/Progresso");
    EXPECT_FALSE(fundo_barra.is_visible());
    const ui_test::Rgb ouro{0xc9, 0xa1, 0x4a}, pedra{0x2a, 0x26, 0x23};
    struct Caso {
        double f;
        int ouro;
    };
    // Fractions outside 0 to 1 are clamped and 0.5 fills 210 of the 420 pixels. NaN compares false
    // with everything, so an ordinary clamp would let it through; it has to come out as an empty
    // bar.
    for (Caso c : {Caso{1.4, 420}, Caso{-0.2, 0}, Caso{0.5, 210}, Caso{NAN, 0}}) {
        t_->progresso(c.f);
        passar(1.0 / 60);
        EXPECT_TRUE(fundo_barra.is_visible());
        engine::Rect2 r = fundo_barra.global_rect();
        EXPECT_EQ(r.size, Vector2(420, 8));
        auto img = pixels(1280, 720);
        // The middle of the 8 pixel high bar. Counting along the full width of the screen also
        // shows that neither colour turns up outside the bar on that row.
        int y = static_cast<int>(r.position.y) + 4;
        int n_ouro = 0, n_pedra = 0;
        for (int x = 0; x < 1280; ++x) {
            n_ouro += ui_test::pixel_near(img, x, y, ouro) ? 1 : 0;
            n_pedra += ui_test::pixel_near(img, x, y, pedra) ? 1 : 0;
        }
        EXPECT_EQ(n_ouro, c.ouro) << c.f;
        EXPECT_EQ(n_pedra, 420 - c.ouro) << c.f;
    }
}

TEST_F(TelaCarregandoTest, ErrorShowsOneRowOfButtonsThatEachActOnce) {
    int tentou = 0, voltou = 0;
    t_->mostrar();
    t_->erro(
        "primeiro", [&] { ++tentou; }, [&] { ++voltou; });
    // A second error without a show in between replaces the first, its message and its buttons
    // included.
    t_->erro(
        "Nao foi possivel entrar em Vila.", [&] { ++tentou; }, [&] { ++voltou; });
    EXPECT_TRUE(t_->tem_erro());
    EXPECT_FALSE(texto().is_visible());
    // The first row left the box at once.
    EXPECT_EQ(caixa_erro().child_count(), 2);
    passar(1.0 / 60);
    EXPECT_EQ(caixa_erro().child_count(), 2);
    auto botoes = t_->botoes_erro();
    ASSERT_EQ(botoes.size(), 2u);
    EXPECT_EQ(botoes[0]->name(), "Tentar");
    EXPECT_EQ(botoes[0]->text(), "Tentar de novo");
    EXPECT_EQ(botoes[1]->name(), "Voltar");
    EXPECT_EQ(botoes[1]->text(), "Voltar a cidade");
    auto rec = record();
    EXPECT_TRUE(ui_test::has_text(rec, "Nao foi possivel entrar em Vila."));
    EXPECT_FALSE(ui_test::has_text(rec, "primeiro"));

    apertar(botoes[0]);
    EXPECT_EQ(tentou, 1);
    // A second press of either does nothing until the next error or show.
    apertar(botoes[0]);
    apertar(botoes[1]);
    EXPECT_EQ(tentou, 1);
    EXPECT_EQ(voltou, 0);

    t_->erro(
        "de novo", [&] { ++tentou; }, [&] { ++voltou; });
    // The new error made new buttons, so they are fetched again; botoes still holds those of the
    // earlier row.
    apertar(t_->botoes_erro()[1]);
    EXPECT_EQ(voltou, 1);

    // A new show ends the error state.
    t_->mostrar();
    EXPECT_FALSE(t_->tem_erro());
    EXPECT_TRUE(t_->botoes_erro().empty());
    EXPECT_FALSE(caixa_erro().is_visible());
    EXPECT_TRUE(texto().is_visible());
}

TEST_F(TelaCarregandoTest, AnOperationMayShowTheErrorAgainFromItsOwnButton) {
    int vezes = 0;
    // Declared as std::function so that the lambda can pass itself on. It captures by reference
    // and must stay in scope while its buttons can be pressed. Pressing one calls erro() from
    // inside that button's own press, which replaces the row being handled.
    std::function<void()> falha = [&] {
        ++vezes;
        t_->erro("falhou outra vez", falha, {});
    };
    t_->erro("falhou", falha, {});
    apertar(t_->botoes_erro()[0]);
    apertar(t_->botoes_erro()[0]);
    passar(1.0 / 60);
    EXPECT_EQ(vezes, 2);
    EXPECT_EQ(caixa_erro().child_count(), 2);
    // The old button was used up by its press; the row made during that press must start enabled.
    EXPECT_FALSE(t_->botoes_erro()[0]->is_disabled());
}

TEST_F(TelaCarregandoTest, EmptyOperationsAndGoneOwnersDoNothing) {
    int voltou = 0;
    auto dono = std::make_unique<engine::Node>("Tela");
    // An operation can be tied to a node, here dono. Once that node is destroyed the callback no
    // longer runs, so a button cannot call into a screen that is gone.
    t_->erro("x", {}, TelaCarregando::Operacao(*dono, [&] { ++voltou; }));
    auto botoes = t_->botoes_erro();
    apertar(botoes[0]);
    // The empty one disabled nothing.
    EXPECT_FALSE(botoes[1]->is_disabled());
    dono.reset();
    // Neither an empty operation nor one whose owner is gone counts as a use, so the other button
    // stays enabled.
    apertar(botoes[1]);
    EXPECT_EQ(voltou, 0);
    EXPECT_FALSE(botoes[0]->is_disabled());
}

TEST_F(TelaCarregandoTest, ErrorOnAHiddenOrFadingOverlayShowsIt) {
    t_->erro("x", {}, {});
    EXPECT_TRUE(t_->visivel());
    EXPECT_TRUE(t_->is_visible());
    EXPECT_EQ(alfa(), 1.0f);
    EXPECT_FALSE(chega_abaixo());

    t_->mostrar();
    t_->esconder();
    passar(0.1);
    // Comes halfway through the fade and must both restore full alpha and cancel the hiding still
    // due.
    t_->erro("y", {}, {});
    EXPECT_TRUE(t_->visivel());
    EXPECT_EQ(alfa(), 1.0f);
    passar(0.3);
    EXPECT_TRUE(t_->is_visible());
    EXPECT_EQ(alfa(), 1.0f);
}

TEST_F(TelaCarregandoTest, BackgroundFromTheProviderReplacesTheLastOne) {
    int feitos = 0;
    // Called anew for every show, even with the same info, and hands over ownership of the node it
    // makes.
    t_->fundo_provider = [&](const engine::Dictionary& info) {
        ++feitos;
        EXPECT_EQ(info.get_string("nome"), "Vila");
        return std::make_unique<engine::ColorRect>("Custom", Color(1, 0, 0, 1));
    };
    t_->mostrar("", engine::Dictionary{{"nome", "Vila"}});
    t_->mostrar("", engine::Dictionary{{"nome", "Vila"}});
    EXPECT_EQ(feitos, 2);
    EXPECT_EQ(t_->info().get_string("nome"), "Vila");
    // Counted with no step in between, so the first custom background has to leave during the
    // second show.
    EXPECT_EQ(t_->get_node("Fundo")->child_count(), 2);  // black and one custom
    EXPECT_TRUE(ui_test::pixel_near(pixels(1280, 720), 5, 5, {255, 0, 0}));
}
