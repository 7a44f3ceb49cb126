/*
 * Checks the stage result window and the reading of progress reports behind it. The text and
 * FaseProg tests call static functions with plain values, so they need no window. The window tests
 * run on a fixture that adds a hidden window to a 1280 x 720 screen. They fill it with
 * show_result, bring it up with mostrar, and step frames before reading positions, pixels or
 * signals. Expected texts are in Portuguese, as the player sees them.
 */
#include "scenes/jogo/result_window.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "scenes/jogo/fase_prog.hpp"
#include "support/shots.hpp"
#include "ui/star_row.hpp"
#include "ui/ui_kit.hpp"
#include "unit/engine_ui/ui_fixture.hpp"
#include "unit/uikit/kit_fixture.hpp"

using engine::Dictionary;
using scenes::FaseProg;
using scenes::ResultWindow;

namespace {

// Seconds are cut, not rounded: 59.99 stays at 0:59, and 65.7 becomes 1 minute and 5 seconds.
// There is no hour field, so 9999 s is 166 x 60 + 39, written 166:39. Negative time counts as
// zero.
TEST(ResultWindowTexts, TimesAreWholeMinutesAndTwoDigitSeconds) {
    struct Caso {
        double s;
        const char* texto;
    } casos[] = {{0.0, "0:00"},  {59.99, "0:59"},  {65.7, "1:05"},
                 {600, "10:00"}, {9999, "166:39"}, {-3, "0:00"}};
    for (const auto& c : casos) EXPECT_EQ(ResultWindow::tempo(c.s), c.texto) << c.s;
}

// The arguments are time, par, deaths, gold and the record flag. The par goes through the same
// time format, so a par of 9999 is printed as 166:39 and not left out. The record line, with the
// line break before it, appears just when the flag is true.
TEST(ResultWindowTexts, SummaryNamesTimeParDeathsGoldAndRecord) {
    EXPECT_EQ(ResultWindow::texto(65.7, 9999, 2, 140, false),
              "Tempo 1:05  (3 estrelas ate 166:39)\nMortes: 2\nOuro ganho: 140");
    EXPECT_EQ(ResultWindow::texto(30, 90, 0, 0, true),
              "Tempo 0:30  (3 estrelas ate 1:30)\nMortes: 0\nOuro ganho: 0\nNovo recorde!");
}

// ler builds a new reading from a report and the previous reading. Here p is fed back in each
// time, so what one step expects depends on the steps before it.
TEST(FaseProgReading, MissingCountersKeepTheLastValueAndTheGoalIsAtLeastOne) {
    FaseProg p = FaseProg::ler(Dictionary{{"kills", 3}, {"meta", 10}, {"mortes", 1}}, FaseProg{});
    EXPECT_EQ(p.kills, 3);
    EXPECT_EQ(p.meta, 10);
    EXPECT_EQ(p.deaths, 1);
    EXPECT_FALSE(p.boss_dead);

    // Only the kills under their other name: the goal and deaths stay.
    p = FaseProg::ler(Dictionary{{"mortos", 5}, {"boss_morto", true}}, p);
    EXPECT_EQ(p.kills, 5);
    EXPECT_EQ(p.meta, 10);
    EXPECT_EQ(p.deaths, 1);
    EXPECT_TRUE(p.boss_dead);
    // The kills shown are capped at the goal: 5 of 10 gives 5, while 12 of 10 further down gives
    // 10, with p.kills itself still 12.
    EXPECT_EQ(p.kills_na_meta(), 5);

    // "kills" wins over "mortos"; "chefe" over "boss_morto".
    p = FaseProg::ler(
        Dictionary{{"kills", 12}, {"mortos", 1}, {"chefe", false}, {"boss_morto", true}}, p);
    EXPECT_EQ(p.kills, 12);
    EXPECT_FALSE(p.boss_dead);
    EXPECT_EQ(p.kills_na_meta(), 10);

    // A goal of zero or less is raised to 1.
    p = FaseProg::ler(Dictionary{{"meta", 0}}, p);
    EXPECT_EQ(p.meta, 1);
    p = FaseProg::ler(Dictionary{{"meta", -4}}, p);
    EXPECT_EQ(p.meta, 1);
    // A counter of the wrong type is as good as missing.
    p = FaseProg::ler(Dictionary{{"kills", "muitos"}, {"meta", 7}}, p);
    // The 12 comes from two reports back. The text value neither resets the counter nor stops the
    // goal in the same report from being read.
    EXPECT_EQ(p.kills, 12);
    EXPECT_EQ(p.meta, 7);
}

TEST(FaseProgReading, OneReportsOwnKeysFallBackToTheirDefaults) {
    // These flags start as true so that carrying them over, as ler does with the counters, would
    // show up as a failure.
    FaseProg antes;
    antes.ponto_talento = true;
    antes.concluida = true;
    antes.melhorou = true;
    FaseProg p = FaseProg::ler(Dictionary{}, antes);
    EXPECT_FALSE(p.ponto_talento);
    EXPECT_FALSE(p.concluida);
    EXPECT_EQ(p.estrelas, 1);
    EXPECT_EQ(p.tempo, 0.0);
    EXPECT_EQ(p.ouro, 0);
    // An empty optional means the report said nothing about the next stage. That differs from a
    // reported false, checked at the end of this test.
    EXPECT_FALSE(p.proxima_liberada.has_value());
    EXPECT_FALSE(p.melhorou);
    // The par is looked up in order: the report's own value, then the dictionary passed in, then
    // 9999. With 80 in the report and 120 in the dictionary, 80 wins.
    EXPECT_EQ(p.par_ou(Dictionary{}), 9999.0);
    EXPECT_EQ(p.par_ou(Dictionary{{"par", 120}}), 120.0);

    p = FaseProg::ler(Dictionary{{"concluida", true},
                                 {"estrelas", 3},
                                 {"tempo", 65.7},
                                 {"par", 80.0},
                                 {"ouro", 55},
                                 {"proxima_liberada", false},
                                 {"melhor", true}},
                      antes);
    EXPECT_TRUE(p.concluida);
    EXPECT_EQ(p.estrelas, 3);
    EXPECT_DOUBLE_EQ(p.tempo, 65.7);
    EXPECT_EQ(p.par_ou(Dictionary{{"par", 120}}), 80.0);
    EXPECT_EQ(p.ouro, 55);
    ASSERT_TRUE(p.proxima_liberada.has_value());
    EXPECT_FALSE(*p.proxima_liberada);
    EXPECT_TRUE(p.melhorou);
}

// The window starts hidden, so a test sees it on screen just because it called mostrar. The window
// is made anew in SetUp for each test.
class ResultWindowTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size({1280, 720});
        janela = add<ResultWindow>();
        janela->hide();
        h.step();
    }
    // Keeps the order map, repeat, next, which the row checks rely on when they compare neighbours
    // and take the front and back.
    std::vector<engine::Button*> visiveis() {
        std::vector<engine::Button*> out;
        for (auto* b : {janela->botao_mapa(), janela->botao_repetir(), janela->botao_proxima()})
            if (b->is_visible_in_tree()) out.push_back(b);
        return out;
    }
    // Clicks the middle of the control through the fixture's pointer instead of emitting its
    // signal, so a button that is covered or misplaced fails the test.
    void clicar(engine::Control* c) {
        engine::Rect2 r = c->global_rect();
        click(r.position + r.size / 2.0f);
        h.step();
    }
    ResultWindow* janela = nullptr;
};

TEST_F(ResultWindowTest, ShowsTheResultCentredWithItsThreeWaysOn) {
    janela->show_result(2, 65.7, 9999, 1, 140, true, true);
    janela->mostrar({1280, 720});
    h.step();
    h.step();

    EXPECT_EQ(janela->title_label()->text(), "Fase concluida!");
    EXPECT_EQ(janela->estrelas()->count(), 2);
    EXPECT_EQ(janela->estrelas()->star_px(), 80);
    EXPECT_NE(janela->resumo()->text().find("Novo recorde!"), std::string::npos);
    EXPECT_GE(janela->size().x, ResultWindow::LARGURA_MIN);
    // Natural size on a screen that holds it, whole pixels, centred.
    EXPECT_EQ(janela->scale().x, 1.0f);
    engine::Rect2 r = janela->global_rect();
    EXPECT_NEAR(r.position.x + r.size.x / 2, 640, 1);
    EXPECT_NEAR(r.position.y + r.size.y / 2, 360, 1);
    auto bs = visiveis();
    // Must stop the test on failure, since bs[2] is indexed below.
    ASSERT_EQ(bs.size(), 3u);
    // One row, in order, 14 pixels apart, inside the window.
    for (size_t i = 1; i < bs.size(); ++i) {
        engine::Rect2 a = bs[i - 1]->global_rect(), b = bs[i]->global_rect();
        EXPECT_EQ(a.position.y, b.position.y);
        EXPECT_NEAR(b.position.x - a.end().x, 14, 0.5);
    }
    EXPECT_GE(bs.front()->global_rect().position.x, r.position.x);
    EXPECT_LE(bs.back()->global_rect().end().x, r.end().x);
    EXPECT_EQ(bs[2]->text(), "Proxima fase");

    engine::Image img = pixels(1280, 720, ui::UIKit::cor("fundo"));
    std::filesystem::path dir = support::shots_dir();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png((dir / "result_window.png").string()));
    // The first star is lit gold, the third is not.
    engine::Rect2 e = janela->estrelas()->global_rect();
    // The row is split into three equal parts, so star i has its middle at (i + 0.5) parts: 0.5
    // for the first and 2.5 for the third. The result has two stars, which leaves the third unlit.
    float passo = e.size.x / 3;
    auto meio = [&](int i) {
        return ui_test::rgb_at(img, static_cast<int>(e.position.x + passo * (i + 0.5f)),
                               static_cast<int>(e.position.y + e.size.y * 0.55f));
    };
    ui_test::Rgb acesa = meio(0), apagada = meio(2);
    EXPECT_GT(acesa.r, apagada.r + 40);
    EXPECT_GT(acesa.r, acesa.b + 60);
}

TEST_F(ResultWindowTest, NextIsHiddenWithoutANextStageAndTheRowStaysCentred) {
    janela->show_result(1, 10, 60, 0, 0, false, false);
    janela->mostrar({1280, 720});
    h.step();
    h.step();
    auto bs = visiveis();
    ASSERT_EQ(bs.size(), 2u);
    engine::Rect2 r = janela->global_rect();
    // Middle of the span from the first button's left edge to the last one's right edge. If the
    // hidden button still took up room, this would lie left of the window's middle.
    float meio_fila = (bs.front()->global_rect().position.x + bs.back()->global_rect().end().x) / 2;
    EXPECT_NEAR(meio_fila, r.position.x + r.size.x / 2, 2);
}

TEST_F(ResultWindowTest, ButtonsAndTheCloseButtonEmitTheirWays) {
    janela->show_result(3, 10, 60, 0, 0, true, false);
    janela->mostrar({1280, 720});
    h.step();
    h.step();
    std::vector<std::string> vistos;
    janela->mapa.connect(*janela, [&] { vistos.push_back("mapa"); });
    janela->repetir.connect(*janela, [&] { vistos.push_back("repetir"); });
    janela->proxima.connect(*janela, [&] { vistos.push_back("proxima"); });
    clicar(janela->botao_mapa());
    clicar(janela->botao_repetir());
    clicar(janela->botao_proxima());
    clicar(janela->close_button());
    // The fourth entry comes from the close button, which counts as going back to the map.
    EXPECT_EQ(vistos, (std::vector<std::string>{"mapa", "repetir", "proxima", "mapa"}));
}

TEST_F(ResultWindowTest, ScalesDownToFitASmallScreen) {
    gui().set_viewport_size({480, 360});
    janela->show_result(3, 10, 60, 0, 0, true, true);
    janela->mostrar({480, 360});
    h.step();
    h.step();
    // Takes the window's unscaled size through its global transform, so the shrinking is part of
    // the measured rectangle. The right and bottom limits allow half a pixel for rounding.
    engine::Rect2 r =
        janela->global_transform().xform_rect(engine::Rect2{engine::Vector2{}, janela->size()});
    EXPECT_LT(janela->scale().x, 1.0f);
    EXPECT_GE(r.position.x, 0);
    EXPECT_GE(r.position.y, 0);
    EXPECT_LE(r.end().x, 480.5f);
    EXPECT_LE(r.end().y, 360.5f);
}

}  // namespace
