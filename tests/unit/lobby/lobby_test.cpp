/*
 * Drives the lobby scene with simulated mouse, touch and key input, or through the signals its
 * windows emit, then checks the widgets, the account record in `chars` and the requests collected
 * in `rede.pedidos`. A test prepares the account, calls abrir() to show the scene, acts on it and
 * steps the harness before reading the result. With `rede.online` set, a request stays open until
 * responder() gives it an answer, so the state before and after the answer can be checked apart.
 * The outline test at the end needs no scene.
 */
#include <fmt/printf.h>
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/input/key_codes.hpp"
#include "engine/scene/canvas_layer.hpp"
#include "engine/ui/scroll_container.hpp"
#include "game/hud/hud_avatar.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/hud/item_card.hpp"
#include "game/intro/intro_cena.hpp"
#include "game/sim/progression.hpp"
#include "lobby_fixture.hpp"
#include "scenes/lobby/avatar_cell.hpp"
#include "scenes/lobby/avatar_picker.hpp"
#include "scenes/lobby/lobby_slot.hpp"
#include "scenes/lobby/lobby_stage.hpp"
#include "scenes/lobby/outfit_window.hpp"
#include "ui/components/currency_pill.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/components/toast.hpp"
#include "ui/med_bar.hpp"

namespace {

using engine::Dictionary;
using engine::Vector2;
using lobby_teste::LobbyTest;
using scenes::Lobby;

// Helpers shared by the scene tests. They hold no state of their own and read the scene, the
// account and the pending requests from the base fixture, so abrir() must have run before those
// that use `tela`.
class LobbyTela : public LobbyTest {
  protected:
    // Item shown by each named cell, "-" for an empty one, "*" marking a
    // missing icon where an item is shown.
    std::string grade() const {
        std::string out;
        // Cells come out in GRID order, each followed by a space, so an expected string ends in a
        // space too. A sword in the weapon cell gives "arma=sword ", and "arma=sword* " if its
        // icon is missing, so an exact comparison also proves the icons. The slot is used without
        // a null check: every non-empty name in GRID must have one.
        for (const char* n : Lobby::GRID) {
            if (!*n) continue;
            const scenes::LobbySlot* s = tela->slot(n);
            out += std::string(n) + "=" + (s->item_id.empty() ? "-" : s->item_id);
            if (!s->item_id.empty() && !s->icon()) out += "*";
            out += " ";
        }
        return out;
    }
    std::string toast() const {
        // The fallback text tells a scene with no toast node from one whose toast is blank. A test
        // that expects "" therefore also demands that the node exists.
        auto* t = dynamic_cast<ui::Toast*>(tela->find_child("Toast", true));
        return t ? t->texto().text() : std::string("(sem toast)");
    }
    void clicar(engine::Control* c, int botao = 1) {
        // The first step lets pending layout settle before the centre is read. The pointer moves
        // there before the press, so a click also passes through the hover state. Button 1 is the
        // left one and 2 the right one.
        h.step();
        const Vector2 at = centro(c);
        move(at);
        mouse_button(at, botao, true);
        mouse_button(at, botao, false);
        h.step();
    }
    void tocar(engine::Control* c) {
        h.step();
        const Vector2 at = centro(c);
        // No pointer move comes first, unlike in clicar(). Press and release share finger 0 and
        // one position, which makes it a tap and not a drag.
        touch(0, engine::TouchEvent::Phase::Press, at);
        touch(0, engine::TouchEvent::Phase::Release, at);
        h.step();
    }
    // The bag window's change requests, as its buttons send them.
    void equipar(const std::string& id) {
        // Emitting the signal skips the window's buttons, so the window need not be visible, but
        // it must exist: open the bag once before calling this or remover().
        tela->bag()->equip_requested.emit(id);
        h.step();
    }
    void remover(const std::string& slot) {
        tela->bag()->unequip_requested.emit(slot);
        h.step();
    }
    void responder(size_t i, autoload::ResultadoReq r) {
        // Requests are counted from the start of the test in the order they were sent, and
        // answered ones stay in the list, so the second answer goes to index 1. A failed ASSERT
        // leaves only this helper; the calling test goes on.
        ASSERT_LT(i, rede.pedidos.size());
        rede.pedidos[i]->resposta.set(std::move(r));
        h.step();
        h.step();
    }
    // A text drawn on its own (the bag's count).
    bool texto_exato(const std::string& t) {
        // Compares whole strings: a drawn "1250" does not count as "1", which a substring search
        // would accept.
        for (const std::string& d : record().texts())
            if (d == t) return true;
        return false;
    }
    // The bag window may not exist before its first opening, so the pointer is tested first.
    bool bag_visivel() const { return tela->bag() && tela->bag()->is_visible_in_tree(); }
};

TEST_F(LobbyTela, TheCardShowsThePlayerAndTheSelectedClass) {
    abrir();
    EXPECT_EQ(texto("Titulo"), "QUELVAR");
    EXPECT_EQ(texto("Nome"), "ana");
    EXPECT_EQ(tela->gold_pill().texto_valor(), "1250");
    EXPECT_EQ(tela->gem_pill().texto_valor(), "37");
    EXPECT_FALSE(tela->avatar_badge().show_level());

    // A new record is shown at once; missing values read as defaults.
    sessao->set_player(Dictionary{{"gold", 3}});
    // The new record holds only gold, so the name falls back to "Jogador" and the gems to 0
    // instead of keeping "ana" and 37 from the record before.
    EXPECT_EQ(texto("Nome"), "Jogador");
    EXPECT_EQ(tela->gold_pill().texto_valor(), "3");
    EXPECT_EQ(tela->gem_pill().texto_valor(), "0");
}

TEST_F(LobbyTela, AClassWithoutARecordShowsItsStarterKitAndTheSecondRingStaysEmpty) {
    chars->conta.selected = "knight";
    abrir();
    // No "*" appears in the expected text, so each starter item must have its icon as well.
    EXPECT_EQ(
        grade(),
        "amuleto=- capacete=leather_helmet mochila=backpack arma=sword armadura=leather_armor "
        "escudo=wooden_shield anel=- calca=leather_legs anel2=- bota=leather_boots ");
    EXPECT_EQ(texto("Nivel"), "Nível 1");
    // Both ring cells have the kind "anel", but only the first takes the equipped ring. In the
    // second half copper_ring appears under "anel" while "anel2" stays "-".
    EXPECT_TRUE(tela->slot("anel2")->dim);
    EXPECT_EQ(tela->slot("anel2")->slot_kind, "anel");
    EXPECT_FALSE(tela->slot("anel")->dim);

    // A record without a bag still shows the plain backpack.
    classe("paladin", 4, Dictionary{{"arma", "bow"}, {"anel", "copper_ring"}});
    // The lobby is already open, so the changed record reaches the card through this signal. Only
    // the bag cell gets a default now: a class with a record shows its other unfilled cells as
    // empty, not with starter items.
    chars->atualizada.emit();
    EXPECT_EQ(grade(),
              "amuleto=- capacete=- mochila=backpack arma=bow armadura=- escudo=- "
              "anel=copper_ring calca=- anel2=- bota=- ");
    EXPECT_EQ(texto("Nivel"), "Nível 4");
}

TEST_F(LobbyTela, ExperienceWithinTheLevelAndFullAtTheTop) {
    const int64_t base = sim::Progression::xp_at_level(5);
    const int64_t next = sim::Progression::xp_at_level(6);
    ASSERT_GT(next, base);
    // The bar counts from the start of the level, not from zero: a total of base + 7 at level 5
    // must read 7 out of next - base.
    classe("druid", 5, {}, {}, base + 7);
    abrir();
    EXPECT_EQ(tela->xp_bar().kind(), ui::MedBar::Kind::XP);
    EXPECT_EQ(tela->xp_bar().texto(), fmt::sprintf("%d/%d", 7, next - base));

    const int64_t top = sim::Progression::max_level();
    // At the highest level there is no next threshold to measure against, so the bar reads 1/1
    // whatever the total is. Tried with 50 points beyond the last threshold, and then with a level
    // 3 above the maximum and no experience at all.
    classe("druid", top, {}, {}, sim::Progression::xp_at_level(top) + 50);
    tela->refresh_character();
    EXPECT_EQ(tela->xp_bar().texto(), "1/1");
    classe("druid", top + 3, {}, {}, 0);
    tela->refresh_character();
    EXPECT_EQ(tela->xp_bar().texto(), "1/1");
}

TEST_F(LobbyTela, TheBagCountShowsFromTwoAndLeavesBackpacksOut) {
    struct Caso {
        engine::Array inventario;
        int contagem;
    };
    // Carried bags and backpacks are not counted: copper_ring, bag and backpack_of_holding give 1.
    // The bag worn in the "mochila" cell is not counted either, so an empty inventory gives 0.
    const std::vector<Caso> casos = {
        {{}, 0},
        {{"copper_ring"}, 1},
        {{"copper_ring", "bag", "backpack_of_holding"}, 1},
        {{"copper_ring", "bronze_amulet", "bag"}, 2},
        {{"copper_ring", "bronze_amulet", "sword"}, 3},
    };
    abrir();
    for (const Caso& c : casos) {
        classe("knight", 3, Dictionary{{"mochila", "bag"}}, c.inventario);
        tela->refresh_character();
        // count() gives the plain number even when it is 1; leaving out small numbers is a matter
        // of drawing, checked below.
        EXPECT_EQ(tela->slot("mochila")->count(), c.contagem) << c.inventario.size();
        EXPECT_EQ(tela->slot("mochila")->item_id, "bag");
        EXPECT_NE(tela->slot("mochila")->icon(), nullptr);
    }
    // The slot prints its count only above one.
    classe("knight", 3, Dictionary{{"mochila", "bag"}}, {"copper_ring"});
    tela->refresh_character();
    // The text is looked up among what was drawn, so a frame must run after the refresh. Reading
    // it earlier would test the previous drawing.
    h.step();
    EXPECT_FALSE(texto_exato("1"));
    classe("knight", 3, Dictionary{{"mochila", "bag"}}, {"copper_ring", "bronze_amulet"});
    tela->refresh_character();
    h.step();
    EXPECT_TRUE(texto_exato("2"));
}

TEST_F(LobbyTela, SlotPressesFollowTheInputMode) {
    classe("knight", 5, Dictionary{{"arma", "sword"}, {"mochila", "bag"}}, {"copper_ring"});
    abrir();
    scenes::LobbySlot* bolsa = tela->slot("mochila");

    // With a mouse: hovering shows the item's card, a left click its info
    // card, a right click on the bag opens the bag window.
    h.step();
    // The pointer goes from a filled cell to an empty one, so the second check also proves that
    // the sword's card is taken away.
    move(centro(tela->slot("arma")));
    ASSERT_NE(tela->tooltip_card(), nullptr);
    move(centro(tela->slot("anel2")));
    h.step();
    EXPECT_EQ(tela->tooltip_card(), nullptr) << "an empty cell shows no card";
    // clicar() hovers over the bag before it presses, so the hover card has to give way to the
    // info card. Both must not show together.
    clicar(bolsa);
    ASSERT_NE(tela->info_card(), nullptr);
    EXPECT_EQ(tela->tooltip_card(), nullptr);
    EXPECT_TRUE(ui_test::has_text(record(), "Fechar"));
    EXPECT_FALSE(bag_visivel());
    // Any action of the card closes it.
    tela->info_card()->acao.emit("fechar");
    h.step();
    EXPECT_EQ(tela->info_card(), nullptr);
    clicar(bolsa, 2);
    EXPECT_TRUE(bag_visivel());
    EXPECT_EQ(tela->info_card(), nullptr);
    EXPECT_FALSE(tela->bag()->touch_mode);
    EXPECT_EQ(tela->bag()->titulo(), "Mochila");
    // Hidden here so that the visibility check after the tap on the bag cannot pass on a window
    // left open.
    tela->bag()->hide();

    // The second ring cell neither hovers nor presses into a card.
    clicar(tela->slot("anel2"));
    EXPECT_EQ(tela->info_card(), nullptr);
    EXPECT_EQ(tela->tooltip_card(), nullptr);

    // By touch: a tap on the bag opens it (in touch mode), a tap elsewhere
    // opens the info card, and the pointer shows no hover cards.
    tocar(tela->slot("arma"));
    EXPECT_EQ(in->mode, "touch");
    ASSERT_NE(tela->info_card(), nullptr);
    tela->info_card()->acao.emit("fechar");
    // The pointer now rests on a filled cell, which gave a hover card earlier in this test. After
    // a tap it must not.
    move(centro(tela->slot("arma")));
    EXPECT_EQ(tela->tooltip_card(), nullptr);
    tocar(bolsa);
    EXPECT_TRUE(bag_visivel());
    EXPECT_TRUE(tela->bag()->touch_mode);
    EXPECT_EQ(tela->info_card(), nullptr);
}

TEST_F(LobbyTela, AnOfflineBagChangeIsStoredAndShownWithoutARequest) {
    classe("knight", 5, Dictionary{{"arma", "sword"}}, {"copper_ring"});
    abrir();
    clicar(tela->slot("mochila"), 2);
    ASSERT_TRUE(bag_visivel());
    equipar("copper_ring");
    // An equip has to show in three places that must agree: the stored record, the cell on the
    // card and the entity behind the bag window.
    EXPECT_EQ(chars->info("knight").get_dict("equip").get_string("anel"), "copper_ring");
    EXPECT_EQ(tela->slot("anel")->item_id, "copper_ring");
    EXPECT_EQ(tela->bag_entity()->equip.at("anel"), "copper_ring");
    remover("arma");
    // Removing an item takes the slot's key out of the record; it is not left there with an empty
    // string.
    EXPECT_FALSE(chars->info("knight").get_dict("equip").has("arma"));
    EXPECT_EQ(tela->slot("arma")->item_id, "");
    EXPECT_TRUE(rede.pedidos.empty());
}

TEST_F(LobbyTela, ARefusedChangeRestoresTheRecordAndReopensTheBagOnlyWhileItShows) {
    classe("knight", 5, Dictionary{{"arma", "sword"}}, {"copper_ring"});
    rede.online = true;
    abrir();
    // The whole record as it was before any change. All three refusals below must lead back to
    // exactly this state.
    const Dictionary antes = chars->info("knight");
    clicar(tela->slot("mochila"), 2);
    remover("arma");
    ASSERT_EQ(rede.pedidos.size(), 1u);
    EXPECT_EQ(rede.pedidos[0]->op, "item.remover");
    EXPECT_EQ(engine::Variant(rede.pedidos[0]->args),
              engine::Variant(Dictionary{{"slot", "arma"}}));
    // The change shows at once, while the request is still unanswered. That is why a refusal has
    // something to undo.
    EXPECT_EQ(tela->slot("arma")->item_id, "");

    // The window still shows: reopened with the restored equipment.
    const sim::Entity* vista = tela->bag_entity().get();
    responder(0, support::recusa("item"));
    EXPECT_EQ(engine::Variant(chars->info("knight")), engine::Variant(antes));
    EXPECT_EQ(tela->slot("arma")->item_id, "sword");
    EXPECT_TRUE(bag_visivel());
    EXPECT_NE(tela->bag_entity().get(), vista) << "a fresh entity from the restored record";
    EXPECT_EQ(tela->bag_entity()->equip.at("arma"), "sword");
    // The code "item" has a message of its own. A code without one, such as "zzz" below, is shown
    // in brackets after a general text.
    EXPECT_EQ(toast(), "Item invalido");

    // Hidden meanwhile: the record and the card come back, the window stays shut.
    remover("arma");
    // Hidden after the request went out and before its answer, so the refusal arrives with no
    // window on screen.
    tela->bag()->hide();
    responder(1, support::recusa("zzz"));
    EXPECT_EQ(engine::Variant(chars->info("knight")), engine::Variant(antes));
    EXPECT_EQ(tela->slot("arma")->item_id, "sword");
    EXPECT_FALSE(bag_visivel());
    EXPECT_EQ(toast(), "O servidor recusou (zzz)");

    // Another class selected meanwhile: the window is not reopened for it.
    clicar(tela->slot("mochila"), 2);
    remover("arma");
    // The class is switched without any signal, so the card turns to the druid only when the
    // refusal redraws it. The undo must still go to the knight, whose change was refused, and not
    // to the class selected by then.
    chars->conta.selected = "druid";
    vista = tela->bag_entity().get();
    responder(2, support::recusa("item"));
    EXPECT_EQ(engine::Variant(chars->info("knight")), engine::Variant(antes));
    EXPECT_EQ(tela->bag_entity().get(), vista);
    // No record was set for the druid in this test, so the weapon comes from its starter kit.
    EXPECT_EQ(tela->slot("arma")->item_id, "snakebite_rod") << "the card shows the druid";
}

TEST_F(LobbyTela, AnAcceptedChangeStaysAndTheLobbyGoneTouchesOnlyTheAccount) {
    classe("knight", 5, Dictionary{{"arma", "sword"}}, {"copper_ring"});
    rede.online = true;
    abrir();
    clicar(tela->slot("mochila"), 2);
    equipar("copper_ring");
    responder(0, support::aceito());
    EXPECT_EQ(chars->info("knight").get_dict("equip").get_string("anel"), "copper_ring");
    EXPECT_EQ(toast(), "");

    const Dictionary antes = chars->info("knight");
    remover("arma");
    // The scene is freed on the next step while its request is still open, so `tela` must not be
    // used after that. The late refusal must still undo the change in the account, which outlives
    // the scene, without touching any widget.
    tela->queue_free();
    h.step();
    responder(1, support::recusa("item"));
    EXPECT_EQ(engine::Variant(chars->info("knight")), engine::Variant(antes));
}

TEST_F(LobbyTela, ASecondChangeWhileOneWaitsIsIgnored) {
    classe("knight", 5, Dictionary{{"arma", "sword"}}, {"copper_ring"});
    rede.online = true;
    abrir();
    clicar(tela->slot("mochila"), 2);
    remover("arma");
    ASSERT_TRUE(tela->troca_pendente());
    // Taken after the first change was applied, so the comparison below shows that the second one
    // left no trace. Were it let through, a later refusal of the first would have two changes to
    // sort out.
    const Dictionary depois_da_primeira = chars->info("knight");
    equipar("copper_ring");
    EXPECT_EQ(rede.pedidos.size(), 1u);
    EXPECT_EQ(engine::Variant(chars->info("knight")), engine::Variant(depois_da_primeira));
    EXPECT_EQ(tela->bag_entity()->equip.count("anel"), 0u);

    // Once the answer is in, the next change goes.
    responder(0, support::aceito());
    // The answer clears the waiting state, and only then can another change pass. An acceptance is
    // used here, so the weapon stays removed.
    EXPECT_FALSE(tela->troca_pendente());
    equipar("copper_ring");
    ASSERT_EQ(rede.pedidos.size(), 2u);
    EXPECT_EQ(rede.pedidos[1]->op, "item.equipar");
    EXPECT_EQ(engine::Variant(rede.pedidos[1]->args),
              engine::Variant(Dictionary{{"id", "copper_ring"}}));
}

TEST_F(LobbyTela, AnItemTheRulesRefuseChangesNothingButIsStillAsked) {
    classe("knight", 1, Dictionary{{"arma", "sword"}}, {"ring_of_healing"});
    rede.online = true;
    abrir();
    clicar(tela->slot("mochila"), 2);
    const Dictionary antes = chars->info("knight");
    equipar("ring_of_healing");
    // The local rules keep the ring off the equipment, yet the request below is sent all the same.
    // The player is told the server's reason, "nivel", and no local one.
    EXPECT_EQ(engine::Variant(chars->info("knight").get("equip")),
              engine::Variant(antes.get("equip")));
    ASSERT_EQ(rede.pedidos.size(), 1u);
    responder(0, support::recusa("nivel"));
    EXPECT_EQ(toast(), "O servidor recusou (nivel)");
    EXPECT_EQ(tela->slot("anel")->item_id, "");
}

TEST_F(LobbyTela, AnAccountMessageRedrawsTheCardButNotTheOpenBag) {
    classe("knight", 5, Dictionary{{"arma", "sword"}}, {"copper_ring"});
    abrir();
    clicar(tela->slot("mochila"), 2);
    const sim::Entity* vista = tela->bag_entity().get();
    classe("knight", 7, Dictionary{{"arma", "battle_axe"}});
    // Stands for a message from the account service that arrives while the bag window is open.
    chars->atualizada.emit();
    EXPECT_EQ(tela->slot("arma")->item_id, "battle_axe");
    EXPECT_EQ(texto("Nivel"), "Nível 7");
    // The same entity with the same sword: the open window was neither given a new entity nor
    // changed in place. It goes on showing the equipment it was opened with, while the card
    // already shows level 7 and the axe.
    EXPECT_EQ(tela->bag_entity().get(), vista);
    EXPECT_EQ(tela->bag_entity()->equip.at("arma"), "sword");
}

TEST_F(LobbyTela, TheAvatarPickerPicksOnAShortReleaseOnly) {
    // -1 stands for no portrait chosen, so none of the cells may be marked at the first opening.
    chars->conta.avatar = -1;
    abrir();
    clicar(&tela->avatar_badge());
    scenes::AvatarPicker* p = tela->avatar_picker();
    ASSERT_NE(p, nullptr);
    ASSERT_TRUE(p->is_visible_in_tree());
    EXPECT_EQ(p->name(), "EscolherAvatar");
    EXPECT_EQ(p->titulo(), "Escolha seu avatar");
    ASSERT_EQ(p->buttons().size(), 110u);
    for (const scenes::AvatarCell* c : p->buttons()) EXPECT_FALSE(c->selected()) << c->index();
    EXPECT_EQ(tela->avatar_badge().default_cursor_shape(), engine::CursorShape::PointingHand);
    EXPECT_EQ(tela->avatar_badge().tooltip_text(), "Trocar avatar");

    // A press dragged 12 pixels or more picks nothing.
    h.step();
    scenes::AvatarCell* c5 = p->buttons()[5];
    // Read once and used for every gesture below, so the grid has to be at the same scroll
    // position each time.
    const Vector2 at = centro(c5);
    press(at);
    // Exactly 12 pixels is already too far. The limit itself is tested here, and the touch below
    // goes one pixel beyond it.
    release(at + Vector2(12, 0));
    h.step();
    EXPECT_EQ(chars->avatar(), -1);
    EXPECT_TRUE(p->is_visible_in_tree());
    touch(0, engine::TouchEvent::Phase::Press, at);
    touch(0, engine::TouchEvent::Phase::Release, at + Vector2(0, 13));
    h.step();
    EXPECT_EQ(chars->avatar(), -1);

    // A finger that drags the grid scrolls it and picks nothing.
    const Vector2 alto = at - Vector2(0, 60);
    touch(0, engine::TouchEvent::Phase::Press, at);
    // Two moves of 30 pixels upwards bring the finger 60 pixels from where it pressed, and the
    // grid scrolls down in answer.
    drag(0, at - Vector2(0, 30), Vector2(0, -30));
    drag(0, alto, Vector2(0, -30));
    touch(0, engine::TouchEvent::Phase::Release, alto);
    h.step();
    EXPECT_GT(p->area().scroll_vertical(), 0.0f);
    EXPECT_EQ(chars->avatar(), -1);
    // Back to the top, or `at` would no longer lie on cell 5.
    p->area().set_scroll_vertical(0);
    h.step();

    // A release less than 12 pixels away picks: stored, marked, closed.
    press(at);
    // 8 pixels on both axes is a distance of about 11.3, just under the limit of 12.
    release(at + Vector2(8, 8));
    h.step();
    EXPECT_EQ(chars->avatar(), 5);
    EXPECT_FALSE(p->is_visible_in_tree());
    // The picker is hidden by a pick, not freed: `p` and `c5` stay in use here and through the
    // next opening.
    EXPECT_TRUE(c5->selected());

    // At the next opening the account's portrait is marked.
    chars->conta.avatar = 9;
    // The account was changed behind the picker's back, so opening must read the portrait again
    // and move the mark from 5 to 9.
    tela->open_avatar_picker();
    EXPECT_TRUE(p->buttons()[9]->selected());
    EXPECT_FALSE(c5->selected());
    p->fechar.emit();
    EXPECT_FALSE(p->is_visible_in_tree());
}

TEST_F(LobbyTela, AvatarPickerFitsTheScreen) {
    abrir();
    tela->open_avatar_picker();
    h.step();
    scenes::AvatarPicker* p = tela->avatar_picker();
    EXPECT_FLOAT_EQ(p->area().custom_minimum_size().x, 838.0f);
    EXPECT_FLOAT_EQ(p->area().custom_minimum_size().y, 440.0f);
    EXPECT_FLOAT_EQ(p->buttons()[0]->size().x, 96.0f);
    const engine::Rect2 r = p->global_rect();
    // The centred window must start on a whole pixel.
    EXPECT_EQ(r.position.x, std::round(r.position.x));
    gui().set_viewport_size({800, 480});
    p->fit_to({800, 480});
    h.step();
    // size() is unscaled, so it is multiplied by the scale to get what the screen shows. At 800 x
    // 480 the limits are 752 and 441.6 pixels, with half a pixel allowed for rounding.
    EXPECT_LE(p->size().x * p->scale().x, 0.94f * 800 + 0.5f);
    EXPECT_LE(p->size().y * p->scale().y, 0.92f * 480 + 0.5f);
}

TEST_F(LobbyTela, MenuButtonsLeadOnAndSairSignsOutOnce) {
    // A city is set beforehand so that the check below can see it being cleared on the way to the
    // hub.
    chars->current_city = "cidade";
    abrir();
    struct Caso {
        const char* texto;
        int px;
        float margem;
    };
    for (const Caso& c : {Caso{"Entrar na cidade", 38, 84}, Caso{"Personagem", 36, 0},
                          Caso{"Configurações", 30, 84}, Caso{"Sair", 36, 0}}) {
        ui::BigButton* b = tela->botao(c.texto);
        ASSERT_NE(b, nullptr) << c.texto;
        EXPECT_EQ(b->font_px, c.px) << c.texto;
        EXPECT_EQ(b->margem_icone, c.margem) << c.texto;
    }
    EXPECT_EQ(Lobby::menu_font_px("XL", "Jogar"), 46);

    clicar(tela->botao("Personagem"));
    clicar(tela->botao("Entrar na cidade"));
    EXPECT_EQ(chars->current_city, "");
    EXPECT_TRUE(chars->in_hub);
    // The router only notes where it was sent and the lobby stays in place, which is why one test
    // can press several buttons in turn.
    EXPECT_EQ(router->idas, (std::vector<std::string>{ui::ServicoRouter::CHAR_SCENE,
                                                      ui::ServicoRouter::GAME_SCENE}));
    // Emptied so that whatever appears from here on comes from the settings or the sign-out.
    router->idas.clear();

    clicar(tela->botao("Configurações"));
    EXPECT_NE(root()->find_child("Configuracoes"), nullptr);

    // The second call comes while the first sign-out is still waiting and must not start another.
    // The scene changes only after `saida` has its answer.
    tela->sair();
    tela->sair();
    h.step();
    EXPECT_EQ(sessao->logouts, 1);
    EXPECT_TRUE(router->idas.empty()) << "after the sign-out only";
    sessao->saida.set(true);
    h.step(1.0 / 60, 2);
    // A call after the finished sign-out must not start a new one or add a second scene change.
    tela->sair();
    h.step();
    EXPECT_EQ(sessao->logouts, 1);
    EXPECT_EQ(router->idas, (std::vector<std::string>{ui::ServicoRouter::AUTH_SCENE}));
}

TEST_F(LobbyTela, VisualOpensTheOutfitEditorAndAnApplyRedrawsTheCard) {
    chars->conta.selected = "sorcerer";
    abrir();
    EXPECT_EQ(tela->outfit_window(), nullptr);
    clicar(tela->slot("armadura"));
    clicar(&tela->stage());
    EXPECT_EQ(tela->outfit_window(), nullptr) << "only \"Visual\" opens it";
    // A look the card does not show yet: applied, the card shows it.
    world::LookRecord x = chars->look_of("sorcerer");
    x.set("s", 1);
    x.set("a", 3);
    chars->set_look("sorcerer", x);
    // Storing a look does not redraw the card. Without this difference the check after apply()
    // would pass even if nothing was redrawn.
    ASSERT_NE(engine::Variant(tela->stage().outfit()->look()), engine::Variant(x));
    clicar(tela->botao("Visual"));
    scenes::OutfitWindow* w = tela->outfit_window();
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->is_visible_in_tree());
    EXPECT_EQ(w->cls(), "sorcerer");
    // Nothing was edited, so what gets applied is the look the window read from the account when
    // it opened.
    w->apply();
    h.step();
    EXPECT_FALSE(w->is_visible_in_tree());
    EXPECT_EQ(engine::Variant(tela->stage().outfit()->look()), engine::Variant(x));

    // "X" only hides it; the next opening edits the class selected then.
    tela->open_outfit();
    w->fechar.emit();
    EXPECT_FALSE(w->is_visible_in_tree());
    chars->conta.selected = "druid";
    clicar(tela->botao("Visual"));
    // The window is kept and reused, so the class must be read again at every opening and not just
    // when the window is built.
    EXPECT_EQ(tela->outfit_window(), w);
    EXPECT_EQ(w->cls(), "druid");
}

TEST_F(LobbyTela, GShowsAndHidesTheStageGrid) {
    abrir();
    EXPECT_FALSE(tela->stage().grade()->is_visible());
    key(engine::keys::G, true);
    // Only the press toggles. If the release did too, the grid would be hidden again by the check
    // below.
    key(engine::keys::G, false);
    EXPECT_TRUE(tela->stage().grade()->is_visible());
    key(engine::keys::G, true);
    EXPECT_FALSE(tela->stage().grade()->is_visible());
}

TEST_F(LobbyTela, ThePrologueReplaysOnceAtATimeAndLeavesTheAccountAlone) {
    abrir();
    // The account's flags before the replay, compared after it has ended.
    const engine::Dictionary flags = chars->conta.flags;
    clicar(tela->botao("Rever historia"));
    intro::IntroCena* cena = tela->historia();
    ASSERT_NE(cena, nullptr);
    EXPECT_TRUE(cena->revisao);
    auto* camada = dynamic_cast<engine::CanvasLayer*>(tela->find_child("Historia"));
    ASSERT_NE(camada, nullptr);
    EXPECT_EQ(camada->level(), Lobby::CAMADA_HISTORIA);

    // Pressed again while it shows: nothing new.
    tela->rever_historia();
    h.step();
    EXPECT_EQ(tela->historia(), cena);
    int camadas = 0;
    // find_child() stops at one match, so the children are counted to catch a second layer.
    for (int i = 0; i < tela->child_count(); ++i)
        if (tela->child(i)->name() == "Historia") ++camadas;
    EXPECT_EQ(camadas, 1);

    // Its end takes the layer away and the lobby is as it was.
    cena->terminou.emit(true);
    // The layer is gone only after this step. `cena` must not be used from here on, and historia()
    // has to return null so that the button can start a new replay.
    h.step();
    EXPECT_EQ(tela->historia(), nullptr);
    EXPECT_EQ(tela->find_child("Historia"), nullptr);
    EXPECT_EQ(engine::Variant(chars->conta.flags), engine::Variant(flags));
    EXPECT_TRUE(rede.pedidos.empty());
    clicar(tela->botao("Rever historia"));
    EXPECT_NE(tela->historia(), nullptr);
}

TEST(LobbySlot, OutlinesForEveryKindButTheBag) {
    for (const char* k :
         {"amuleto", "capacete", "arma", "armadura", "escudo", "anel", "calca", "bota"}) {
        auto tracos = scenes::LobbySlot::contorno(k);
        ASSERT_FALSE(tracos.empty()) << k;
        for (const auto& t : tracos)
            for (const Vector2& p : t) {
                // Outlines are drawn in a unit square from -1 to 1 on both axes; a point beyond
                // that would fall outside the cell when scaled to it.
                EXPECT_LE(std::abs(p.x), 1.0f) << k;
                EXPECT_LE(std::abs(p.y), 1.0f) << k;
            }
    }
    // The bag has no outline; in the tests above its cell shows a plain backpack even when the
    // record names none. An unknown kind gives an empty list too, not an error.
    EXPECT_TRUE(scenes::LobbySlot::contorno("mochila").empty());
    EXPECT_TRUE(scenes::LobbySlot::contorno("").empty());
}

}  // namespace
