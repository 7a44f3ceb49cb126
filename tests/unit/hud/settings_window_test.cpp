/*
 * Tests the settings window alone, then as opened by the pause menu. The first fixture gives the
 * window a Luz object and a fake audio service, moves sliders and presses buttons, and checks that
 * the change lands in those two at once. The second watches the pause menu's signals and counts
 * settings windows under the root, to prove that one at most is open, that it closes by itself or
 * with its menu, and that it blocks input meanwhile. Windows need a step or two after opening
 * before points on them are used.
 */
#include "game/hud/settings_window.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/key_codes.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/h_slider.hpp"
#include "engine/ui/label.hpp"
#include "game/hud/pause_menu.hpp"
#include "janelas_fixture.hpp"
#include "ui/luz.hpp"

using hud::PauseMenu;
using hud::SettingsWindow;
using ui::Luz;

namespace {

// The settings window at scale 1 in the top-left corner, over graphics
// settings of its own.
class SettingsTest : public janelas_teste::JanelasTest {
  protected:
    void SetUp() override {
        JanelasTest::SetUp();
        // Luz reads its saved values on creation, so it is made here, when the base fixture's own
        // user folder is already in place.
        luz = std::make_unique<Luz>(Luz::Plataforma{false});
    }
    SettingsWindow* abrir_solta() {
        janela = add<SettingsWindow>(luz.get());
        // Copies the audio service's volumes into the sliders; it has to be called again when a
        // test changes a volume behind the window's back.
        janela->atualizar_volumes();
        h.step();
        h.step();
        return janela;
    }
    // The screen point of value `v` on a bus's slider.
    engine::Vector2 em(const std::string& bus, double v) {
        engine::HSlider* s = janela->slider(bus);
        // The middle of the grabber travels from half its width to the slider's width less that
        // half. With a width of 200 and a grabber of 20, the value 65 is at 10 + 0.65 * 180 = 127.
        const float half = s->grabber_size().x / 2.0f;
        const float x = half + static_cast<float>(v / 100.0) * (s->size().x - 2 * half);
        return ponto(*s, {x, s->size().y / 2.0f});
    }
    std::vector<std::string> valores() const {
        std::vector<std::string> out;
        // Follows the order of LINHAS, which the expected lists in the tests rely on; SFX is
        // second and Ambiente last.
        for (const auto& l : SettingsWindow::LINHAS) out.push_back(janela->valor(l.bus)->text());
        return out;
    }

    std::unique_ptr<Luz> luz;
    SettingsWindow* janela = nullptr;
};

}  // namespace

TEST_F(SettingsTest, SlidersSetTheBusVolumesAndTheirTexts) {
    abrir_solta();
    audio->played.clear();  // the window's opening sound
    EXPECT_EQ(valores(), (std::vector<std::string>{"100%", "90%", "70%", "100%", "80%"}));
    // One value for each row of LINHAS, with both ends of the range among them. The bus gets a
    // fraction and the label a whole percentage: 35 becomes 0.35 and "35%".
    const double novos[] = {35, 0, 100, 64, 12};
    for (size_t i = 0; i < SettingsWindow::LINHAS.size(); ++i) {
        const std::string bus = SettingsWindow::LINHAS[i].bus;
        janela->slider(bus)->set_value(novos[i]);
        EXPECT_DOUBLE_EQ(*audio->vol(bus), novos[i] / 100.0) << bus;
        EXPECT_EQ(janela->valor(bus)->text(), std::to_string(static_cast<int>(novos[i])) + "%");
    }
    // Moving a slider only sets; the sample waits for the end of a drag.
    EXPECT_TRUE(audio->played.empty());
}

TEST_F(SettingsTest, ADragThatChangesTheValuePlaysTheBusSampleOnceAtItsEnd) {
    struct Caso {
        const char* bus;
        const char* som;
        const char* canal;  // "UI" for the interface sounds
        float db;
    };
    const Caso casos[] = {
        {"Voz", "ui_notify", "UI", 0},         {"UI", "ui_confirm", "UI", 0},
        {"Ambiente", "cast_magic", "SFX", -6}, {"Master", "hit_sword", "SFX", 0},
        {"SFX", "hit_sword", "SFX", 0},
    };
    abrir_solta();
    for (const Caso& c : casos) {
        // Every case starts from 80, so the press lands on the grabber and the drag begins without
        // a jump.
        audio->set_volume(c.bus, 0.8);
        janela->atualizar_volumes();
        audio->played.clear();
        press(em(c.bus, 80));
        move(em(c.bus, 65), 1);
        EXPECT_TRUE(audio->played.empty()) << c.bus << ": nothing before the drag ends";
        move(em(c.bus, 50), 1);
        release(em(c.bus, 50));
        // The release point is turned back from pixels into a value, so the result may be one step
        // of 1 % off.
        EXPECT_NEAR(*audio->vol(c.bus), 0.5, 0.011) << c.bus;
        ASSERT_EQ(audio->played.size(), 1u) << c.bus;
        EXPECT_EQ(audio->played[0].name, c.som);
        EXPECT_EQ(audio->played[0].bus, c.canal);
        EXPECT_FLOAT_EQ(audio->played[0].db, c.db);

        // A press and release that leave the value as it was play nothing.
        audio->played.clear();
        // Pressing at the slider's present value changes nothing, which shows that the sample
        // depends on a changed value and not on the release alone.
        const double antes = janela->slider(c.bus)->value();
        press(em(c.bus, antes));
        release(em(c.bus, antes));
        EXPECT_DOUBLE_EQ(janela->slider(c.bus)->value(), antes);
        EXPECT_TRUE(audio->played.empty()) << c.bus;
    }
}

TEST_F(SettingsTest, MuteAndRestoreRefreshTheLabels) {
    abrir_solta();
    EXPECT_EQ(janela->botao_mudo()->text(), "Som: ligado (silenciar)");
    // Moved away from their defaults before muting, so the list below proves that mute leaves the
    // slider values alone, and the restore has something to undo.
    janela->slider("SFX")->set_value(20);
    janela->slider("Ambiente")->set_value(5);
    apertar(janela->botao_mudo());
    EXPECT_TRUE(audio->mudo());
    EXPECT_EQ(janela->botao_mudo()->text(), "Som: MUDO (ligar)");
    EXPECT_EQ(valores(), (std::vector<std::string>{"100%", "20%", "70%", "100%", "5%"}));

    apertar(janela->botao_restaurar());
    // Restoring the defaults also lifts the mute, not just the volumes.
    EXPECT_FALSE(audio->mudo());
    EXPECT_EQ(janela->botao_mudo()->text(), "Som: ligado (silenciar)");
    EXPECT_EQ(valores(), (std::vector<std::string>{"100%", "90%", "70%", "100%", "80%"}));
    EXPECT_DOUBLE_EQ(janela->slider("SFX")->value(), 90);
    EXPECT_DOUBLE_EQ(janela->slider("Ambiente")->value(), 80);
    // Neither press played a bus sample.
    EXPECT_EQ(tocou("hit_sword") + tocou("cast_magic"), 0);
}

TEST_F(SettingsTest, OptionButtonsCycleApplyAndSave) {
    // Each case prepares the settings before the window opens, then walks the button through a
    // full cycle. The check at index 0 runs before any press, to show that opening the window
    // changes nothing.
    struct Caso {
        const char* nome;
        std::function<void(Luz&)> antes;
        std::vector<std::string> rotulos;                // shown first, then after each press
        std::function<void(const Luz&, size_t)> depois;  // after n presses
    };
    const Caso casos[] = {
        {"Qualidade",
         [](Luz& l) {
             l.qualidade = "leve";
             l.aplicar_leve(true);
         },
         {"Leve", "Automatica", "Alta", "Leve"},
         [](const Luz& l, size_t n) {
             // "auto" leaves light mode as it was; only "Alta" turns it off.
             const bool leve[] = {true, true, false, true};
             EXPECT_EQ(l.leve, leve[n]) << n;
         }},
        {"Limite de FPS",
         [](Luz& l) { l.limite_fps = 45; },  // none of the offered values
         {"Sem limite", "60", "30", "Sem limite"},
         [](const Luz& l, size_t n) {
             // The unlisted 45 is shown as "Sem limite" but stays in force until the first press,
             // which moves on to 60. The cycle then gives 30 and 0, and 0 is the real value behind
             // "Sem limite".
             const int fps[] = {45, 60, 30, 0};
             EXPECT_EQ(l.limite_fps, fps[n]) << n;
         }},
        {"VSync",
         [](Luz& l) { l.vsync = true; },
         {"Ligado", "Desligado", "Ligado"},
         [](const Luz& l, size_t n) { EXPECT_EQ(l.vsync, n % 2 == 0) << n; }},
        {"Resolucao",
         [](Luz& l) { l.resolucao = "nitida"; },
         {"Nitida", "Desempenho", "Nitida"},
         [](const Luz& l, size_t n) {
             EXPECT_EQ(l.resolucao, n % 2 == 1 ? "desempenho" : "nitida") << n;
         }},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        // A new Luz reads what the cases before it saved, so each case sets the fields it depends
        // on.
        luz = std::make_unique<Luz>(Luz::Plataforma{false});
        c.antes(*luz);
        // The window of the case before is removed, as it was built on the earlier Luz.
        if (janela) janela->queue_free();
        abrir_solta();
        engine::Button* b = janela->botao_opcao(c.nome);
        ASSERT_NE(b, nullptr);
        EXPECT_EQ(b->text(), c.rotulos[0]);
        c.depois(*luz, 0);
        for (size_t n = 1; n < c.rotulos.size(); ++n) {
            apertar(b);
            EXPECT_EQ(b->text(), c.rotulos[n]);
            c.depois(*luz, n);
        }
    }
    // Each change was saved at once: a fresh read sees the last values.
    Luz lido(Luz::Plataforma{false});
    // Quality was last changed in the first case and has since come through several new Luz
    // objects, so this also covers values kept across reads. Two presses brought the resolution
    // back to where it began.
    EXPECT_EQ(lido.qualidade, luz->qualidade);
    EXPECT_EQ(lido.resolucao, "nitida");
}

// --- Layering, through the pause menu ---

namespace {

class PausaTest : public janelas_teste::JanelasTest {
  protected:
    PauseMenu* abrir_pausa(bool na_cidade = false) {
        menu = add<PauseMenu>(na_cidade);
        menu->continuar.connect([this] { ++continuou; });
        menu->sair.connect([this] { ++saiu; });
        h.step();
        menu->fit_to({LARG, ALT});
        h.step();
        return menu;
    }
    // The settings window hangs under the root and not under the pause menu, so it is counted
    // there. A window waiting to be freed is still a child until the step ends and must not count.
    int camadas() {
        int n = 0;
        for (engine::Node* c : h.root()->children())
            n += c->name() == "Configuracoes" && !c->is_queued_for_deletion() ? 1 : 0;
        return n;
    }

    PauseMenu* menu = nullptr;
    int continuou = 0;
    int saiu = 0;
};

}  // namespace

TEST_F(PausaTest, ButtonsAndTheirSignals) {
    for (bool cidade : {false, true}) {
        abrir_pausa(cidade);
        EXPECT_EQ(menu->titulo(), "Pausa");
        EXPECT_EQ(menu->botao_sair()->text(), cidade ? "Voltar ao lobby" : "Voltar ao mapa");
        apertar(menu->botao_continuar());
        apertar(menu->close_button());
        apertar(menu->botao_sair());
        // Continue and the window's close button both emit continuar, which makes two. The menu
        // does not close itself on these signals, so all three buttons can be pressed in a row.
        EXPECT_EQ(continuou, 2);
        EXPECT_EQ(saiu, 1);
        menu->queue_free();
        h.step();
        // The counters belong to the fixture and outlive the menu, so the second pass has to start
        // them from zero.
        continuou = saiu = 0;
    }
}

TEST_F(PausaTest, TheSettingsButtonOpensOneWindowUntilItIsClosed) {
    abrir_pausa();
    apertar(menu->botao_som());
    SettingsWindow* primeira = menu->settings();
    ASSERT_NE(primeira, nullptr);
    EXPECT_EQ(primeira->canvas_layer_level(), SettingsWindow::CAMADA);
    // Asking again while the window is open must keep the same object and not stack a second one
    // on it.
    menu->abrir_som();
    EXPECT_EQ(menu->settings(), primeira);
    EXPECT_EQ(camadas(), 1);

    apertar(primeira->botao_aplicar());
    EXPECT_EQ(menu->settings(), nullptr);
    EXPECT_EQ(camadas(), 0);
    menu->abrir_som();
    EXPECT_NE(menu->settings(), nullptr);
    EXPECT_EQ(camadas(), 1);
}

TEST_F(PausaTest, EscapeClosesOnlyTheSettingsWindow) {
    abrir_pausa();
    menu->abrir_som();
    h.step();
    // The settings window takes Escape in the late pass. The pause menu does not take the key
    // itself, which is why the second press below ends as None.
    EXPECT_EQ(key(engine::keys::ESCAPE), engine::InputPass::Late);
    h.step();
    EXPECT_EQ(menu->settings(), nullptr);
    EXPECT_EQ(camadas(), 0);
    EXPECT_TRUE(menu->is_inside_tree());
    EXPECT_EQ(continuou, 0);
    // With no settings window, Escape goes on to the match screen.
    EXPECT_EQ(key(engine::keys::ESCAPE), engine::InputPass::None);
}

TEST_F(PausaTest, TheSettingsWindowGoesWithThePauseMenu) {
    abrir_pausa();
    menu->abrir_som();
    h.step();
    ASSERT_EQ(camadas(), 1);
    // The settings window is not a child of the menu, so freeing the menu would leave it on screen
    // unless the menu takes it along.
    menu->queue_free();
    h.step();
    EXPECT_EQ(camadas(), 0);
}

TEST_F(PausaTest, TheDimmedBackdropTakesEveryClick) {
    // Added before the menu so that it lies underneath, in the corner where the clicks at (20, 20)
    // land.
    auto* embaixo = add<engine::Button>("Embaixo", "jogo");
    embaixo->set_rect({{0, 0}, {120, 60}});
    int cliques = 0;
    embaixo->pressed.connect([&] { ++cliques; });
    abrir_pausa();
    menu->abrir_som();
    h.step();
    click({20, 20});
    EXPECT_EQ(cliques, 0);
    // Only the settings window is closed here. The pause menu is still open and lets the click
    // through, so it was the settings window's backdrop that held the first one.
    menu->settings()->fechar.emit();
    h.step();
    click({20, 20});
    EXPECT_EQ(cliques, 1);
}

TEST_F(PausaTest, Shots) {
    abrir_pausa(true);
    // Lets half a second of frames pass before the picture is taken.
    h.step(1.0 / 60, 30);
    engine::Image img = quadro();
    // The menu is centred: its middle is on the screen's middle.
    const engine::Vector2 m = meio(*menu);
    EXPECT_NEAR(m.x, LARG / 2.0f, 1.5f);
    EXPECT_NEAR(m.y, ALT / 2.0f, 1.5f);
    salvar(img, "windows_pausa.png");

    menu->abrir_som();
    h.step(1.0 / 60, 30);
    SettingsWindow* s = menu->settings();
    ASSERT_NE(s, nullptr);
    // Fitted into 96 % x 94 % of the screen.
    const engine::Vector2 canto = ponto(*s, {0, 0});
    const engine::Vector2 fim = ponto(*s, s->size());
    EXPECT_GE(canto.y, ALT * 0.03f - 1);
    EXPECT_LE(fim.y, ALT * 0.97f + 1);
    EXPECT_LE(fim.x - canto.x, LARG * 0.96f + 1);
    engine::Image cfg = quadro();
    // Outside the window the screen is dimmed to 38 % of the clear colour.
    ui_test::Rgb fundo = ui_test::rgb_at(cfg, 4, 4);
    // The clear colour's red is 0.16 * 255 = 40.8, and 38 % of that is about 15.5, so a missing
    // backdrop falls far outside the tolerance of 4.
    EXPECT_NEAR(fundo.r, 0.16 * 255 * 0.38, 4);
    salvar(cfg, "windows_config.png");
}
