#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "engine/render/renderer.hpp"
#include "kit_fixture.hpp"
#include "support/shots.hpp"
#include "support/uikit_gallery.hpp"
#include "ui/assado_cache.hpp"
#include "ui/med_bar.hpp"
#include "ui/med_panel.hpp"
#include "ui/round_skill_button.hpp"
#include "ui/ui_kit.hpp"

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using kit_test::median_at;
using kit_test::near;
using kit_test::rgb_of;
using ui::UIKit;

namespace {

::testing::AssertionResult looks(const engine::Image& img, Vector2 at, ui_test::Rgb want, int tol) {
    ui_test::Rgb got = ui_test::rgb_at(img, static_cast<int>(at.x), static_cast<int>(at.y));
    if (near(got, want, tol)) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "(" << at.x << ", " << at.y << ") is " << got.r << "," << got.g << "," << got.b
           << " instead of " << want.r << "," << want.g << "," << want.b;
}

class WidgetGallery : public ui_test::UiTest {
  protected:
    void TearDown() override { ui::AssadoCache::desligar(); }

    static void redesenhar(engine::Node* n) {
        if (auto* c = dynamic_cast<engine::CanvasItem*>(n)) c->queue_redraw();
        for (engine::Node* f : n->children()) redesenhar(f);
    }

    engine::Image draw(engine::Renderer& r) {
        r.clear(UIKit::cor("fundo"));
        tree().draw(r);
        return r.read_pixels();
    }

    support::UikitGallery g;
};

TEST_F(WidgetGallery, EveryWidgetInEveryState) {
    gui().set_viewport_size({support::UikitGallery::LARGURA, 720});
    float altura = std::max(720.0f, g.montar(*root()));
    gui().set_viewport_size({support::UikitGallery::LARGURA, altura});
    h.step(0.4);  // the toast is fully in, the loading dots at their second form
    auto r = engine::Renderer::create_software(static_cast<int>(support::UikitGallery::LARGURA),
                                               static_cast<int>(altura));
    ASSERT_NE(r, nullptr);
    engine::Image direct = draw(*r);
    ui::AssadoCache::Ambiente amb;
    amb.tree = &tree();
    amb.renderer = r.get();
    ui::AssadoCache::ligar(amb);
    redesenhar(root());
    for (int i = 0; i < 4; ++i) {
        draw(*r);
        h.step(1.0 / 60);
    }
    engine::Image baked = draw(*r);
    // The background, three frames, the banner, the skill buttons' two bases,
    // the bars' cases at their three sizes (11); the seven drawn glyphs, the
    // pills' coin and gem and the trophy on a button (10); the ten buttons'
    // skins: six big ones, the pills' two "+" and the overlay's two (10); the
    // rounded boxes: the window's wooden bar, the stone fields at their three
    // looks and sizes, and the two screens' gold outlines (6).
    EXPECT_EQ(ui::AssadoCache::prontos(), 37u);
    std::filesystem::path dir = support::shots_dir();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(baked.save_png((dir / "uikit_widgets.png").string()));

    for (const engine::Image* img : {&direct, &baked}) {
        SCOPED_TRACE(img == &direct ? "direct" : "baked");
        // The stone panel's frame, half way along its bottom side: the iron
        // ring, then the inner fill above it; the background beside it.
        Rect2 p = g.get<ui::MedPanel>("painel")->global_rect();
        int cx = static_cast<int>(p.position.x + p.size.x / 2);
        int bottom = static_cast<int>(p.end().y) - 4;
        EXPECT_TRUE(
            looks(*img, {float(cx), float(bottom - 2)}, rgb_of(UIKit::cor("metal_velho")), 6));
        EXPECT_TRUE(near(median_at(*img, cx, bottom - 16), rgb_of(UIKit::cor("pedra_escura")), 6));
        EXPECT_FALSE(looks(*img, {p.position.x - 3, p.position.y + p.size.y / 2},
                           rgb_of(UIKit::cor("metal_velho")), 12));

        // Bars: the fill reaches the inner right end at 100 %, about the middle at 50 %.
        Color hp = UIKit::cor("hp");
        Color vazio = ui::rgb(0x0f0c0a);
        auto barra = [&](const char* n) { return g.get<ui::MedBar>(n)->global_rect(); };
        Rect2 cheia = barra("barra_hp_100"), meia = barra("barra_hp_50"),
              nada = barra("barra_hp_0");
        auto row = [](Rect2 b) { return b.position.y + b.size.y - 6; };
        // The bottom quarter is the colour darkened by the shade.
        ui_test::Rgb hp_baixo = rgb_of(UIKit::darkened(hp, 0.22f));
        EXPECT_TRUE(looks(*img, {cheia.position.x + 6, row(cheia)}, hp_baixo, 8));
        EXPECT_TRUE(looks(*img, {cheia.end().x - 5, row(cheia)}, hp_baixo, 8));
        EXPECT_TRUE(
            looks(*img, {cheia.end().x - 3, row(cheia)}, rgb_of(UIKit::cor("metal_velho")), 12));
        EXPECT_TRUE(looks(*img, {meia.position.x + 6, row(meia)}, hp_baixo, 8));
        EXPECT_TRUE(looks(*img, {meia.position.x + 60, row(meia)}, hp_baixo, 8));
        EXPECT_TRUE(looks(*img, {meia.end().x - 40, row(meia)}, rgb_of(vazio), 6));
        EXPECT_TRUE(looks(*img, {nada.position.x + 6, row(nada)}, rgb_of(vazio), 6));

        // The cooldown sector: with 40 % left the shade runs from 216° (clockwise
        // from 12 o'clock) back to 12; the well shows through the rest.
        ui_test::Rgb poco = rgb_of(ui::rgb(0x1c1815));
        ui_test::Rgb sombra = rgb_of(ui::rgb(0x1c1815).lerp(Color(0, 0, 0, 1), 0.65f));
        struct Ponto {
            Vector2 d;  // from the centre: 45°, 135°, 225° and 335° clockwise from 12, clear of the
                        // texts
            bool em_40;
        };
        const Ponto pontos[] = {
            {{28, -28}, false}, {{28, 28}, false}, {{-28, 28}, true}, {{-14, -30}, true}};
        auto centro = [&](const char* n) {
            Rect2 b = g.get<ui::RoundSkillButton>(n)->global_rect();
            return b.position + b.size / 2 + Vector2{0, -2};
        };
        for (const Ponto& pt : pontos) {
            EXPECT_TRUE(looks(*img, centro("skill_pronta") + pt.d, poco, 5));
            EXPECT_TRUE(looks(*img, centro("skill_100") + pt.d, sombra, 5));
            EXPECT_TRUE(looks(*img, centro("skill_40") + pt.d, pt.em_40 ? sombra : poco, 5))
                << pt.d.x << "," << pt.d.y;
        }

        // The coin's face in its colour, in the middle of its square.
        Rect2 moeda = g.get<ui::IconGlyph>("glifo_coin")->global_rect();
        EXPECT_TRUE(looks(*img, moeda.position + moeda.size / 2, rgb_of(ui::rgb(0xffc42a)), 6));

        // The eyes: crossed in iron while the password is hidden (a point of the
        // slash below the eye, and the iris); open in bright gold, no slash.
        ui_test::Rgb ferro = rgb_of(UIKit::cor("ferro")),
                     brilho = rgb_of(UIKit::cor("ouro_brilho"));
        Vector2 corte(-19.2f, 12.8f), iris(-3, 3), palpebra(0, -13);
        auto meio = [&](const char* n) {
            Rect2 e = g.get<ui::EyeButton>(n)->global_rect();
            return e.position + e.size / 2;
        };
        EXPECT_TRUE(looks(*img, meio("olho_oculto") + corte, ferro, 10));
        EXPECT_TRUE(looks(*img, meio("olho_oculto") + iris, ferro, 6));
        EXPECT_FALSE(looks(*img, meio("olho_visivel") + corte, ferro, 10));
        EXPECT_TRUE(looks(*img, meio("olho_visivel") + iris, brilho, 6));
        EXPECT_TRUE(looks(*img, meio("olho_visivel") + palpebra, brilho, 24));

        // The loading bar at 60 %: 252 of its 420 pixels in gold.
        auto* carregando = g.get<ui::TelaCarregando>("carregando/tela");
        Rect2 b = carregando->get_node_as<engine::Control>("Meio/Centro/Progresso")->global_rect();
        int ouro = 0;
        for (int x = int(b.position.x); x < int(b.end().x); ++x)
            ouro += ui_test::pixel_near(*img, x, int(b.position.y) + 4, rgb_of(UIKit::cor("ouro")))
                        ? 1
                        : 0;
        EXPECT_EQ(ouro, 252);
        // The short form is black all over.
        Rect2 c = g.get<engine::Control>("curto")->global_rect();
        EXPECT_TRUE(looks(*img, c.position + c.size / 2, {0, 0, 0}, 0));
    }

    // The "+" of a pill is round: its body (the button less its shadow's room)
    // is square, and it stays inside the pill.
    for (const char* n : {"pilula_moedas", "pilula_gemas"}) {
        auto* pill = g.get<ui::CurrencyPill>(n);
        auto* mais = dynamic_cast<engine::Button*>(pill->find_child("PlusButton", true));
        ASSERT_NE(mais, nullptr) << n;
        EXPECT_FLOAT_EQ(mais->size().y - ui::ButtonStyle::SHADOW, mais->size().x) << n;
        Rect2 pr = pill->global_rect(), mr = mais->global_rect();
        EXPECT_GE(mr.position.y, pr.position.y) << n;
        EXPECT_LE(mr.end().y, pr.end().y) << n;
        EXPECT_LE(mr.end().x, pr.end().x) << n;
    }

    // Every glyph draws something of its own in its square: the frame without
    // the glyphs differs there.
    for (const char* k : support::UikitGallery::GLIFOS)
        g.get<ui::IconGlyph>(std::string("glifo_") + k)->set_visible(false);
    h.step();
    engine::Image sem = draw(*r);
    for (const char* k : support::UikitGallery::GLIFOS) {
        Rect2 q = g.get<ui::IconGlyph>(std::string("glifo_") + k)->global_rect();
        int n = 0;
        for (int y = int(q.position.y); y < int(q.end().y); ++y)
            for (int x = int(q.position.x); x < int(q.end().x); ++x)
                n += ui_test::pixel_near(baked, x, y, ui_test::rgb_at(sem, x, y), 12) ? 0 : 1;
        EXPECT_GT(n, q.size.x * q.size.y / 6) << k;
    }
}

}  // namespace
