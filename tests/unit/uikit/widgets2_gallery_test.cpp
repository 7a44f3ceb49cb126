/*
 * Draws one picture with glyphs, currency pills, password fields, buttons, a toast and loading
 * overlays, saves it as a PNG and checks chosen pixels. SetUp prepares the shared light setting,
 * the viewport and the test icons; build() then lays the widgets out under one root and keeps
 * pointers to those the test needs later. The test puts them into their states, steps the clock
 * once and draws the tree with a software renderer. Checks read positions back from global
 * rectangles, so a moved widget is still checked in its new place. Build, states, step and drawing
 * must stay in that order.
 */
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <string>

#include "engine/render/renderer.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "kit_fixture.hpp"
#include "support/shots.hpp"
#include "ui/button_style.hpp"
#include "ui/components/big_button.hpp"
#include "ui/components/currency_pill.hpp"
#include "ui/components/eye_button.hpp"
#include "ui/components/icon_glyph.hpp"
#include "ui/components/toast.hpp"
#include "ui/luz.hpp"
#include "ui/tela_carregando.hpp"
#include "ui/ui_kit.hpp"
#include "unit/autoload/pasta_usuario.hpp"

using engine::Color;
using engine::Control;
using engine::HorizontalAlignment;
using engine::Rect2;
using engine::Vector2;
using kit_test::rgb_of;
using ui::UIKit;

namespace {

// The order counts: glifos uses the same indices, and the coin check reads index 0. The last entry
// carries, after "svg:", the same name that desenhar_icones writes as an icon.
constexpr std::array<const char*, 15> KINDS = {
    "coin", "gem",   "trophy", "crown",  "level",
    "clan", "flask", "swords", "person", "gear",
    "exit", "chest", "bolt",   "bag",    "svg:castle-turret"};

// Light icons in the way the art folder draws them: white shapes, grey details.
void desenhar_icones(kit_test::IconesDeTeste& i) {
    // White and light grey stay far from a dark background, which lets the test count drawn pixels
    // by colour alone.
    const std::string b = "fill='#ffffff'", c = "fill='#c9c4bb'";
    i.escrever("sword",
               "<g transform='rotate(45 32 32)'><polygon points='32,1 38,8 38,40 26,40 26,8' " + b +
                   "/><rect x='15' y='39' width='34' height='8' rx='3' " + c +
                   "/><rect x='28' y='47' width='8' height='9' " + c +
                   "/><circle cx='32' cy='59' r='4' " + b + "/></g>");
    i.escrever("user", "<circle cx='32' cy='21' r='12' " + b +
                           "/><path d='M10 60 C10 38 54 38 54 60 Z' " + b + "/>");
    i.escrever(
        "gear-six",
        "<g " + b + ">" +
            [] {
                // Three bars, turned by 0, 60 and 120 degrees about the centre (32, 32), make six
                // teeth, since each bar sticks out on both sides of the ring.
                std::string s;
                for (int a = 0; a < 180; a += 60)
                    s += "<rect x='27' y='4' width='10' height='56' rx='2' transform='rotate(" +
                         std::to_string(a) + " 32 32)'/>";
                return s;
            }() +
            "</g><circle cx='32' cy='32' r='15' fill='none' stroke='#ffffff' stroke-width='10'/>");
    i.escrever("sign-out",
               "<path d='M26 8 L8 8 L8 56 L26 56' fill='none' stroke='#c9c4bb' stroke-width='6'/>"
               "<polygon points='58,32 42,16 42,26 22,26 22,38 42,38 42,48' " +
                   b + "/>");
    i.escrever("treasure-chest",
               "<path d='M6 28 C6 10 58 10 58 28 Z' " + c +
                   "/><rect x='6' y='28' width='52' height='28' rx='3' " + b +
                   "/><rect x='6' y='26' width='52' height='5' fill='#8d8a83'/><rect x='27' y='30' "
                   "width='10' height='12' rx='2' fill='#8d8a83'/>");
    i.escrever("lightning", "<polygon points='38,2 12,36 30,36 24,62 52,24 34,24 ' " + b + "/>");
    i.escrever("backpack",
               "<path d='M22 14 C22 4 42 4 42 14' fill='none' stroke='#c9c4bb' stroke-width='5'/>"
               "<rect x='10' y='12' width='44' height='48' rx='12' " +
                   b + "/><rect x='18' y='38' width='28' height='14' rx='4' " + c + "/>");
    i.escrever("castle-turret",
               "<polygon points='10,4 20,4 20,12 27,12 27,4 37,4 37,12 44,12 44,4 54,4 54,24 48,30 "
               "48,60 16,60 16,30 10,24' " +
                   b +
                   "/><path d='M26 60 L26 46 C26 38 38 38 38 46 L38 60 Z' fill='#57504a'/>"
                   "<rect x='29' y='22' width='6' height='10' rx='2' fill='#57504a'/>");
}

// Owns the test icons and keeps plain pointers into the scene. The pointers are null until build()
// has run, and the tree owns what they point to.
class WidgetGallery : public ui_test::UiTest {
  protected:
    static constexpr float LARGURA = 1380;
    static constexpr float ALTURA = 1372;

    void SetUp() override {
        UiTest::SetUp();
        // The setting is reached through a global accessor and outlives this test, so the old
        // value is kept here and put back in TearDown. Without that, later tests in the same
        // process would run with it off.
        leve_antes_ = ui::Luz::get().leve;
        ui::Luz::get().leve = false;
        gui().set_viewport_size({LARGURA, ALTURA});
        desenhar_icones(icones_);
    }
    void TearDown() override { ui::Luz::get().leve = leve_antes_; }

    // Hands the widget over to pai and places it there. The pointer returned does not own it; r is
    // relative to the parent, as the nested password text and eye button show.
    template <class T>
    T* em(Control* pai, Rect2 r, std::unique_ptr<T> c) {
        T* f = pai->add(std::move(c));
        f->set_rect(r);
        return f;
    }
    void secao(const std::string& t, float y) {
        em(root_, {{28, y}, {900, 40}},
           UIKit::titulo(t, 30, UIKit::cor("ouro_brilho"), HorizontalAlignment::Left, 6));
    }
    void legenda(const std::string& t, Rect2 r) {
        em(root_, r, UIKit::lbl(t, 18, UIKit::cor("ferro"), HorizontalAlignment::Center, 4));
    }
    // A region that stands for a screen, with a thin frame drawn over what it holds.
    Control* tela(Rect2 r, const std::string& nome) {
        auto* t = em(root_, r, std::make_unique<Control>(nome));
        t->set_clip_contents(true);
        // The caption goes under root_ and not under t: it starts 4 pixels below the region's end,
        // where t's clipping would cut it away.
        legenda(nome, {{r.position.x, r.end().y + 4}, {r.size.x, 24}});
        return t;
    }
    // Call this after the region has its content, because the frame has to be the last child to
    // lie on top. Its fill is fully transparent, so only the 2-pixel border covers anything, and
    // it ignores the mouse.
    void moldura(Control* t) {
        auto* m = t->make_child<engine::Panel>("Moldura");
        m->set_anchors_preset(engine::LayoutPreset::FullRect);
        m->set_mouse_filter(engine::MouseFilter::Ignore);
        m->set_style_box(UIKit::box(Color(0, 0, 0, 0), 4, UIKit::cor("ouro_escuro"), 2));
    }

    void build() {
        root_ = add<Control>("Galeria");
        root_->set_rect({{0, 0}, {LARGURA, ALTURA}});
        root_->set_mouse_filter(engine::MouseFilter::Ignore);

        secao("\u00cdcones", 16);
        for (size_t i = 0; i < KINDS.size(); ++i) {
            // Columns are 88 wide, so captions of the same width touch without overlapping. The
            // fifteenth starts at 32 + 14 * 88 = 1264 and its glyph ends at 1340, inside the 1380
            // of the picture.
            float x = 32 + i * 88.0f;
            glifos[i] =
                em(root_, {{x + 4, 66}, {72, 72}}, std::make_unique<ui::IconGlyph>(KINDS[i]));
            std::string k = KINDS[i];
            // The full "svg:" name is too long for an 88-pixel caption, so a short one stands in
            // for it.
            legenda(k.starts_with("svg:") ? "svg:castle" : k, {{x - 4, 142}, {88, 22}});
        }

        secao("Controles", 186);
        float y = 240;
        // Takes y by reference, so the pills have to be placed before y moves on to the button
        // row. The kind, plus sign and value are set before the pill enters the tree.
        auto pilula = [&](const char* kind, bool plus, engine::Variant v, float x) {
            auto p = std::make_unique<ui::CurrencyPill>(std::string("Pill_") + kind);
            p->kind = kind;
            p->show_plus = plus;
            p->set_value(v);
            p->set_custom_minimum_size({plus ? 230.0f : 170.0f, 0});
            auto* pp = em(root_, {{x, y}, {plus ? 230.0f : 170.0f, 58}}, std::move(p));
            return pp;
        };
        // The three values are an integer, a fraction and a ready-made text, so each form a
        // Variant brings here is drawn once. With 230-pixel pills and gaps of 20, the starts are
        // 32, 282 and 532.
        pilula("coin", true, 1250, 32);
        pilula("gem", true, 37.9, 282);
        pilula("coin", false, "12 mil", 532);

        // The first field shows dots with the eye closed, the second the plain text with the eye
        // revealing. Text and eye are set separately here; neither drives the other.
        for (int i = 0; i < 2; ++i) {
            float x = 740 + i * 300.0f;
            auto campo = std::make_unique<engine::Panel>("Campo");
            campo->set_style_box(UIKit::box(UIKit::cor("pedra_escura"), 8, UIKit::cor("ferro"), 2));
            auto* c = em(root_, {{x, y}, {280, 58}}, std::move(campo));
            em(c, {{16, 0}, {180, 58}},
               UIKit::lbl(i == 0 ? "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022" : "dragao123",
                          26, UIKit::TEXTO, HorizontalAlignment::Left, 4));
            auto* eye = em(c, {{208, 5}, {64, 48}}, std::make_unique<ui::EyeButton>("Olho"));
            eye->set_revealing(i == 1);
            legenda(i == 0 ? "senha oculta" : "senha visivel", {{x, y + 62}, {280, 22}});
        }

        y = 340;
        struct Grande {
            const char* texto;
            const char* variant;
            const char* size;
            const char* glifo;  // empty: no icon
            float w;
        };
        const Grande grandes[] = {
            {"Jogar", "ouro", "LG", "swords", 250},
            {"Loja", "ouro", "LG", "chest", 230},
            {"Ranking", "madeira", "MD", "trophy", 220},
            {"Mochila", "pedra", "MD", "bag", 220},
            {"Sair", "ouro", "SM", "", 140},
        };
        float x = 32;
        for (const Grande& g : grandes) {
            auto b = std::make_unique<ui::BigButton>(g.texto, g.texto);
            b->variant = g.variant;
            b->size_name = g.size;
            // The height comes from the kit's size table, so the row follows a change there. at()
            // throws on a size name the table lacks.
            float h = UIKit::BTN_SIZES.at(g.size).min_h;
            // Looks at the first character, so a button without an icon needs an empty string; a
            // null pointer would be read through.
            if (*g.glifo) {
                // Everything scales with the height. At h = 100 the icon is 50 wide and spans 16
                // to 66, and the margin of 72 leaves 6 pixels after it.
                b->margem_icone = h * 0.72f;
                auto* ic = b->make_child<ui::IconGlyph>(g.glifo);
                // Clears the custom minimum, leaving the rectangle set below to decide the icon's
                // size.
                ic->set_custom_minimum_size({});
                float lado = h * 0.5f;
                // Centred in the face of the button, which is the height without the shadow strip,
                // and then raised by 2 pixels.
                ic->set_rect(
                    {{h * 0.16f, (h - ui::ButtonStyle::SHADOW - lado) / 2 - 2}, {lado, lado}});
            }
            em(root_, {{x, y}, {g.w, h}}, std::move(b));
            x += g.w + 24;
        }
        // Lands at x = 1212, after the five widths and their gaps of 24, and ends at 1290.
        auto redondo = std::make_unique<ui::BigButton>("Mais", "+");
        redondo->variant = "esmeralda";
        redondo->size_name = "MD";
        redondo->round_shape = true;
        em(root_, {{x, y}, {78, 84}}, std::move(redondo));

        secao("Aviso e carregamento", 470);
        // Two columns of 660 start at 28 and 720, so the right one ends exactly at 1380. The lower
        // row ends at 1320 and its captions at 1348, which still fits the height of 1372. Larger
        // regions need larger LARGURA and ALTURA.
        const float tw = 660, th = 380;
        Control* fundo_toast = tela({{28, 520}, {tw, th}}, "Toast");
        // Gives the toast a floor to stand on. It is added before the toast, so the toast is drawn
        // over it.
        auto* chao = fundo_toast->make_child<engine::ColorRect>("Chao", UIKit::cor("pedra"));
        chao->set_anchors_preset(engine::LayoutPreset::FullRect);
        toast = fundo_toast->add(std::make_unique<ui::Toast>());
        moldura(fundo_toast);

        carregando = tela({{tw + 60, 520}, {tw, th}}, "Carregando")
                         ->add(std::make_unique<ui::TelaCarregando>());
        curto =
            tela({{28, 940}, {tw, th}}, "Forma curta")->add(std::make_unique<ui::TelaCarregando>());
        com_erro =
            tela({{tw + 60, 940}, {tw, th}}, "Erro")->add(std::make_unique<ui::TelaCarregando>());
        // Framed only now that each region holds its overlay. The cast holds because each overlay
        // was added straight to the Control that tela() returned.
        for (auto* t : {carregando, curto, com_erro}) moldura(static_cast<Control*>(t->parent()));
    }

    autoload_teste::PastaUsuario pasta_{"galeria2"};
    kit_test::IconesDeTeste icones_;
    bool leve_antes_ = false;
    Control* root_ = nullptr;
    // Filled by build() in the order of KINDS, so one index serves both.
    std::array<ui::IconGlyph*, KINDS.size()> glifos{};
    ui::Toast* toast = nullptr;
    ui::TelaCarregando* carregando = nullptr;
    ui::TelaCarregando* curto = nullptr;
    ui::TelaCarregando* com_erro = nullptr;
};

}  // namespace

TEST_F(WidgetGallery, GlyphsPillsButtonsToastAndOverlay) {
    build();
    toast->show_message("Ouro insuficiente para comprar");
    carregando->mostrar("Entrando em Vila Serena...");
    // Chosen so that the bar check below comes out at a whole number of pixels: 0.6 * 420 = 252.
    carregando->progresso(0.6);
    curto->mostrar("", {}, engine::Dictionary{{"curto", true}});
    com_erro->mostrar();
    // The two empty callbacks are there to be passed along; nothing in this test presses a button.
    com_erro->erro(
        "Nao foi possivel carregar o mapa Vila Serena.", [] {}, [] {});
    h.step(0.4);  // the toast is fully in, the dots at their second form

    auto r = engine::Renderer::create_software(static_cast<int>(LARGURA), static_cast<int>(ALTURA));
    // Stops the test here if no renderer could be made, since the lines below use the pointer.
    ASSERT_NE(r, nullptr);
    // The glyph check later treats this colour as "nothing drawn", so both places must name the
    // same one.
    r->clear(UIKit::cor("fundo"));
    tree().draw(*r);
    engine::Image img = r->read_pixels();
    std::filesystem::path dir = support::shots_dir();
    // The folder may not exist yet on a first run, and save_png needs somewhere to write.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png((dir / "uikit_widgets2.png").string()));

    // Every glyph drew something in its square.
    for (size_t i = 0; i < KINDS.size(); ++i) {
        Rect2 q = glifos[i]->global_rect();
        int n = 0;
        for (int yy = int(q.position.y); yy < int(q.end().y); ++yy)
            for (int xx = int(q.position.x); xx < int(q.end().x); ++xx)
                n += ui_test::pixel_near(img, xx, yy, rgb_of(UIKit::cor("fundo")), 3) ? 0 : 1;
        // A sixth of the 72 by 72 square is 864 of 5184 pixels. That is low enough for thin shapes
        // and high enough to catch a glyph that came out blank or as a few specks.
        EXPECT_GT(n, 72 * 72 / 6) << KINDS[i];
    }
    // The coin's face in its colour.
    Rect2 moeda = glifos[0]->global_rect();
    // 36 is half the glyph's side, so this is its centre. The tolerance of 6 leaves room for
    // slight shading.
    EXPECT_TRUE(ui_test::pixel_near(img, int(moeda.position.x + 36), int(moeda.position.y + 36),
                                    rgb_of(ui::rgb(0xffc42a)), 6));
    // The loading bar at 60 %: 252 of its 420 pixels in gold.
    auto& barra = *carregando->get_node_as<Control>("Meio/Centro/Progresso");
    Rect2 b = barra.global_rect();
    int ouro = 0;
    // Scans a single row, 4 pixels below the bar's top. The count must match exactly, so a fill
    // one pixel too long or too short fails.
    for (int xx = int(b.position.x); xx < int(b.end().x); ++xx)
        ouro +=
            ui_test::pixel_near(img, xx, int(b.position.y) + 4, rgb_of(UIKit::cor("ouro"))) ? 1 : 0;
    EXPECT_EQ(ouro, 252);
    // The short form is black all over.
    Rect2 c = static_cast<Control*>(curto->parent())->global_rect();
    // One sample at the middle of the region, (358, 1130), well away from the gold frame drawn
    // round its border.
    EXPECT_TRUE(ui_test::pixel_near(img, int(c.position.x + c.size.x / 2),
                                    int(c.position.y + c.size.y / 2), {0, 0, 0}));
}
