/*
 * Lays out a sample sheet of the UI widgets in fixed states, for tests to draw and probe. `montar`
 * walks the cell table, places each cell in rows from left to right and calls the cell's own
 * builder with an empty area to fill. Builders add their controls through `put`, which also files
 * them by name, so that `get` finds them once `montar` has run. The node tree owns the controls;
 * the gallery holds plain pointers and must not be asked for them after the tree is gone.
 */
#pragma once

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/image_generators.hpp"
#include "engine/render/texture.hpp"
#include "engine/scene/node.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "ui/banner_title.hpp"
#include "ui/bg_pattern.hpp"
#include "ui/button_style.hpp"
#include "ui/components/big_button.hpp"
#include "ui/components/currency_pill.hpp"
#include "ui/components/eye_button.hpp"
#include "ui/components/icon_glyph.hpp"
#include "ui/components/toast.hpp"
#include "ui/med_bar.hpp"
#include "ui/med_panel.hpp"
#include "ui/med_slot.hpp"
#include "ui/med_window.hpp"
#include "ui/pergaminho.hpp"
#include "ui/round_skill_button.hpp"
#include "ui/star_row.hpp"
#include "ui/tela_carregando.hpp"
#include "ui/ui_kit.hpp"

namespace support {

// Every widget of the UI kit in every state, over the stone-wall background,
// for screenshots, pixel probes and the drawing benchmark. The gallery is a
// table of cells placed in rows 1280 px wide: a new widget is a new line in
// `celulas`. The toast and the loading overlay's forms each fill a framed
// box standing for a screen.
class UikitGallery {
  public:
    // Width that the rows are wrapped to, margins included: cells may reach x = 1260.
    static constexpr float LARGURA = 1280;
    static constexpr float MARGEM = 20;
    static constexpr float VAO = 24;
    // Height of the strip above each cell. It is kept even when the captions are off, so every
    // widget stands at the same place in both modes and the two can be compared.
    static constexpr float LEGENDA = 26;

    // Every glyph kind: the drawn shapes, then the vector images.
    static constexpr std::array<const char*, 15> GLIFOS = {
        "coin", "gem",   "trophy", "crown",  "level",
        "clan", "flask", "swords", "person", "gear",
        "exit", "chest", "bolt",   "bag",    "svg:castle-turret"};

    // What a cell builds, and the controls it wants found again by name.
    struct Celula {
        // The caption, and nothing else: controls are looked up by the names given to `put`, so
        // this text can change freely.
        std::string titulo;
        // Size of the area without its caption strip; the row layout trusts it, so a builder must
        // keep its controls within it.
        engine::Vector2 tamanho;
        // Places controls in coordinates local to `area`. The gallery comes as a parameter because
        // the builders capture nothing.
        std::function<void(UikitGallery&, engine::Control& area)> montar;
    };

    // `rotulos` off leaves out the captions and the free texts (titles, the
    // parchment's text) to see what they cost; the widgets' own numbers stay.
    explicit UikitGallery(bool rotulos = true) : rotulos_(rotulos) {}

    // Builds under `root` (which fills the viewport); returns the height used.
    float montar(engine::Node& root) {
        // Added first, so that it is drawn behind the cells.
        root.add(std::make_unique<ui::BgPattern>());
        // `x` and `y` are the top left corner of the next cell, caption included; `linha` is the
        // height of the tallest cell so far in the row.
        float x = MARGEM, y = MARGEM, linha = 0;
        for (const Celula& c : celulas()) {
            // A cell may end exactly at the right margin: the toast cell starts at 684, is 576
            // wide and ends at 1260, so it stays in its row. The second condition keeps a cell
            // wider than the whole row from wrapping out of a row that is still empty.
            if (x + c.tamanho.x > LARGURA - MARGEM && x > MARGEM) {
                x = MARGEM;
                // The first row starts at 20 and its cells are 300 high plus 26 for the caption,
                // so the second starts at 20 + 326 + 24 = 370.
                y += linha + VAO;
                linha = 0;
            }
            if (rotulos_) {
                auto cap = ui::UIKit::lbl(c.titulo, 18, ui::UIKit::cor("ouro_brilho"),
                                          engine::HorizontalAlignment::Left, 5);
                // Four less than the strip, which leaves a small gap between the caption and the
                // cell.
                cap->set_rect({{x, y}, {c.tamanho.x, LEGENDA - 4}});
                root.add(std::move(cap));
            }
            auto area = std::make_unique<engine::Control>("Celula");
            area->set_mouse_filter(engine::MouseFilter::Ignore);
            // The size must be set before the builder runs, because `tela` reads it to fill the
            // area.
            area->set_rect({{x, y + LEGENDA}, c.tamanho});
            c.montar(*this, *root.add(std::move(area)));
            x += c.tamanho.x + VAO;
            linha = std::max(linha, c.tamanho.y + LEGENDA);
        }
        // The last row is not yet in `y`, so its height is added here. With the present table the
        // last row starts at 1482 and is 386 high, which gives 1888.
        altura_ = y + linha + MARGEM;
        return altura_;
    }

    // A control a cell registered, by its name in the gallery.
    template <class T>
    T* get(const std::string& nome) const {
        // Null both for an unknown name and for a control of another type, so a test should check
        // the pointer before using it.
        auto it = nomes_.find(nome);
        return it == nomes_.end() ? nullptr : dynamic_cast<T*>(it->second);
    }
    float altura() const { return altura_; }

    // A round red potion picture to stand for an item or skill icon.
    static std::shared_ptr<engine::Texture> icone() {
        // Built on the first call and shared by every slot and button that shows it. The colour
        // stops are opaque up to 0.9 and clear from 0.93, which gives a disc with a narrow soft
        // edge.
        static auto t = engine::Texture::from_image(
            engine::make_radial_gradient(64, 64,
                                         {{0.0f, engine::Color(1.0f, 0.75f, 0.6f, 1)},
                                          {0.45f, engine::Color(0.85f, 0.12f, 0.1f, 1)},
                                          {0.9f, engine::Color(0.35f, 0.02f, 0.02f, 1)},
                                          {0.93f, engine::Color(0, 0, 0, 0)},
                                          {1.0f, engine::Color(0, 0, 0, 0)}},
                                         {28, 34}, 30));
        return t;
    }

  private:
    // Hands the control to `area` and files it under `nome`; `r` is relative to `area`. Names
    // share one table for the whole gallery, so a repeated name would replace the earlier entry
    // and leave that control unreachable through `get`.
    template <class T>
    T* put(engine::Control& area, const std::string& nome, engine::Rect2 r, std::unique_ptr<T> c) {
        c->set_rect(r);
        // The pointer comes from `add`, since `c` is empty after the move.
        T* p = area.add(std::move(c));
        nomes_[nome] = p;
        return p;
    }
    // Gives an empty string when the texts are off, so the label is still created and only its
    // characters are missing.
    std::string texto(const char* t) const { return rotulos_ ? t : ""; }

    // A clipped box standing for a screen, with a thin gold frame drawn over
    // what it holds (added last by `moldura`).
    engine::Control* tela(engine::Control& area, const std::string& nome) {
        auto t = std::make_unique<engine::Control>(nome);
        // Keeps whatever the overlay or toast draws outside its box from spilling over the
        // neighbouring cells.
        t->set_clip_contents(true);
        t->set_mouse_filter(engine::MouseFilter::Ignore);
        return put(area, nome, engine::Rect2{{0, 0}, area.size()}, std::move(t));
    }
    static void moldura(engine::Control& t) {
        auto* m = t.make_child<engine::Panel>("Moldura");
        m->set_anchors_preset(engine::LayoutPreset::FullRect);
        m->set_mouse_filter(engine::MouseFilter::Ignore);
        // The fill is fully transparent, so only the border covers the content. Callers add the
        // frame after everything else in the box; a child added later would be drawn over it.
        m->set_style_box(
            ui::UIKit::box(engine::Color(0, 0, 0, 0), 4, ui::UIKit::cor("ouro_escuro"), 2));
    }
    // Files two controls: the box under `nome` and the loading overlay under `nome` + "/tela", so
    // "erro" is the box and "erro/tela" the overlay in it. The caller fills the overlay and then
    // frames the box.
    ui::TelaCarregando* sobreposicao(engine::Control& area, const std::string& nome) {
        engine::Control* t = tela(area, nome);
        auto* c = t->add(std::make_unique<ui::TelaCarregando>());
        nomes_[nome + "/tela"] = c;
        return c;
    }

    // The order of the entries is the order on the sheet, so inserting one moves the cells after
    // it and can change where rows break. The names given to `put` do not depend on position.
    std::vector<Celula> celulas() {
        using engine::Rect2;
        using engine::Vector2;
        return {
            {"Painéis",
             {520, 300},
             [](UikitGallery& g, engine::Control& a) {
                 // The panel ends at 280 and the parchment starts at 292, a gap of 12; 292 + 228
                 // fills the cell's 520. The widgets stacked inside the panel get no names and are
                 // reached only through it.
                 auto* p = g.put(a, "painel", Rect2{{0, 0}, {280, 300}},
                                 std::make_unique<ui::MedPanel>());
                 auto col = std::make_unique<engine::VBoxContainer>();
                 col->set_separation(10);
                 auto* c = p->add(std::move(col));
                 c->add(ui::UIKit::titulo(g.texto("Pedra"), 26, ui::UIKit::cor("ouro_brilho")));
                 auto* s = c->add(std::make_unique<ui::MedSlot>());
                 s->set_size_flags_horizontal(engine::SIZE_SHRINK_CENTER);
                 s->set_icon(icone());
                 auto* b = c->add(std::make_unique<ui::MedBar>());
                 b->set_custom_minimum_size({0, 30});
                 b->set_value(70, 100);
                 auto* e = c->add(std::make_unique<ui::StarRow>());
                 e->set_count(2);
                 auto* q = g.put(a, "pergaminho", Rect2{{292, 0}, {228, 300}},
                                 std::make_unique<ui::Pergaminho>());
                 q->add(ui::Pergaminho::texto(
                     g.texto("Aventureiro, leve esta carta ao guarda do portão norte antes "
                             "do anoitecer. Recompensa: 40 moedas.")));
             }},
            {"Janela",
             {400, 300},
             [](UikitGallery& g, engine::Control& a) {
                 auto* w = g.put(a, "janela", Rect2{{0, 0}, {400, 300}},
                                 std::make_unique<ui::MedWindow>());
                 w->set_titulo(g.texto("Mochila"));
                 auto linha = std::make_unique<engine::HBoxContainer>();
                 linha->set_separation(8);
                 auto* l = w->content()->add(std::move(linha));
                 // Covers three contents in one window: a counted item, a single item and two
                 // empty slots.
                 for (int i = 0; i < 4; ++i) {
                     auto* s = l->add(std::make_unique<ui::MedSlot>());
                     if (i < 2) s->set_icon(icone());
                     if (i == 0) s->set_count(3);
                 }
                 auto* b = w->content()->add(std::make_unique<ui::MedBar>());
                 b->set_kind(ui::MedBar::Kind::XP);
                 // 340 of 1000 fills the bar to 34 %.
                 b->set_value(340, 1000);
             }},
            {"Faixa e estrelas",
             {268, 300},
             [](UikitGallery& g, engine::Control& a) {
                 auto* f = g.put(a, "faixa", Rect2{{0, 0}, {268, 90}},
                                 std::make_unique<ui::BannerTitle>());
                 f->set_title(g.texto("Vitória"));
                 // One row for each possible count, from "estrelas_0" to "estrelas_3". The tops
                 // are 104, 152, 200 and 248, so the last row ends at 288, inside the cell's 300.
                 for (int n = 0; n <= 3; ++n) {
                     auto* e = g.put(a, "estrelas_" + std::to_string(n),
                                     Rect2{{0, 104.0f + 48 * n}, {130, 40}},
                                     std::make_unique<ui::StarRow>());
                     e->set_count(n);
                 }
             }},
            {"Espaços: vazio, item, pilha, recarga, soltar aqui",
             {468, 80},
             [](UikitGallery& g, engine::Control& a) {
                 const char* nomes[] = {"slot_vazio", "slot_item", "slot_pilha", "slot_recarga",
                                        "slot_soltar"};
                 // The index picks the state as well as the place, so `nomes` must keep this
                 // order. Steps of 97 put the last slot at 388, and it ends at 468, the cell's
                 // width.
                 for (int i = 0; i < 5; ++i) {
                     auto* s = g.put(a, nomes[i], Rect2{{i * 97.0f, 0}, {80, 80}},
                                     std::make_unique<ui::MedSlot>());
                     if (i > 0) s->set_icon(icone());
                     if (i == 2) s->set_count(12);
                     if (i == 3) {
                         // A cooldown of 10 moved on by 6 leaves 4, so the slot shows 40 %
                         // remaining without the test having to wait.
                         s->start_cooldown(10);
                         s->advance(6);
                     }
                     s->drop_hint = i == 4;
                 }
             }},
            {"Habilidades: pronta, recarga 40 % e 100 %, apertada, poção",
             {580, 100},
             [](UikitGallery& g, engine::Control& a) {
                 const char* nomes[] = {"skill_pronta", "skill_40", "skill_100", "skill_baixo",
                                        "skill_pocao"};
                 const char* glifos[] = {"C", "F", "G", "R", ""};
                 const char* teclas[] = {"1", "2", "3", "4", "Q"};
                 // As with the slots, the three arrays and the conditions below go by the same
                 // index; a new state needs an entry in each array and a wider cell.
                 for (int i = 0; i < 5; ++i) {
                     auto* b = g.put(a, nomes[i], Rect2{{i * 118.0f, 0}, {100, 100}},
                                     std::make_unique<ui::RoundSkillButton>());
                     b->set_glyph(glifos[i]);
                     b->set_hint(teclas[i]);
                     // Costs run 10, 20, 30 and 40; the potion, last, has no mana cost and shows a
                     // count instead.
                     if (i < 4) b->set_custo_mana(10 * (i + 1));
                     if (i == 1) {
                         // Again 4 of 10 remaining, the 40 % of the name.
                         b->start_cooldown(10);
                         b->advance(6);
                     }
                     // Not advanced, so the whole cooldown is still to run.
                     if (i == 2) b->start_cooldown(8);
                     // Holds the pressed look without any pointer event.
                     if (i == 3) b->set_forced_down(true);
                     if (i == 4) {
                         b->set_icon(icone());
                         b->set_count(3);
                     }
                 }
             }},
            {"Barras: vida, mana, experiência a 0, 50 e 100 %",
             {768, 106},
             [](UikitGallery& g, engine::Control& a) {
                 const ui::MedBar::Kind tipos[] = {ui::MedBar::Kind::HP, ui::MedBar::Kind::MANA,
                                                   ui::MedBar::Kind::XP};
                 const char* nomes[] = {"hp", "mana", "xp"};
                 for (int k = 0; k < 3; ++k)
                     for (int v = 0; v < 3; ++v) {
                         // The names join kind and percentage, from "barra_hp_0" to
                         // "barra_xp_100". Columns are the fill levels and rows the kinds.
                         auto* b = g.put(
                             a, std::string("barra_") + nomes[k] + "_" + std::to_string(50 * v),
                             Rect2{{v * 264.0f, k * 38.0f}, {240, 30}},
                             std::make_unique<ui::MedBar>());
                         b->set_kind(tipos[k]);
                         // The maximum differs by kind (100, 200, 300) while the fraction follows
                         // the column: mana in the middle column is 100 of 200, so 50 %. The
                         // numbers on the bars therefore differ although their fill is the same.
                         b->set_value(50.0 * v * (k + 1), 100.0 * (k + 1));
                     }
             }},
            {"Ícones",
             {1200, 90},
             [](UikitGallery& g, engine::Control& a) {
                 for (size_t i = 0; i < GLIFOS.size(); ++i) {
                     std::string k = GLIFOS[i];
                     // Fifteen glyphs in steps of 80 fill exactly 1200, the cell's width, so
                     // another glyph needs a wider cell or a second line. Each 64 px picture is
                     // centred in its step by the 8 px offset.
                     float x = i * 80.0f;
                     g.put(a, "glifo_" + k, Rect2{{x + 8, 0}, {64, 64}},
                           std::make_unique<ui::IconGlyph>(k));
                     // The glyph names are captions too and go with the others.
                     if (!g.rotulos_) continue;
                     // The full name would not fit in 80 px, so only the label is shortened; the
                     // control is still filed as "glifo_svg:castle-turret".
                     auto l = ui::UIKit::lbl(k.starts_with("svg:") ? "svg:castle" : k, 16,
                                             ui::UIKit::cor("ferro"),
                                             engine::HorizontalAlignment::Center, 4);
                     l->set_rect({{x, 66}, {80, 22}});
                     a.add(std::move(l));
                 }
             }},
            {"Moedas e gemas: com e sem \"+\"",
             {670, 72},
             [](UikitGallery& g, engine::Control& a) {
                 struct Pilula {
                     const char* nome;
                     const char* kind;
                     bool mais;
                     engine::Variant valor;
                     float x, w;
                 };
                 // The values cover the three kinds of content the pill is given here: a whole
                 // number, a fraction and ready-made text.
                 const Pilula pilulas[] = {{"pilula_moedas", "coin", true, 1250, 0, 230},
                                           {"pilula_gemas", "gem", true, 37.9, 250, 230},
                                           {"pilula_sem_mais", "coin", false, "12 mil", 500, 170}};
                 for (const Pilula& p : pilulas) {
                     auto c = std::make_unique<ui::CurrencyPill>(p.nome);
                     c->kind = p.kind;
                     c->show_plus = p.mais;
                     c->set_value(p.valor);
                     c->set_custom_minimum_size({p.w, 0});
                     // Without "+" the pill is lower: centred on the others.
                     float y = p.mais ? 0 : 7;
                     g.put(a, p.nome, Rect2{{p.x, y}, {p.w, 58}}, std::move(c));
                 }
             }},
            {"Senha: oculta e visível",
             {546, 72},
             [](UikitGallery& g, engine::Control& a) {
                 // Both fields are plain panels with a label, not real inputs: the hidden one
                 // simply shows eight bullets. First hidden, then visible.
                 for (int i = 0; i < 2; ++i) {
                     auto campo = std::make_unique<engine::Panel>("Campo");
                     campo->set_style_box(ui::UIKit::box(ui::UIKit::cor("pedra_escura"), 8,
                                                         ui::UIKit::cor("ferro"), 2));
                     auto* c = g.put(a, i == 0 ? "campo_oculto" : "campo_visivel",
                                     Rect2{{i * 286.0f, 7}, {260, 58}}, std::move(campo));
                     auto t = ui::UIKit::lbl(
                         g.texto(i == 0 ? "\u2022\u2022\u2022\u2022\u2022\u2022\u2022\u2022"
                                        : "dragao123"),
                         26, ui::UIKit::TEXTO, engine::HorizontalAlignment::Left, 4);
                     t->set_rect({{16, 0}, {170, 58}});
                     c->add(std::move(t));
                     // The eye is a child of the field, so its rectangle is relative to the field
                     // and ends at 252 of 260. Its name is still looked up directly, without the
                     // field's.
                     auto* eye =
                         g.put(*c, i == 0 ? "olho_oculto" : "olho_visivel",
                               Rect2{{188, 5}, {64, 48}}, std::make_unique<ui::EyeButton>("Olho"));
                     eye->set_revealing(i == 1);
                 }
             }},
            {"Botões grandes: cores pela variante ou pelo texto; grande, médio, pequeno, redondo",
             {1158, 84},
             [](UikitGallery& g, engine::Control& a) {
                 // One line per button. `size` must be a key of `BTN_SIZES`, as the height is
                 // taken from there; `w` is free, but the widths, five gaps of 20 and the round
                 // button's 78 add up to the cell's 1158.
                 struct Grande {
                     const char* texto;
                     const char* variant;
                     const char* size;
                     const char* glifo;  // empty: no icon
                     float w;
                 };
                 const Grande grandes[] = {
                     {"Jogar", "ouro", "LG", "swords", 230},
                     {"Loja", "ouro", "LG", "chest", 200},
                     {"Ranking", "madeira", "MD", "trophy", 210},
                     {"Mochila", "pedra", "MD", "bag", 210},
                     {"Sair", "ouro", "SM", "", 130},
                 };
                 float x = 0;
                 for (const Grande& gr : grandes) {
                     // The label doubles as node name and as the end of the lookup name, as in
                     // "botao_Jogar". It does not pass through `texto`, so buttons keep their
                     // words when the texts are off.
                     auto b = std::make_unique<ui::BigButton>(gr.texto, gr.texto);
                     b->variant = gr.variant;
                     b->size_name = gr.size;
                     float h = ui::UIKit::BTN_SIZES.at(gr.size).min_h;
                     if (*gr.glifo) {
                         // The icon is scaled to the button: it starts at 0.16 and is 0.5 of the
                         // height wide, so at a height of 100 it spans 16 to 66 and the margin of
                         // 72 leaves 6 before the text.
                         b->margem_icone = h * 0.72f;
                         auto* ic = b->make_child<ui::IconGlyph>(gr.glifo);
                         // Clears the icon's minimum size, so that the rectangle below alone
                         // decides how large it is.
                         ic->set_custom_minimum_size({});
                         float lado = h * 0.5f;
                         // Centred on the face, which is the height without the shadow, and then
                         // raised by 2.
                         ic->set_rect({{h * 0.16f, (h - ui::ButtonStyle::SHADOW - lado) / 2 - 2},
                                       {lado, lado}});
                     }
                     g.put(a, std::string("botao_") + gr.texto, Rect2{{x, 0}, {gr.w, h}},
                           std::move(b));
                     x += gr.w + 20;
                 }
                 auto redondo = std::make_unique<ui::BigButton>("Mais", "+");
                 redondo->variant = "esmeralda";
                 redondo->size_name = "MD";
                 redondo->round_shape = true;
                 // The shadow is added to the height only, which leaves a square of 78 by 78 for
                 // the round face.
                 g.put(a, "botao_redondo", Rect2{{x, 0}, {78, 78 + ui::ButtonStyle::SHADOW}},
                       std::move(redondo));
             }},
            {"Carregando",
             {640, 360},
             [](UikitGallery& g, engine::Control& a) {
                 ui::TelaCarregando* t = g.sobreposicao(a, "carregando");
                 t->mostrar("Entrando em Vila Serena...");
                 t->progresso(0.6);
                 // `sobreposicao` returns the overlay, not the box, so the box is fetched by its
                 // name for the frame.
                 moldura(*g.get<engine::Control>("carregando"));
             }},
            {"Aviso",
             {576, 360},
             [](UikitGallery& g, engine::Control& a) {
                 engine::Control* t = g.tela(a, "aviso");
                 // The toast does not fill its box as the overlays do, so this floor stands for
                 // the screen behind it; it goes in first to lie underneath.
                 auto* chao = t->make_child<engine::ColorRect>("Chao", ui::UIKit::cor("pedra"));
                 chao->set_anchors_preset(engine::LayoutPreset::FullRect);
                 auto* toast = t->add(std::make_unique<ui::Toast>());
                 // Filed by hand, because `put` would give it a rectangle and the toast is left to
                 // place itself.
                 g.nomes_["aviso/toast"] = toast;
                 toast->show_message("Ouro insuficiente para comprar");
                 moldura(*t);
             }},
            {"Erro ao carregar",
             {640, 360},
             [](UikitGallery& g, engine::Control& a) {
                 ui::TelaCarregando* t = g.sobreposicao(a, "erro");
                 // The overlay is shown first and then switched to its error form, the order in
                 // which a failed load reaches it. The two actions are empty, so pressing the
                 // form's buttons has no effect in the gallery.
                 t->mostrar();
                 t->erro(
                     "Nao foi possivel carregar o mapa Vila Serena.", [] {}, [] {});
                 moldura(*g.get<engine::Control>("erro"));
             }},
            {"Forma curta",
             {576, 360},
             [](UikitGallery& g, engine::Control& a) {
                 ui::TelaCarregando* t = g.sobreposicao(a, "curto");
                 // The short form is chosen by the `curto` option and gets no text.
                 t->mostrar("", {}, engine::Dictionary{{"curto", true}});
                 moldura(*g.get<engine::Control>("curto"));
             }},
        };
    }

    bool rotulos_;
    // Zero until `montar` has run.
    float altura_ = 0;
    // Not owned: the pointers last as long as the tree under the root given to `montar`. A second
    // call replaces the entries with the new controls.
    std::map<std::string, engine::Control*> nomes_;
};

}  // namespace support
