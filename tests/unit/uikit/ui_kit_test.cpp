/*
 * Checks the kit that dresses plain engine buttons, labels and boxes: its palette, fonts, colour
 * rule, factories, button skins, sounds and hover motion. Styling a button picks a variant from
 * its text, builds a ButtonStyle for each state, and stores the sound type as metadata for the
 * handlers to use. The first tests call the kit without a scene; those built on UIKitStyling have
 * a tree, a pointer and a clock. Tests that need input place the button under the root and give it
 * a rectangle first, since the pointer positions are fixed numbers.
 */
#include "ui/ui_kit.hpp"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/utf8.hpp"
#include "engine/render/font.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "kit_fixture.hpp"
#include "ui/button_style.hpp"

using engine::Button;
using engine::Color;
using engine::Vector2;
using ui::ButtonStyle;
using ui::UIKit;

namespace {

// Computed channels carry rounding error, so exact equality would be too strict. The tolerance is
// still far below one 8-bit step (1/255, about 0.0039), so neighbouring palette colours stay
// distinct.
bool same(Color a, Color b) {
    return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f &&
           std::abs(a.b - b.b) < 1e-4f && std::abs(a.a - b.a) < 1e-4f;
}

// The reference relies on the button keeping its style box. Restyling swaps the boxes, so fetch
// the skin again afterwards.
ButtonStyle& skin(const Button& b, const char* state) {
    auto s = std::dynamic_pointer_cast<ButtonStyle>(b.style_box(state));
    EXPECT_NE(s, nullptr) << state;
    return *s;
}

}  // namespace

TEST(UIKitColour, PaletteAndConstantsHoldTheirValues) {
    EXPECT_EQ(UIKit::PALETA.size(), 21u);
    EXPECT_TRUE(same(UIKit::PALETA.at("ouro"), UIKit::GOLD));
    EXPECT_TRUE(same(UIKit::PALETA.at("texto"), UIKit::TEXTO));
    EXPECT_TRUE(same(UIKit::PALETA.at("contorno"), UIKit::CONTORNO));
    EXPECT_TRUE(same(UIKit::cor("mana"), Color(0x2e / 255.0f, 0x6f / 255.0f, 0xd1 / 255.0f, 1)));
    // An unknown name yields the text colour instead of failing.
    EXPECT_TRUE(same(UIKit::cor("nao_existe"), UIKit::TEXTO));
    // Lightening moves each channel towards 1 by the given share: 0.5 + 0.5 * 0.5 = 0.75, and 1
    // stays 1. Darkening scales by what is left: 0.5 * 0.75 = 0.375. Alpha stays at 0.3 in both.
    EXPECT_TRUE(same(UIKit::lightened(Color(0.5f, 0, 1, 0.3f), 0.5f), Color(0.75f, 0.5f, 1, 0.3f)));
    EXPECT_TRUE(same(UIKit::darkened(Color(0.5f, 0.2f, 1, 0.3f), 0.25f),
                     Color(0.375f, 0.15f, 0.75f, 0.3f)));
}

TEST(UIKitFonts, BothFontFilesLoad) {
    engine::GameData& gd = engine::GameData::instance();
    // GameData is one instance shared by the whole process, so the root is searched for only if
    // nothing has set it yet.
    if (gd.root().empty()) gd.find_root(std::filesystem::current_path() / "x");
    auto titulo = UIKit::fonte_titulo(40);
    ASSERT_NE(titulo, nullptr);
    // Asking twice for the same size must give the same font object, not a second load.
    EXPECT_EQ(titulo, UIKit::fonte_titulo(40));
    EXPECT_GT(titulo->string_width("Reino"), 0.0f);
    EXPECT_NE(engine::Font::load(UIKit::FONTE_UI, 28), nullptr);
}

TEST(UIKitHash, GoldenValuesIncludingOverflowAndNegativeShifts) {
    struct Caso {
        int64_t a, b;
        double want;
    };
    const Caso casos[] = {
        {0, 0, 0.0},
        {1, 0, 0.088472},
        {1, 2, 0.412375},
        {-3, 7, 0.786038},
        {INT64_MAX, INT64_MIN, 0.734218},
        {-123456789012, 987654321098, 0.380560},
        {6231, 5, 0.296498},
    };
    // The wanted values are written to six decimals, so their own rounding (up to 5e-7) fits
    // inside the tolerance. The rows with the 64-bit limits and negative inputs pin results that a
    // change of integer width or signedness could alter.
    for (const Caso& c : casos) EXPECT_NEAR(ButtonStyle::_hash(c.a, c.b), c.want, 1e-6) << c.a;
    for (int i = 0; i < 200; ++i) {
        double h = ButtonStyle::_hash(i * 7919, -i);
        EXPECT_GE(h, 0.0);
        EXPECT_LE(h, 1.0);
    }
}

TEST(UIKitVariant, TheColourRuleMatchesWholeTrimmedLowerCasedTexts) {
    struct Caso {
        const char* texto;
        const char* want;
    };
    // The second argument is the fallback. Case, outer blanks and accents do not matter for "NAO",
    // but trailing words count: "Jogar agora" matches, while "Jogarx" and "Proxima fase" keep the
    // fallback, as does an empty text.
    const Caso casos[] = {
        {"Fechar", "sangue"},
        {" NAO ", "sangue"},
        {"NÃO", "sangue"},
        {"x", "sangue"},
        {"Sair", "sangue"},
        {"Jogar", "esmeralda"},
        {"Criar conta", "esmeralda"},
        {"Entrar na cidade", "esmeralda"},
        {"Próxima", "esmeralda"},
        {"PRÓXIMA", "esmeralda"},
        {"Jogar agora", "esmeralda"},
        {"Jogarx", "pedra"},
        {"Voltar ao lobby", "pedra"},
        {"Proxima fase", "pedra"},
        {"Aceitar a missao", "pedra"},
        {"", "pedra"},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(UIKit::variante_por_texto(c.texto, "pedra"), c.want) << c.texto;
    // The multiplication sign sits among the accented capitals in Unicode, 0x20 below the division
    // sign. Lowering the whole range by a fixed offset would turn one into the other, so it must
    // come through unchanged.
    EXPECT_EQ(engine::utf8_lower("ÀÉÎÕÜ×Ç Ab"), "àéîõü×ç ab");
}

TEST(UIKitFactories, BoxLabelTitleSpacer) {
    auto b = UIKit::box(UIKit::GOLD, 12, UIKit::CONTORNO, 3, true);
    EXPECT_TRUE(same(b->bg_color(), UIKit::GOLD));
    EXPECT_EQ(b->corner_radius(engine::StyleBoxFlat::BOTTOM_LEFT), 12);
    EXPECT_EQ(b->border_width(engine::Side::Top), 3);
    EXPECT_TRUE(same(b->border_color(), UIKit::CONTORNO));
    EXPECT_EQ(b->shadow_size(), 6);
    EXPECT_EQ(b->shadow_offset(), Vector2(0, 4));
    EXPECT_TRUE(b->anti_aliased());
    auto plain = UIKit::box(UIKit::GOLD);
    EXPECT_EQ(plain->border_width(engine::Side::Left), 0);
    EXPECT_EQ(plain->shadow_size(), 0);
    // The margins are set on the box passed in and the same pointer comes back, so calls can be
    // nested. Left is the first number and bottom the last.
    EXPECT_EQ(UIKit::margins(plain, 1, 2, 3, 4), plain);
    EXPECT_EQ(plain->content_margin(engine::Side::Left), 1);
    EXPECT_EQ(plain->content_margin(engine::Side::Bottom), 4);

    auto l = UIKit::lbl("Ola", 20, UIKit::ERRO, engine::HorizontalAlignment::Left, 3);
    EXPECT_EQ(l->text(), "Ola");
    EXPECT_EQ(l->font_size(), 20);
    EXPECT_TRUE(same(l->font_color(), UIKit::ERRO));
    EXPECT_EQ(l->outline_size(), 3);
    EXPECT_EQ(l->horizontal_alignment(), engine::HorizontalAlignment::Left);
    EXPECT_EQ(l->vertical_alignment(), engine::VerticalAlignment::Center);
    auto t = UIKit::titulo("Reino");
    EXPECT_EQ(t->font_size(), 40);
    EXPECT_EQ(t->outline_size(), 8);
    EXPECT_EQ(t->horizontal_alignment(), engine::HorizontalAlignment::Center);

    // The spacer asks for height only, and ignoring the mouse keeps it from taking clicks meant
    // for what lies around it. The ratio matters only when several expanding controls share the
    // free room.
    auto s = UIKit::spacer(30, true, 2);
    EXPECT_EQ(s->custom_minimum_size(), Vector2(0, 30));
    EXPECT_EQ(s->mouse_filter(), engine::MouseFilter::Ignore);
    EXPECT_EQ(s->size_flags_vertical(), engine::SIZE_EXPAND_FILL);
    EXPECT_EQ(s->size_flags_stretch_ratio(), 2);
    EXPECT_EQ(UIKit::spacer()->size_flags_vertical(), engine::SIZE_FILL);
}

TEST(UIKitButtonStyle, MarginsFollowThePressAndTheKeyIsExact) {
    ButtonStyle up;
    up.setup(UIKit::GOLD, Color(0, 0, 0, 1), Color(1, 0, 0, 0.5f), 6, 4, 10, false);
    EXPECT_EQ(up.content_margin(engine::Side::Left), 20);
    EXPECT_EQ(up.content_margin(engine::Side::Right), 20);
    EXPECT_EQ(up.content_margin(engine::Side::Top), 6);
    // The border is 4 and the lip 10. Released, the top margin is 4 + 2 = 6 and the bottom 22;
    // pressed, with a vertical inset of 1, they become 9 and 11, which pushes the text down with
    // the face.
    EXPECT_EQ(up.content_margin(engine::Side::Bottom), 4 + 6 + 10 + 2);
    ButtonStyle down;
    down.setup(UIKit::GOLD, Color(0, 0, 0, 1), Color(1, 0, 0, 0.5f), 6, 4, 10, true, 8, 1);
    EXPECT_EQ(down.content_margin(engine::Side::Left), 12);
    EXPECT_EQ(down.content_margin(engine::Side::Top), 4 + 4 + 1);
    EXPECT_EQ(down.content_margin(engine::Side::Bottom), 4 + 6 + 4 - 4 + 1);

    up.configure("metal", true);
    // The exact string matters, since any change of format gives every style a new key. Colours
    // are written as RGBA bytes, so the alpha of 0.5 becomes 80, and the sizes carry one decimal.
    EXPECT_EQ(up.chave(), "btn|c9a14aff|000000ff|ff000080|6.0|4.0|10.0|0|metal|1|dcc2898c");
    ButtonStyle insets;
    // Insets of 30 and 9 move the text but not the drawn skin, so they must leave the key as it
    // was.
    insets.setup(UIKit::GOLD, Color(0, 0, 0, 1), Color(1, 0, 0, 0.5f), 6, 4, 10, false, 30, 9);
    insets.configure("metal", true);
    EXPECT_EQ(insets.chave(), up.chave());

    engine::DrawList list;
    // The list is not cleared between the calls, so the two sizes too small to draw must come
    // before the one that draws. Height 17 gives nothing and 18 is enough.
    up.draw_direct(list, engine::Rect2{{0, 0}, {11, 60}});
    EXPECT_TRUE(list.empty());
    up.draw_direct(list, engine::Rect2{{0, 0}, {60, 17}});
    EXPECT_TRUE(list.empty());
    up.draw_direct(list, engine::Rect2{{0, 0}, {60, 18}});
    EXPECT_FALSE(list.empty());
}

class UIKitStyling : public ui_test::UiTest {};

TEST_F(UIKitStyling, TextSizesOutlinesAndProportions) {
    struct Caso {
        const char* size;
        int font_px;
        int want_px, want_outline;
        float want_min_h, want_border, want_lip;
        bool want_rivets;
    };
    // A font_px of 0 keeps the size's own font. The outline is a fifth of the font size, rounded
    // down: 22 gives 4, 28 gives 5, 56 gives 11. "HUGE" is no known size: it gets 30 px text with
    // the same height, border and lip as "MD".
    const Caso casos[] = {
        {"SM", 0, 22, 4, 64, 3, 7, false},    {"XL", 0, 56, 11, 120, 5, 14, true},
        {"MD", 28, 28, 5, 84, 4, 10, false},  {"LG", 0, 40, 8, 100, 4, 12, true},
        {"HUGE", 0, 30, 6, 84, 4, 10, false},
    };
    for (const Caso& c : casos) {
        auto b = UIKit::make_button("ouro", c.size, "Loja");
        if (c.font_px) UIKit::style_button(*b, "ouro", c.size, c.font_px);
        EXPECT_EQ(b->font_size(), c.want_px) << c.size;
        EXPECT_EQ(b->outline_size(), c.want_outline) << c.size;
        EXPECT_EQ(b->custom_minimum_size().y, c.want_min_h) << c.size;
        ButtonStyle& n = skin(*b, "normal");
        EXPECT_EQ(n.border, c.want_border) << c.size;
        EXPECT_EQ(n.lip_size, c.want_lip) << c.size;
        EXPECT_EQ(n.radius, 6) << c.size;
        EXPECT_EQ(n.rebites, c.want_rivets) << c.size;
        EXPECT_EQ(n.textura, "metal") << c.size;
    }
    auto round = UIKit::make_button("ouro", "XL");
    // The round form drops the rivets that "XL" otherwise has, in the pressed skin as well.
    UIKit::style_button(*round, "ouro", "XL", 0, true);
    EXPECT_EQ(skin(*round, "normal").radius, 999);
    EXPECT_FALSE(skin(*round, "normal").rebites);
    EXPECT_FALSE(skin(*round, "pressed").rebites);

    auto tall = std::make_unique<Button>("", "Alto");
    // A minimum height already above the size's own (120 for "XL") is kept. With the last flag
    // off, the height is not touched at all.
    tall->set_custom_minimum_size({0, 140});
    UIKit::style_button(*tall, "ouro", "XL");
    EXPECT_EQ(tall->custom_minimum_size().y, 140);
    auto free_h = std::make_unique<Button>("", "Solto");
    UIKit::style_button(*free_h, "ouro", "XL", 0, false, false);
    EXPECT_EQ(free_h->custom_minimum_size().y, 0);
}

TEST_F(UIKitStyling, SkinsColoursAndTextPerState) {
    auto b = UIKit::make_button("madeira", "LG", "Loja");
    const auto& m = UIKit::BTN_COLORS.at("madeira");
    EXPECT_TRUE(same(skin(*b, "normal").face, m.face));
    EXPECT_FALSE(skin(*b, "normal").pressed);
    EXPECT_TRUE(same(skin(*b, "hover").face, UIKit::lightened(m.face, 0.12f)));
    EXPECT_TRUE(skin(*b, "pressed").pressed);
    // These states share one object, so changing the pressed skin also changes hover_pressed, and
    // likewise normal and focus.
    EXPECT_EQ(b->style_box("hover_pressed"), b->style_box("pressed"));
    EXPECT_EQ(b->style_box("focus"), b->style_box("normal"));
    // The disabled skin ignores the variant: it has its own colours and stone texture, and no
    // rivets even at "LG".
    ButtonStyle& off = skin(*b, "disabled");
    EXPECT_TRUE(same(off.face, UIKit::BTN_OFF.face));
    EXPECT_EQ(off.textura, "pedra");
    EXPECT_FALSE(off.rebites);
    EXPECT_TRUE(
        same(skin(*b, "normal").filete_cor, UIKit::lightened(m.face, 0.35f).with_alpha(0.55f)));

    EXPECT_TRUE(same(b->font_color("normal"), UIKit::TEXTO));
    EXPECT_TRUE(same(b->font_color("hover"), UIKit::TEXTO));
    EXPECT_TRUE(same(b->font_color("disabled"), ui::rgb(0x9a9388)));
    EXPECT_TRUE(same(b->outline_color(), m.edge));
    EXPECT_TRUE(same(b->shadow_color(), Color(0, 0, 0, 0.55f)));
    EXPECT_EQ(b->shadow_offset(), Vector2(0, 3));
    EXPECT_EQ(b->focus_mode(), engine::FocusMode::None);
    EXPECT_EQ(b->default_cursor_shape(), engine::CursorShape::PointingHand);
    EXPECT_EQ(b->get_meta("som_tipo").as_string(), "ui_click");

    struct Caso {
        const char* variant;
        const char* texto;
        bool white;
        const char* som;
    };
    // The text rule runs before colour and sound are chosen, so "Fechar" turns a gold button into
    // "sangue", with white text and the back sound, and "Jogar" turns a stone one into
    // "esmeralda". An unknown variant keeps the plain click, and its face falls back to gold
    // below.
    const Caso casos[] = {
        {"ouro", "Fechar", true, "ui_back"},       {"pedra", "Jogar", true, "ui_confirm"},
        {"sangue", "Loja", true, "ui_back"},       {"nenhuma", "Loja", false, "ui_click"},
        {"esmeralda", "Loja", true, "ui_confirm"},
    };
    for (const Caso& c : casos) {
        auto x = UIKit::make_button(c.variant, "MD", c.texto);
        EXPECT_EQ(same(x->font_color("pressed"), Color(1, 1, 1, 1)), c.white) << c.texto;
        EXPECT_EQ(x->get_meta("som_tipo").as_string(), c.som) << c.texto;
    }
    auto unknown = UIKit::make_button("nenhuma", "MD", "Loja");
    EXPECT_TRUE(same(skin(*unknown, "normal").face, UIKit::GOLD));

    auto kept = std::make_unique<Button>("", "Sair");
    // This mark must be set before styling. Without it "Sair" would become "sangue" and sound like
    // a way back; with it both the colour and the sound follow the variant asked for.
    kept->set_meta("sem_regra_cor", true);
    UIKit::style_button(*kept, "pedra");
    EXPECT_TRUE(same(skin(*kept, "normal").face, UIKit::BTN_COLORS.at("pedra").face));
    EXPECT_EQ(kept->get_meta("som_tipo").as_string(), "ui_click");
}

TEST_F(UIKitStyling, RestylingReplacesSkinsButConnectsOnce) {
    auto b = UIKit::make_button("ouro", "MD", "Loja");
    // The button has been styled once already, so these counts include the kit's handlers.
    // Connecting again on each restyle would play sounds and start animations twice.
    size_t entered = b->mouse_entered.connection_count();
    size_t exited = b->mouse_exited.connection_count();
    size_t down = b->button_down.connection_count();
    size_t input = b->gui_input.connection_count();
    auto first = b->style_box("normal");
    UIKit::style_button(*b, "pedra", "SM");
    // Changing the text alone does not restyle; the next style_button call reads it and moves the
    // sound to "ui_back".
    b->set_text("Fechar");
    UIKit::style_button(*b, "pedra", "SM");
    EXPECT_EQ(b->mouse_entered.connection_count(), entered);
    EXPECT_EQ(b->mouse_exited.connection_count(), exited);
    EXPECT_EQ(b->button_down.connection_count(), down);
    EXPECT_EQ(b->gui_input.connection_count(), input);
    EXPECT_NE(b->style_box("normal"), first);
    EXPECT_EQ(b->get_meta("som_tipo").as_string(), "ui_back");
    EXPECT_EQ(b->font_size(), 22);
    EXPECT_TRUE(b->has_meta("anim_hover"));
    EXPECT_TRUE(b->has_meta("som_ligado"));
}

TEST_F(UIKitStyling, SoundsOfTheKitsHandlers) {
    auto* audio = add<support::FakeAudio>();
    auto* ok = root()->add(UIKit::make_button("ouro", "MD", "Jogar"));
    ok->set_rect({{10, 10}, {140, 84}});
    auto* off = root()->add(UIKit::make_button("ouro", "MD", "Loja"));
    off->set_rect({{170, 10}, {140, 84}});
    off->set_disabled(true);

    // The enabled button gives a hover sound and one confirm sound for the whole press and
    // release. The disabled one is silent under the pointer and answers the press with the error
    // sound, so three names are expected.
    move({50, 40});
    press({50, 40});
    release({50, 40});
    move({200, 40});
    press({200, 40});
    release({200, 40});
    EXPECT_THAT(audio->names_on("UI"), testing::ElementsAre("ui_hover", "ui_confirm", "ui_error"));

    audio->played.clear();
    // This mark mutes the click but not the hover. The pointer last stood on the other button, so
    // moving back is a real entry and sounds again.
    ok->set_meta("sem_som", true);
    move({50, 40});
    click({50, 40});
    EXPECT_THAT(audio->names_on("UI"), testing::ElementsAre("ui_hover"));
}

TEST_F(UIKitStyling, ButtonsWithoutTheServiceStaySilent) {
    auto* b = root()->add(UIKit::make_button("ouro", "MD", "Loja"));
    b->set_rect({{10, 10}, {140, 84}});
    move({50, 40});
    click({50, 40});
    // With no audio node in the tree the lookup gives null, and the handlers must cope with that
    // on both hover and click.
    EXPECT_EQ(UIKit::_audio(*b), nullptr);
}

TEST_F(UIKitStyling, HoverWiggleAndSettle) {
    // The wiggle shrinks as buttons widen, so that the ends of a long one do not swing too far.
    // The values fit 28 / width held between 0.012 and 0.06: 800 gives 0.035, while 200 would give
    // 0.14 and is capped.
    EXPECT_FLOAT_EQ(UIKit::hover_amplitude(200), 0.06f);
    EXPECT_FLOAT_EQ(UIKit::hover_amplitude(800), 0.035f);
    EXPECT_FLOAT_EQ(UIKit::hover_amplitude(2334), 0.012f);
    EXPECT_FLOAT_EQ(UIKit::hover_amplitude(5000), 0.012f);

    auto* b = root()->add(UIKit::make_button("ouro", "MD", "Loja"));
    b->set_rect({{10, 10}, {200, 84}});
    EXPECT_EQ(b->pivot_offset(), Vector2(100, 42));
    move({50, 40});
    // The button grows to 1.05 first, then tilts to one side and the other by the full amplitude
    // for its width of 200, which is 0.06.
    h.step(0.06);
    EXPECT_NEAR(b->scale().x, 1.05f, 1e-3f);
    h.step(0.05);
    EXPECT_NEAR(b->rotation(), -0.06f, 1e-3f);
    h.step(0.05);
    EXPECT_NEAR(b->rotation(), 0.06f, 1e-3f);
    move({300, 200});
    // Leaving settles scale and rotation together in 0.08 s, so after 0.04 half of the extra 0.05
    // is left.
    h.step(0.04);
    EXPECT_NEAR(b->scale().x, 1.025f, 2e-3f);
    h.step(0.04);
    EXPECT_NEAR(b->scale().x, 1.0f, 1e-3f);
    EXPECT_NEAR(b->rotation(), 0.0f, 1e-3f);

    // Disabling comes after the button has settled and the pointer has left, so this entry would
    // start a new wiggle if disabled buttons had one.
    b->set_disabled(true);
    move({50, 40});
    h.step(0.1);
    EXPECT_EQ(b->scale(), Vector2(1, 1));
    EXPECT_EQ(b->rotation(), 0.0f);

    // The pivot follows each resize; a stale one would make the button grow and turn around a
    // point off its centre.
    b->set_rect({{10, 10}, {300, 100}});
    EXPECT_EQ(b->pivot_offset(), Vector2(150, 50));
}
