/*
 * Checks the item comparison both as a plain list of stat differences and as a control in the
 * tree. The difference list takes the new item first and the worn one second, and each line is the
 * new value minus the worn one. The control cases add a fresh ItemCompare, call setup, then read
 * its texts in order, so the first and last entries matter as well as the contents.
 */
#include "game/hud/item_compare.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/hud/item_card.hpp"
#include "inventario_fixture.hpp"
#include "ui/ui_kit.hpp"

using hud::ItemCard;
using hud::ItemCompare;
using inv_test::personagem;
using inv_test::tem;
using inv_test::textos;

namespace {

class Compare : public inv_test::JanelaTest {};

TEST_F(Compare, DifferencesOfAttackAndDefence) {
    struct Case {
        const char* novo;
        const char* posto;
        std::vector<std::string> want;
    } cases[] = {
        // Equal defence: the attack alone, as a loss.
        {"espada_curta", "espada_boa", {"Ataque -5"}},
        {"espada_boa", "espada_curta", {"Ataque +5"}},
        // A weapon's defence is "Defesa"; missing values count 0.
        {"arco_longo", "espada_curta", {"Ataque -20", "Defesa +2"}},
        // Nothing worn: the helmet's own defence is a gain, as armour.
        {"capacete", "", {"Armadura +3"}},
        {"capacete_alto", "capacete", {"Armadura +3"}},
        {"escudo_nu", "", {}},
        {"tunica", "armadura", {"Armadura -5"}},
    };
    for (const Case& c : cases) {
        std::vector<std::string> got;
        // A stat that comes out equal gives no line, so two items can yield an empty list. The
        // helmet rows fit together: "capacete" is 3 over nothing and "capacete_alto" is 3 over
        // "capacete", which makes the latter's own defence 6.
        for (const ItemCard::Line& l : ItemCompare::diferencas(c.novo, c.posto)) got.push_back(l.t);
        EXPECT_EQ(got, c.want) << c.novo << " / " << c.posto;
    }
    auto perda = ItemCompare::diferencas("espada_curta", "espada_boa");
    EXPECT_EQ(perda[0].c, ItemCard::cor_vermelha());
    auto ganho = ItemCompare::diferencas("capacete", "");
    EXPECT_EQ(ganho[0].c, ui::UIKit::lightened(ui::UIKit::cor("xp"), 0.35f));
}

TEST_F(Compare, TwoCardsSideBySideForADifferentItem) {
    auto p = personagem("knight", 20);
    auto* c = add<ItemCompare>();
    c->setup("capacete_alto", "capacete", p.get());
    EXPECT_TRUE(c->comparando());
    auto t = textos(c);
    // Column titles, each card's name, the difference, and both cards seen
    // by the character: the refusal shows on the new one.
    EXPECT_EQ(t[0], "Equipado");
    EXPECT_TRUE(tem(t, "Novo item"));
    EXPECT_TRUE(tem(t, "Capacete"));
    EXPECT_TRUE(tem(t, "Capacete Real"));
    EXPECT_TRUE(tem(t, "Nivel insuficiente"));
    EXPECT_EQ(t.back(), "Armadura +3");
    // No actions were passed to setup here, so the mouse goes through; the empty slot case passes
    // one and expects Stop.
    EXPECT_EQ(c->mouse_filter(), engine::MouseFilter::Ignore);
    // Both cards at the given width, flat inside the comparison's own frame.
    auto* novo = dynamic_cast<ItemCard*>(c->find_child("Novo", true)->find_child("Carta"));
    ASSERT_NE(novo, nullptr);
    EXPECT_TRUE(novo->plano);
    EXPECT_GE(novo->size().x, 300.0f);
}

TEST_F(Compare, OneCardForTheWornItemOrOnRequest) {
    // The first pass compares an item with itself; the second has different items but asks for a
    // single card. Both must end in the same plain layout.
    for (bool so_um : {false, true}) {
        auto* c = add<ItemCompare>();
        c->setup("capacete", so_um ? "armadura" : "capacete", nullptr, {}, so_um);
        EXPECT_FALSE(c->comparando());
        auto t = textos(c);
        EXPECT_FALSE(tem(t, "Equipado"));
        EXPECT_FALSE(tem(t, "Novo item"));
        EXPECT_EQ(t[0], "Capacete");
        EXPECT_EQ(c->find_child("Diferencas", true), nullptr);
        c->queue_free();
    }
}

TEST_F(Compare, AnEmptySlotSaysSo) {
    auto* c = add<ItemCompare>();
    c->setup("capacete", "", nullptr, {{"Equipar", "equipar", "esmeralda"}});
    auto t = textos(c);
    EXPECT_TRUE(tem(t, "Nada equipado neste slot"));
    EXPECT_TRUE(tem(t, "Armadura +3"));
    EXPECT_EQ(t.back(), "Equipar");
    EXPECT_EQ(c->mouse_filter(), engine::MouseFilter::Stop);
    // The spy counts only what is emitted after it connects, so it comes before the click.
    testing_support::SignalSpy<const std::string&> spy(c->acao);
    h.step();
    click(centro(dynamic_cast<engine::Control*>(c->find_child("Botao_equipar", true))));
    ASSERT_EQ(spy.count(), 1u);
    EXPECT_EQ(std::get<0>(spy.calls[0]), "equipar");
}

}  // namespace
