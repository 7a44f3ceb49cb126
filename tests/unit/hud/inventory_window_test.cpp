/*
 * Drives an InventoryWindow with simulated mouse and touch input and checks what it draws, which
 * requests it emits and which card, tip or drag ghost is open. The fixture builds a level 20
 * knight, hands it to the window and fits the window to a 1280x720 screen. Tests then write the
 * character's fields directly and call refresh, because the window reads the same entity but has
 * to be told to redraw. The window changes nothing on the character itself: it emits
 * equip_requested and unequip_requested, which some tests count with a spy and one test connects
 * to a WorldSim.
 */
#include "game/hud/inventory_window.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/grid_container.hpp"
#include "game/hud/item_compare.hpp"
#include "game/sim/world_sim.hpp"
#include "inventario_fixture.hpp"
#include "support/shots.hpp"
#include "ui/med_slot.hpp"

using engine::Color;
using engine::Vector2;
using hud::InventoryWindow;
using inv_test::personagem;
using inv_test::tem;
using inv_test::textos;
using Spy = testing_support::SignalSpy<const std::string&>;

namespace {

class Inventario : public inv_test::JanelaTest {
  protected:
    // The base SetUp has to run first, as add and h belong to the base class. The character goes
    // in before the fit, and the closing step runs a frame so that later centres are read from a
    // laid-out window.
    void SetUp() override {
        JanelaTest::SetUp();
        p = personagem("knight", 20);
        janela = add<InventoryWindow>();
        janela->setup(p);
        janela->fit_to({1280, 720});
        h.step();
    }

    // Cells count the potion stacks first, so bag item 0 sits in cell 0 only while the character
    // carries no potions. The centre is worked out on each call and follows the window if it
    // moves.
    Vector2 celula(int i) const { return centro(janela->bag_cell(i)); }
    Vector2 slot(const char* s) const { return centro(janela->equip_slot(s)); }
    // Replaces the whole bag and redraws. Potions and worn items stay as they are, so a test that
    // needs them sets them before this call, which saves a refresh of its own.
    void com_bolsa(std::vector<std::string> itens) {
        p->inventory = std::move(itens);
        janela->refresh();
    }
    // Press, travel in steps to `to`, release there.
    void arrastar(Vector2 from, Vector2 to) {
        // The button stays down for both moves. From (100,100) to (300,200) the pointer passes
        // (200,150), so the window sees travel before the release and can tell a drag from a
        // click.
        press(from);
        move(from + (to - from) * 0.5f, 1);
        move(to, 1);
        release(to);
    }
    // Reads the first text of each button in the open card, in child order. A card with a button
    // row must be open, since neither pointer is checked here.
    std::vector<std::string> botoes() const {
        std::vector<std::string> out;
        auto* fila = janela->info_card()->find_child("Botoes", true);
        for (engine::Node* b : fila->children()) out.push_back(textos(b).at(0));
        return out;
    }
    // Gives nullptr when no card is open or the card has no button with that code, so callers
    // assert on it before taking its centre.
    engine::Control* botao(const std::string& code) const {
        hud::ItemCompare* card = janela->info_card();
        if (!card) return nullptr;
        return dynamic_cast<engine::Control*>(card->find_child("Botao_" + code, true));
    }
    // Counts every sound of that name since played was last cleared. The list grows through a
    // test, so a test that counts per step clears it first.
    size_t sons(const std::string& nome) const {
        size_t n = 0;
        for (const auto& s : audio->played) n += s.name == nome;
        return n;
    }

    // Shared with the window: what a test writes here shows up there after the next refresh.
    sim::EntityPtr p;
    InventoryWindow* janela = nullptr;
};

TEST_F(Inventario, CellsHoldThePotionStacksThenTheBag) {
    // A kind with a count of 0 takes no cell, so index 1 lands in cell 0 and index 2 in cell 1.
    p->potions = {0, 1, 3};  // one life potion, three of mana
    std::vector<std::string> itens;
    const char* ids[] = {"capacete", "armadura", "calca", "bota", "anel"};
    for (int i = 0; i < 25; ++i) itens.push_back(ids[i % 5]);
    // These three ids appear nowhere else in the list. Two stacks leave 22 of the 24 cells for
    // items, indices 0 to 21, so finding one of the three in a cell would mean the cut-off is
    // wrong.
    itens[22] = "espada_curta";
    itens[23] = "arco_longo";
    itens[24] = "escudo_nu";
    com_bolsa(itens);

    ui::MedSlot* vida = janela->bag_cell(0);
    EXPECT_EQ(vida->tooltip_text(), "Pocao de Vida x1  (cura 60)");
    EXPECT_EQ(vida->count(), 1);
    EXPECT_NE(vida->icon(), nullptr);
    EXPECT_EQ(janela->bag_cell(1)->tooltip_text(), "Pocao de Mana x3");
    EXPECT_EQ(janela->bag_cell(1)->count(), 3);
    // A potion cell reports no item id, which keeps potions apart from things that can be worn.
    EXPECT_EQ(janela->item_at(0, false), "");
    // Bag items 1 to 22 in cells 2 to 23; the last three have no cell.
    for (int i = 2; i < 24; ++i) {
        EXPECT_EQ(janela->item_at(i, false), itens[i - 2]) << i;
        EXPECT_EQ(janela->bag_cell(i)->icon(), InventoryWindow::icon_of(itens[i - 2])) << i;
        // Items leave the plain tooltip empty because their hover tip is a card; only potions use
        // the text.
        EXPECT_EQ(janela->bag_cell(i)->tooltip_text(), "") << i;
        EXPECT_EQ(janela->bag_cell(i)->count(), 0) << i;
    }
    for (int i = 0; i < 24; ++i)
        for (const char* fora : {"espada_curta", "arco_longo", "escudo_nu"})
            EXPECT_NE(janela->item_at(i, false), fora);

    // Fewer stacks: everything moves up, and what is gone is cleared.
    p->potions = {0, 0, 0};
    // Cell 1 showed three mana potions a moment ago, so an icon or count left over from the last
    // refresh would be caught here.
    com_bolsa({"capacete"});
    EXPECT_EQ(janela->bag_cell(0)->icon(), InventoryWindow::icon_of("capacete"));
    EXPECT_EQ(janela->bag_cell(0)->tooltip_text(), "");
    EXPECT_EQ(janela->bag_cell(1)->icon(), nullptr);
    EXPECT_EQ(janela->bag_cell(1)->count(), 0);
}

TEST_F(Inventario, CellsPastTheBagsCapacityAreFaint) {
    com_bolsa({"capacete"});
    // With no backpack worn, none of the 24 cells is faint.
    for (int i = 0; i < 24; ++i) EXPECT_EQ(janela->bag_cell(i)->modulate().a, 1.0f) << i;
    p->equip["mochila"] = "mochila_pequena";  // 16 places and the bonus of 4
    janela->refresh();
    // 16 + 4 = 20 places: cells 0 to 19 keep full alpha and cells 20 to 23 get ALFA_FORA.
    for (int i = 0; i < 24; ++i)
        EXPECT_EQ(janela->bag_cell(i)->modulate().a, i < 20 ? 1.0f : InventoryWindow::ALFA_FORA)
            << i;
}

TEST_F(Inventario, ItemsTheCharacterCannotWearAreTinted) {
    // The first helmet suits a level 20 knight. The second asks for level 30, and the ring is for
    // sorcerers and druids, so the two tinted cells cover a level refusal and a vocation refusal.
    com_bolsa({"capacete", "capacete_alto", "anel"});
    EXPECT_EQ(janela->bag_cell(0)->modulate(), Color(1, 1, 1, 1));
    for (int i : {1, 2}) {
        Color c = janela->bag_cell(i)->modulate();
        EXPECT_EQ(c, InventoryWindow::TINT_VETADO) << i;
    }
}

TEST_F(Inventario, SlotsAndFooterShowTheCharacter) {
    p->equip["capacete"] = "capacete";
    // The fractions show that the footer cuts and does not round: 42.7 reads 42, and 180.9 reads
    // 180 where rounding would give 181.
    p->atk = 42.7;
    p->def = 10.2;
    p->hp_max = 180.9;
    p->gold = 1234;
    janela->refresh();
    ui::MedSlot* cap = janela->equip_slot("capacete");
    EXPECT_EQ(cap->icon(), InventoryWindow::icon_of("capacete"));
    // The caption stands in for a missing icon, so it hides once the slot is filled and shows
    // while the slot is empty.
    EXPECT_FALSE(dynamic_cast<engine::CanvasItem*>(cap->find_child("Legenda"))->is_visible());
    ui::MedSlot* arma = janela->equip_slot("arma");
    EXPECT_EQ(arma->icon(), nullptr);
    EXPECT_TRUE(dynamic_cast<engine::CanvasItem*>(arma->find_child("Legenda"))->is_visible());
    EXPECT_EQ(arma->tooltip_text(), "Arma");
    // A name that has no slot in this window gives nullptr, even though the item tables know a
    // kind called aljava.
    EXPECT_EQ(janela->equip_slot("aljava"), nullptr);
    EXPECT_EQ(janela->footer_value("Ataque")->text(), "42");
    EXPECT_EQ(janela->footer_value("Defesa")->text(), "10");
    EXPECT_EQ(janela->footer_value("Vida")->text(), "180");
    EXPECT_EQ(janela->footer_value("Ouro")->text(), "1234");
}

TEST_F(Inventario, ShortPressOpensTheCardLongerTravelDrags) {
    com_bolsa({"capacete"});
    Spy equip(janela->equip_requested);
    const Vector2 at = celula(0);

    press(at);
    // Nine pixels still count as a click, so the release opens the card. Together with the 10
    // pixel case below this pins the drag threshold between the two.
    move(at + Vector2{9, 0}, 1);
    EXPECT_FALSE(janela->is_dragging());
    release(at + Vector2{9, 0});
    ASSERT_NE(janela->info_card(), nullptr);
    EXPECT_EQ(equip.count(), 0u);
    janela->close_info();

    press(at);
    // The distance is measured in a straight line: sqrt(36 + 64) = 10, though neither axis alone
    // reaches 10.
    move(at + Vector2{6, 8}, 1);  // 10 pixels away
    ASSERT_TRUE(janela->is_dragging());
    EXPECT_EQ(janela->info_card(), nullptr);
    ASSERT_NE(janela->ghost(), nullptr);
    // The ghost is centred on the pointer, so its corner plus half its size must equal the
    // pointer's position on every move.
    EXPECT_EQ(janela->ghost()->position() + janela->ghost()->size() / 2, at + Vector2(6, 8));
    // While a helmet is carried only the slot that takes it is hinted; the hint has to go when the
    // drag ends.
    EXPECT_TRUE(janela->equip_slot("capacete")->drop_hint);
    EXPECT_FALSE(janela->equip_slot("arma")->drop_hint);
    move(at + Vector2{40, 30}, 1);
    EXPECT_EQ(janela->ghost()->position() + janela->ghost()->size() / 2, at + Vector2(40, 30));
    release(at + Vector2{40, 30});
    EXPECT_FALSE(janela->is_dragging());
    EXPECT_EQ(janela->ghost(), nullptr);
    EXPECT_FALSE(janela->equip_slot("capacete")->drop_hint);
    EXPECT_EQ(janela->info_card(), nullptr);
    EXPECT_EQ(equip.count(), 0u);
}

TEST_F(Inventario, DropsOnTheMatchingSlotOrBackOnTheBag) {
    // Each row is one drag. A drop emits at most one request, and a mismatched slot or a return to
    // the bag emits none. A worn backpack dropped on the bag still emits its request, although its
    // info card offers no button for that.
    struct Case {
        const char* nome;
        bool do_slot;        // dragged from an equipment slot
        const char* origem;  // the slot, or the item in bag cell 0
        const char* alvo;    // a slot's name, or "" for bag cell 10
        const char* equip;   // what is asked, "" for nothing
        const char* remove;
    } cases[] = {
        {"helmet on the weapon slot", false, "capacete", "arma", "", ""},
        {"helmet on its slot", false, "capacete", "capacete", "capacete", ""},
        {"helmet back on the bag", false, "capacete", "", "", ""},
        {"worn weapon on the bag", true, "arma", "", "", "arma"},
        {"worn backpack on the bag", true, "mochila", "", "", "mochila"},
        {"worn weapon on another slot", true, "arma", "escudo", "", ""},
    };
    for (const Case& c : cases) {
        // Every round starts from the same worn items and bag. The spies are new per round and the
        // sound list is cleared, so counts of 1 or 0 belong to this drag alone.
        p->equip = {{"arma", "espada_curta"}, {"mochila", "mochila"}};
        com_bolsa({"capacete"});
        Spy equip(janela->equip_requested), remove(janela->unequip_requested);
        audio->played.clear();
        arrastar(c.do_slot ? slot(c.origem) : celula(0), *c.alvo ? slot(c.alvo) : celula(10));
        EXPECT_FALSE(janela->is_dragging()) << c.nome;
        EXPECT_EQ(janela->ghost(), nullptr) << c.nome;
        EXPECT_EQ(janela->info_card(), nullptr) << c.nome;
        // Asserted, not expected, because calls[0] below exists only when the count is 1.
        ASSERT_EQ(equip.count(), *c.equip ? 1u : 0u) << c.nome;
        if (*c.equip) {
            EXPECT_EQ(std::get<0>(equip.calls[0]), c.equip);
        }
        ASSERT_EQ(remove.count(), *c.remove ? 1u : 0u) << c.nome;
        if (*c.remove) {
            EXPECT_EQ(std::get<0>(remove.calls[0]), c.remove);
            // Taking off plays the same sound as putting on, but at a lower pitch. The assert also
            // makes sure that back() has an element to read.
            ASSERT_EQ(sons("equip"), 1u) << c.nome;
            EXPECT_FLOAT_EQ(audio->played.back().pitch, 0.82f);
        }
        // A drop that asks for nothing is silent.
        EXPECT_EQ(sons("equip"), (*c.equip || *c.remove) ? 1u : 0u) << c.nome;
    }
}

TEST_F(Inventario, InfoCardButtonsDependOnWhereTheItemIs) {
    p->equip = {{"capacete", "capacete"}, {"mochila", "mochila"}};
    com_bolsa({"capacete_alto", "capacete"});
    // slot is read only when do_slot is set, and cell only when it is not. compara tells whether a
    // second card for the worn item stands beside the first.
    struct Case {
        bool do_slot;
        const char* slot;
        int cell;
        std::vector<std::string> want;
        bool compara;
    } cases[] = {
        {false, "", 0, {"Equipar", "Fechar"}, true},
        // The very item worn: one card.
        {false, "", 1, {"Equipar", "Fechar"}, false},
        {true, "capacete", 0, {"Remover", "Fechar"}, false},
        // The rules never take a backpack off.
        {true, "mochila", 0, {"Fechar"}, false},
    };
    for (const Case& c : cases) {
        click(c.do_slot ? slot(c.slot) : celula(c.cell));
        hud::ItemCompare* card = janela->info_card();
        ASSERT_NE(card, nullptr) << c.slot << c.cell;
        EXPECT_EQ(botoes(), c.want) << c.slot << c.cell;
        EXPECT_EQ(card->comparando(), c.compara) << c.slot << c.cell;
        // Centred on the screen at whole pixels, also once its lines settled.
        h.step();
        // Half of 1280x720 is (640, 360). A card 331 wide would sit at 474.5; at the whole pixel
        // 475 its centre is 640.5, hence the tolerance of 1.
        Vector2 meio = card->position() + card->size() / 2;
        EXPECT_NEAR(meio.x, 640, 1.0f);
        EXPECT_NEAR(meio.y, 360, 1.0f);
        EXPECT_EQ(card->position().x, std::round(card->position().x));
        // Over the middle of the window, it takes the clicks there.
        janela->close_info();
    }
    // Opening one closes the one before.
    janela->open_info("capacete", 1, false);
    janela->open_info("capacete_alto", 0, false);
    h.step();
    int cartas = 0;
    // A closed card may still be a child while it waits for deletion, so only those not queued are
    // counted.
    for (engine::Node* n : janela->children())
        cartas += n->name() == "InfoCard" && !n->is_queued_for_deletion();
    EXPECT_EQ(cartas, 1);
    // Four clicks in the loop and two direct calls to open_info make six openings, each with one
    // sound.
    EXPECT_EQ(sons("ui_select"), 6u);
}

TEST_F(Inventario, InfoCardButtonsWearAndRemoveThroughTheWorld) {
    // Here the requests reach real rules, so the test covers the full round: button, signal,
    // world, refresh, window.
    sim::WorldSim w;
    sim::EntityPtr pl = w.players().empty() ? nullptr : w.players()[0];
    if (!pl) {
        w.add_player({-1, -1}, "knight");
        pl = w.players()[0];
    }
    pl->level = 20;
    // Without potion stacks the helmet is in cell 0 and the armour in cell 1.
    pl->potions = {0, 0, 0};
    pl->inventory = {"capacete", "armadura"};
    // Replaces the fixture's knight, so from here on p has no part in what the window shows.
    janela->setup(pl);
    const double def0 = pl->def;
    sim::EventList ev;
    // The window only asks. The handler lets the world decide and then refreshes, without which
    // the slots, cells and footer would keep their old content. It holds w, pl and ev by
    // reference, so it may run only while this body does.
    janela->equip_requested.connect([&](const std::string& id) {
        w.equip_item(*pl, id, ev);
        janela->refresh();
    });
    janela->unequip_requested.connect([&](const std::string& s) {
        w.unequip_item(*pl, s, ev);
        janela->refresh();
    });
    h.step();

    click(celula(0));
    h.step();
    ASSERT_NE(botao("equipar"), nullptr);
    click(centro(botao("equipar")));
    EXPECT_EQ(janela->info_card(), nullptr);
    EXPECT_EQ(pl->equip["capacete"], "capacete");
    // The helmet left the bag when it was worn, so the armour moves up from cell 1 to cell 0.
    EXPECT_EQ(pl->inventory, (std::vector<std::string>{"armadura"}));
    EXPECT_GT(pl->def, def0);
    EXPECT_EQ(janela->equip_slot("capacete")->icon(), InventoryWindow::icon_of("capacete"));
    EXPECT_EQ(janela->bag_cell(0)->icon(), InventoryWindow::icon_of("armadura"));
    // The expected text is cut to a whole number in the same way as the footer's.
    EXPECT_EQ(janela->footer_value("Defesa")->text(),
              std::to_string(static_cast<int64_t>(pl->def)));
    EXPECT_EQ(sons("equip"), 1u);

    h.step();
    click(slot("capacete"));
    h.step();
    ASSERT_NE(botao("desequipar"), nullptr);
    click(centro(botao("desequipar")));
    EXPECT_EQ(janela->info_card(), nullptr);
    // Both a missing key and an empty id count as an empty slot. contains is tested first so that
    // the index operator does not add the key.
    EXPECT_FALSE(pl->equip.contains("capacete") && !pl->equip["capacete"].empty());
    // What is taken off goes to the end of the bag.
    EXPECT_EQ(pl->inventory.back(), "capacete");
    EXPECT_EQ(janela->equip_slot("capacete")->icon(), nullptr);
    // One event per accepted request, in the order of the clicks.
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].get_string("t"), "equip");
    EXPECT_EQ(ev[1].get_string("t"), "unequip");

    // "Fechar" only closes.
    h.step();
    click(celula(0));
    h.step();
    ASSERT_NE(botao("fechar"), nullptr);
    click(centro(botao("fechar")));
    EXPECT_EQ(janela->info_card(), nullptr);
    EXPECT_EQ(ev.size(), 2u);
}

TEST_F(Inventario, RightClickAsksToWearEvenWhatTheRulesRefuse) {
    p->equip["arma"] = "espada_curta";
    // Filling all 24 cells means that whichever cell the open card leaves free holds an item. Its
    // level 30 requirement is above the character's 20, yet the request must still go out, as the
    // refusal is left to whoever handles it.
    com_bolsa(std::vector<std::string>(24, "capacete_alto"));
    Spy equip(janela->equip_requested);
    janela->open_info("capacete_alto", 0, false);
    h.step();
    // A cell the card does not cover.
    int livre = -1;
    for (int i = 0; i < 24 && livre < 0; ++i)
        if (!janela->info_card()->global_rect().has_point(celula(i))) livre = i;
    ASSERT_GE(livre, 0);
    mouse_button(celula(livre), 3, true);
    mouse_button(celula(livre), 3, false);
    // The right click also closes the card that was open.
    EXPECT_EQ(janela->info_card(), nullptr);
    ASSERT_EQ(equip.count(), 1u);
    EXPECT_EQ(std::get<0>(equip.calls[0]), "capacete_alto");
    // On a worn item or an empty cell it does nothing.
    com_bolsa({});
    mouse_button(slot("arma"), 3, true);
    mouse_button(slot("arma"), 3, false);
    mouse_button(celula(5), 3, true);
    mouse_button(celula(5), 3, false);
    EXPECT_EQ(equip.count(), 1u);
}

TEST_F(Inventario, HoverTipsCompareWithWhatIsWorn) {
    // One stack fills cell 0, which puts the helmet in cell 1.
    p->potions = {0, 2, 0};
    p->equip["capacete"] = "capacete";
    com_bolsa({"capacete_alto"});
    move(slot("capacete"));
    ASSERT_NE(janela->tip(), nullptr);
    EXPECT_FALSE(janela->tip()->comparando());
    // The tip's corner is 22 right of the pointer and 18 below it, as long as there is room on the
    // screen.
    EXPECT_EQ(janela->tip()->position(), slot("capacete") + Vector2(22, 18));
    // The tip must let the pointer through, or it would take the hover away from the cell that it
    // describes.
    EXPECT_EQ(janela->tip()->mouse_filter(), engine::MouseFilter::Ignore);

    move(celula(1));
    ASSERT_NE(janela->tip(), nullptr);
    EXPECT_TRUE(janela->tip()->comparando());
    // Following the pointer within the cell keeps the same tip.
    hud::ItemCompare* antes = janela->tip();
    move(celula(1) + Vector2{5, 5});
    // The same pointer proves that the tip is moved and not rebuilt on every mouse move.
    EXPECT_EQ(janela->tip(), antes);

    // A potion has its text tip only; an empty cell nothing.
    move(celula(0));
    EXPECT_EQ(janela->tip(), nullptr);
    move(celula(7));
    EXPECT_EQ(janela->tip(), nullptr);
    move(celula(1));
    // The window is centred and less than 0.94 of the 1280 wide, which leaves over 38 pixels on
    // each side, so this point is outside it.
    move({4, 4});  // off the window
    EXPECT_EQ(janela->tip(), nullptr);
}

TEST_F(Inventario, TouchOpensCardsAndNeverShowsTipsOrDrags) {
    p->equip = {{"capacete", "capacete"}, {"mochila", "mochila"}};
    com_bolsa({"armadura"});
    janela->touch_mode = true;
    move(slot("capacete"));
    EXPECT_EQ(janela->tip(), nullptr);
    press(slot("capacete"));
    // In touch mode the card is already there on the press, before any release.
    ASSERT_NE(janela->info_card(), nullptr);
    EXPECT_EQ(botoes(), (std::vector<std::string>{"Remover", "Fechar"}));
    // Thirty pixels would start a drag with the mouse; here it must not.
    move(slot("capacete") + Vector2{30, 0}, 1);
    release(slot("capacete") + Vector2{30, 0});
    EXPECT_FALSE(janela->is_dragging());
    press(slot("mochila"));
    release(slot("mochila"));
    EXPECT_EQ(botoes(), (std::vector<std::string>{"Fechar"}));
    janela->close_info();

    // A real touch opens the card in any mode; the touch screen's emulated
    // mouse right after it opens nothing more.
    janela->touch_mode = false;
    audio->played.clear();
    touch(0, engine::TouchEvent::Phase::Press, celula(0));
    touch(0, engine::TouchEvent::Phase::Release, celula(0));
    ASSERT_NE(janela->info_card(), nullptr);
    hud::ItemCompare* aberta = janela->info_card();
    // The mouse press 100 ms after the touch is ignored. The same card pointer and the single
    // sound show that it was neither closed nor opened again.
    h.clock().advance_ms(100);
    press(celula(0));
    release(celula(0));
    EXPECT_EQ(janela->info_card(), aberta);
    EXPECT_EQ(sons("ui_select"), 1u);
    // Later the mouse is the mouse again.
    janela->close_info();
    // This makes 700 ms since the touch, by which time clicks count again.
    h.clock().advance_ms(600);
    click(celula(0));
    EXPECT_NE(janela->info_card(), nullptr);
}

TEST_F(Inventario, HidingTheWindowTakesItsCardsAway) {
    p->equip["capacete"] = "capacete";
    com_bolsa({"armadura"});
    // The close button only emits fechar; hiding is up to the handler connected here.
    janela->fechar.connect([this] { janela->hide(); });
    click(celula(0));
    ASSERT_NE(janela->info_card(), nullptr);
    click(centro(janela->close_button()));
    EXPECT_FALSE(janela->is_visible());
    EXPECT_EQ(janela->info_card(), nullptr);

    janela->show();
    h.step();
    move(slot("capacete"));
    ASSERT_NE(janela->tip(), nullptr);
    press(celula(0));
    move(celula(3), 1);
    ASSERT_TRUE(janela->is_dragging());
    // Hidden in the middle of a drag, the window gets no release to end it, so hiding has to drop
    // the ghost and the drag state itself.
    janela->hide();
    EXPECT_EQ(janela->tip(), nullptr);
    EXPECT_FALSE(janela->is_dragging());
    EXPECT_EQ(janela->ghost(), nullptr);
    h.step();
}

TEST_F(Inventario, WithoutACharacterNothingHappens) {
    // This window never gets a setup call, so refresh, click, hover and open_info all have to cope
    // with having no character.
    auto* vazia = add<InventoryWindow>();
    vazia->refresh();
    vazia->fit_to({1280, 720});
    h.step();
    Spy equip(vazia->equip_requested);
    click(centro(vazia->bag_cell(0)));
    move(centro(vazia->equip_slot("arma")));
    EXPECT_EQ(vazia->info_card(), nullptr);
    EXPECT_EQ(vazia->tip(), nullptr);
    vazia->open_info("capacete", 0, false);
    EXPECT_EQ(vazia->info_card(), nullptr);
    EXPECT_EQ(vazia->footer_value("Ouro")->text(), "0");
}

TEST_F(Inventario, FitsTheScreenWithoutGrowing) {
    EXPECT_EQ(janela->scale(), Vector2(1, 1));
    const Vector2 natural = janela->size();
    EXPECT_LT(natural.x, 0.94f * 1280);
    // Centred, with both coordinates rounded to whole pixels.
    const Vector2 meio{std::round((1280 - natural.x) / 2), std::round((720 - natural.y) / 2)};
    EXPECT_EQ(janela->position(), meio);
    janela->fit_to({640, 400});
    // At 640x400 the window may take 0.94 * 640 = 601.6 by 0.92 * 400 = 368 pixels. One factor
    // serves both axes, and the 0.01 allows for float rounding.
    const float k = janela->scale().x;
    EXPECT_LT(k, 1.0f);
    EXPECT_LE(natural.x * k, 0.94f * 640 + 0.01f);
    EXPECT_LE(natural.y * k, 0.92f * 400 + 0.01f);
    EXPECT_EQ(janela->position().x, std::round(janela->position().x));
    // The scale stops at 1: a larger screen gives more margin, not a larger window.
    janela->fit_to({3840, 2160});
    EXPECT_EQ(janela->scale(), Vector2(1, 1));
}

}  // namespace
