/*
 * Tests the small controls of the kit: icon glyphs, the currency pill, the eye button and the big
 * button. Controls are put in the tree of the UI fixture and then judged by their draw commands,
 * by pixels of a software rendering or by their style boxes and sizes. The vector icons come from
 * a temporary data folder that each test fills itself, before it first asks for an image.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "kit_fixture.hpp"
#include "ui/assado_cache.hpp"
#include "ui/button_style.hpp"
#include "ui/components/big_button.hpp"
#include "ui/components/currency_pill.hpp"
#include "ui/components/eye_button.hpp"
#include "ui/components/icon_glyph.hpp"
#include "ui/ui_kit.hpp"

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using ui::IconGlyph;
using ui::UIKit;

using kit_test::rgb_of;

namespace {

// Each test starts with an empty icon folder and an empty image cache, so an image found or missed
// in one test does not carry over to the next.
class GlyphTest : public ui_test::UiTest {
  protected:
    void icone(const std::string& nome) { icones_.quadrado(nome); }
    IconGlyph* glyph(const std::string& kind, Rect2 r) {
        auto* g = add<IconGlyph>(kind);
        g->set_custom_minimum_size({});  // the test's size, also below the usual 48
        g->set_rect(r);
        return g;
    }

    kit_test::IconesDeTeste icones_;
};

}  // namespace

// A kind is translated through a table, or names its image directly after "svg:". An empty result
// means that no vector image belongs to it: "sword" is an image's name and not a kind, so it gives
// "" while "swords" gives "sword".
TEST_F(GlyphTest, KindsNameTheirVectorImages) {
    struct Caso {
        const char* kind;
        const char* svg;
    };
    for (Caso c :
         {Caso{"swords", "sword"}, Caso{"person", "user"}, Caso{"gear", "gear-six"},
          Caso{"exit", "sign-out"}, Caso{"chest", "treasure-chest"}, Caso{"bolt", "lightning"},
          Caso{"bag", "backpack"}, Caso{"svg:castle-turret", "castle-turret"}, Caso{"star", ""},
          Caso{"coin", ""}, Caso{"sword", ""}})
        EXPECT_EQ(IconGlyph::nome_svg(c.kind), c.svg) << c.kind;

    // Both files must exist before the first svg_tex() call, because a miss is remembered.
    icone("castle-turret");
    icone("sword");
    EXPECT_NE(IconGlyph::svg_tex("castle-turret"), nullptr);
    EXPECT_EQ(IconGlyph::svg_tex("castle-turret")->width(), IconGlyph::LADO_SVG);
    // Names from data files build no path unless plain.
    for (const char* mau : {"", "../icons_ui/sword", "Sword", "sword.svg", "a/sword", "sword "})
        EXPECT_EQ(IconGlyph::svg_tex(mau), nullptr) << mau;

    // What a glyph draws: the shadow copy, then the tinted image.
    for (const char* kind : {"swords", "svg:castle-turret"}) {
        auto* g = glyph(kind, {{0, 0}, {64, 64}});
        // The order matters, since the shadow has to lie under the image. It is moved down by 0.05
        // x 64 = 3.2.
        const auto& cmds = g->update_draw_list().commands();
        ASSERT_EQ(cmds.size(), 2u) << kind;
        EXPECT_EQ(cmds[0].rect, (Rect2{{0, 3.2f}, {64, 64}}));
        EXPECT_EQ(cmds[1].rect, (Rect2{{0, 0}, {64, 64}}));
        g->queue_free();
    }
    glyph("swords", {{0, 0}, {64, 64}});
    // The white square covers rows 16 to 47 and its shadow ends 3.2 lower, at 51.2. Row 32
    // therefore shows the tint, row 49 the shadow alone and row 54 the untouched grey, 0.5 x 255
    // or about 128.
    auto img = pixels(64, 80, Color(0.5f, 0.5f, 0.5f, 1));
    EXPECT_TRUE(ui_test::pixel_near(img, 32, 32, {255, 245, 217}));
    // The shadow shows below the image: 0.05 of the side, dark over the grey.
    ui_test::Rgb sombra = ui_test::rgb_at(img, 32, 49);
    EXPECT_LT(sombra.r, 60);
    EXPECT_TRUE(ui_test::pixel_near(img, 32, 54, {128, 128, 128}, 2));
}

// The first drawing asks for the image before the file exists. The redraw is requested so that the
// list is built anew; it stays empty because the miss was kept, not because the old list was
// reused.
TEST_F(GlyphTest, AMissingImageDrawsNothingForTheWholeRun) {
    auto* g = glyph("svg:torre", {{0, 0}, {64, 64}});
    EXPECT_TRUE(g->update_draw_list().empty());
    icone("torre");
    g->queue_redraw();
    EXPECT_TRUE(g->update_draw_list().empty());
    EXPECT_EQ(IconGlyph::svg_tex("torre"), nullptr);
    // Unknown kinds draw nothing either.
    auto* s = glyph("star", {{0, 0}, {64, 64}});
    EXPECT_TRUE(s->update_draw_list().empty());
}

// The square's side is the shorter one: 60 in 100 x 60, moved right by (100 - 60) / 2 = 20.
// Outlines are 0.06 of the side but at least 2: a side of 30 would give 1.8 and gets 2, 50 gives 3
// and 100 gives 6.
TEST_F(GlyphTest, TheSquareIsCentredAndOutlinesFollowItsSide) {
    EXPECT_EQ(IconGlyph::quadrado({100, 60}), (Rect2{{20, 0}, {60, 60}}));
    EXPECT_EQ(IconGlyph::quadrado({40, 90}), (Rect2{{0, 25}, {40, 40}}));
    for (auto [s, w] : {std::pair{20.0f, 2.0f}, {30.0f, 2.0f}, {50.0f, 3.0f}, {100.0f, 6.0f}})
        EXPECT_FLOAT_EQ(IconGlyph::contorno(s), w) << s;

    // A coin in 100 x 60: its black rim spans x 20.6 to 79.4, its face is ffc42a.
    glyph("coin", {{0, 0}, {100, 60}});
    // x 22 falls inside the rim, while 18 and 82 lie outside the square from 20 to 80 and must
    // keep the white background.
    auto img = pixels(100, 60, Color(1, 1, 1, 1));
    EXPECT_TRUE(ui_test::pixel_near(img, 50, 30, rgb_of(ui::rgb(0xffc42a)), 6));
    EXPECT_TRUE(ui_test::pixel_near(img, 22, 30, {0, 0, 0}, 12));
    EXPECT_TRUE(ui_test::pixel_near(img, 18, 30, {255, 255, 255}, 2));
    EXPECT_TRUE(ui_test::pixel_near(img, 82, 30, {255, 255, 255}, 2));
}

TEST_F(GlyphTest, BakedGlyphsLookLikeDrawnOnes) {
    auto* g = glyph("trophy", {{10, 10}, {96, 96}});
    auto r = engine::Renderer::create_software(120, 120);
    ASSERT_NE(r, nullptr);
    auto desenhar = [&] {
        r->clear(Color(1, 1, 1, 1));
        tree().draw(*r);
        return r->read_pixels();
    };
    // This picture has to be taken before the cache is switched on, as it is what the baked one is
    // measured against.
    engine::Image direto = desenhar();
    ui::AssadoCache::Ambiente amb;
    amb.tree = &tree();
    amb.renderer = r.get();
    ui::AssadoCache::ligar(amb);
    g->queue_redraw();
    // The glyph is baked over several frames, so drawing and stepping alternate before the result
    // is read.
    for (int i = 0; i < 3; ++i) {
        desenhar();
        h.step(1.0 / 60, 3);
    }
    engine::Image assado = desenhar();
    EXPECT_EQ(ui::AssadoCache::prontos(), 1u);
    // Baking may shift edge pixels a little: fewer than 40 of the 14400 may be off by more than
    // 24.
    int diferentes = 0;
    for (int y = 0; y < 120; ++y)
        for (int x = 0; x < 120; ++x)
            diferentes +=
                ui_test::pixel_near(assado, x, y, ui_test::rgb_at(direto, x, y), 24) ? 0 : 1;
    EXPECT_LT(diferentes, 40);
    // The cache was given pointers to this test's tree and renderer, so it is switched off before
    // they are destroyed.
    ui::AssadoCache::desligar();
}

TEST_F(GlyphTest, GemColoursAndOutlineWidthOnScreen) {
    // The left edge of the gem crosses the middle row at 0.08 of the side:
    // its black outline is 6 px wide at 100 px and 2 px at 20 px.
    struct Caso {
        float s;
        int preto;
    };
    for (Caso c : {Caso{100, 6}, Caso{20, 2}}) {
        // The gem of the previous size is removed, and the step carries that out, before the next
        // one is drawn.
        for (engine::Node* n : root()->children()) n->queue_free();
        h.step();
        glyph("gem", {{0, 0}, {c.s, c.s}});
        auto img = pixels(static_cast<int>(c.s), static_cast<int>(c.s), Color(1, 1, 1, 1));
        int y = static_cast<int>(c.s / 2), preto = 0;
        // Counts near-black pixels in the left quarter of the middle row, which takes in the left
        // outline but not the right one. One pixel of leeway covers the softened edges.
        for (int x = 0; x < c.s / 4; ++x) {
            ui_test::Rgb p = ui_test::rgb_at(img, x, y);
            preto += (p.r < 90 && p.g < 90 && p.b < 90) ? 1 : 0;
        }
        EXPECT_NEAR(preto, c.preto, 1) << c.s;
        // The colour probes are positions for the 100 pixel gem and would miss their facets at 20.
        if (c.s == 100) {
            EXPECT_TRUE(ui_test::pixel_near(img, 75, 60, rgb_of(ui::rgb(0x2fc245)), 6));
            EXPECT_TRUE(ui_test::pixel_near(img, 50, 30, rgb_of(ui::rgb(0x7ff08a)), 6));
            EXPECT_TRUE(ui_test::pixel_near(img, 30, 66, rgb_of(ui::rgb(0x22a037)), 6));
        }
    }
}

TEST_F(GlyphTest, CurrencyPillValuesAndPlusButton) {
    auto pill = std::make_unique<ui::CurrencyPill>("Ouro");
    // Set while the screen is still being built: shown once the pill is in the tree.
    pill->set_value(engine::Variant(1250));
    auto* p = root()->add(std::move(pill));
    auto* valor = p->get_node_as<engine::Label>("Fila/Valor");
    ASSERT_NE(valor, nullptr);
    EXPECT_EQ(valor->text(), "1250");
    // Numbers are cut toward zero and not rounded down, so -3.7 shows "-3" and 12.9 shows "12".
    // Text is shown as it comes.
    struct Caso {
        engine::Variant v;
        const char* texto;
    };
    for (const Caso& c :
         {Caso{12.9, "12"}, Caso{-3.7, "-3"}, Caso{engine::Variant(int64_t{-8}), "-8"},
          Caso{"1,2 mil", "1,2 mil"}, Caso{0.4, "0"}}) {
        p->set_value(c.v);
        EXPECT_EQ(valor->text(), c.texto);
    }

    auto* plus = dynamic_cast<engine::Button*>(p->find_child("PlusButton", true));
    ASSERT_NE(plus, nullptr);
    EXPECT_EQ(plus->text(), "+");
    // Casting to a reference throws if the style box is of another type, so a wrong skin fails the
    // test here.
    auto& skin = dynamic_cast<ui::ButtonStyle&>(*plus->style_box("normal"));
    EXPECT_EQ(skin.face, UIKit::BTN_COLORS.at("ouro").face);
    EXPECT_GE(skin.radius, 99.0f);
    // The skin keeps its shadow's room below the body: the body is a circle
    // of at least 58 px, inside the pill.
    h.step();
    EXPECT_GE(plus->size().x, 58.0f);
    // The button is taller than wide by exactly the shadow's room, which leaves a round body.
    EXPECT_FLOAT_EQ(plus->size().y - ui::ButtonStyle::SHADOW, plus->size().x);
    EXPECT_LE(plus->global_rect().end().y, p->global_rect().end().y);
    ASSERT_NE(p->get_node_as<IconGlyph>("Fila/Icone"), nullptr);
    EXPECT_EQ(p->get_node_as<IconGlyph>("Fila/Icone")->kind(), "coin");

    auto gema = std::make_unique<ui::CurrencyPill>("Gemas");
    // kind and show_plus are read when the pill enters the tree, so they are set before it is
    // added.
    gema->kind = "gem";
    auto* g = root()->add(std::move(gema));
    auto* mais = dynamic_cast<engine::Button*>(g->find_child("PlusButton", true));
    ASSERT_NE(mais, nullptr);
    EXPECT_EQ(dynamic_cast<ui::ButtonStyle&>(*mais->style_box("normal")).face,
              UIKit::BTN_COLORS.at("esmeralda").face);
    EXPECT_EQ(g->get_node_as<engine::Label>("Fila/Valor")->text(), "0");
    // Read once: later changes leave the row as built, also when it enters again.
    g->kind = "coin";
    g->show_plus = false;
    // Takes the pill out and puts the same node back. A single child afterwards shows that the row
    // was not built twice.
    root()->add_child(root()->remove_child(g));
    EXPECT_EQ(g->child_count(), 1);
    EXPECT_NE(g->find_child("PlusButton", true), nullptr);
    EXPECT_EQ(g->get_node_as<IconGlyph>("Fila/Icone")->kind(), "gem");

    auto sem = std::make_unique<ui::CurrencyPill>("SemMais");
    sem->show_plus = false;
    auto* s = root()->add(std::move(sem));
    EXPECT_EQ(s->find_child("PlusButton", true), nullptr);
    h.step();
    // The height must not depend on the plus button, so pills with and without it line up.
    EXPECT_GE(s->size().y, 58.0f);
}

TEST_F(GlyphTest, EyeButtonCrossedInIronOpenInBrightGold) {
    auto* eye = add<ui::EyeButton>("Olho");
    eye->set_rect({{0, 0}, {64, 48}});
    EXPECT_EQ(eye->focus_mode(), engine::FocusMode::None);
    EXPECT_EQ(eye->default_cursor_shape(), engine::CursorShape::PointingHand);
    EXPECT_GE(eye->combined_minimum_size().x, 64.0f);
    Vector2 c{32, 24};
    ui_test::Rgb ferro = rgb_of(UIKit::cor("ferro")), brilho = rgb_of(UIKit::cor("ouro_brilho"));
    // A point of the slash below the eye, and the iris beside the glint.
    Vector2 corte = c + Vector2(-19.2f, 12.8f), iris = c + Vector2(-3, 3);
    // The eye starts crossed: the slash at (12, 36) and the iris at (29, 27) are both iron. Once
    // revealing, the slash's point shows the black background, so the line is gone and not just
    // recoloured.
    auto img = pixels(64, 48);
    EXPECT_TRUE(ui_test::pixel_near(img, int(corte.x), int(corte.y), ferro, 10));
    EXPECT_TRUE(ui_test::pixel_near(img, int(iris.x), int(iris.y), ferro, 6));
    eye->set_revealing(true);
    img = pixels(64, 48);
    EXPECT_TRUE(ui_test::pixel_near(img, int(corte.x), int(corte.y), {0, 0, 0}, 2));
    EXPECT_TRUE(ui_test::pixel_near(img, int(iris.x), int(iris.y), brilho, 6));
    // The upper lid at its top, in the colour.
    EXPECT_TRUE(ui_test::pixel_near(img, int(c.x), int(c.y - 13), brilho, 24));
}

// The text outranks the variant: "Sair" is drawn in "sangue" although "ouro" was asked for, and
// later "Jogar" in "esmeralda" in spite of "pedra".
TEST_F(GlyphTest, BigButtonStylesItselfFromItsProperties) {
    auto b = std::make_unique<ui::BigButton>("Sair", "Sair");
    b->variant = "ouro";
    b->size_name = "LG";
    b->margem_icone = 84;
    auto* big = root()->add(std::move(b));
    // The colour rule by text still applies.
    EXPECT_EQ(dynamic_cast<ui::ButtonStyle&>(*big->style_box("normal")).face,
              UIKit::BTN_COLORS.at("sangue").face);
    EXPECT_GE(big->combined_minimum_size().y, UIKit::BTN_SIZES.at("LG").min_h);
    // The icon margin has to be the same in all six states, or the text would jump when the button
    // is hovered or pressed.
    for (const char* e : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
        EXPECT_EQ(big->style_box(e)->content_margin(engine::Side::Left), 84.0f) << e;

    big->set_text("Jogar");
    big->variant = "pedra";
    big->size_name = "SM";
    big->font_px = 26;
    big->round_shape = true;
    big->margem_icone = 0;
    // The button is already in the tree, so the changed properties are brought into its style
    // boxes and font together by this call. With the icon margin at 0, the left margin drops back
    // below 84.
    big->apply();
    auto& skin = dynamic_cast<ui::ButtonStyle&>(*big->style_box("normal"));
    EXPECT_EQ(skin.face, UIKit::BTN_COLORS.at("esmeralda").face);
    EXPECT_GE(skin.radius, 99.0f);
    EXPECT_EQ(big->font_size(), 26);
    EXPECT_LT(big->style_box("normal")->content_margin(engine::Side::Left), 84.0f);
}
