/*
 * Drives the shop window through clicks, held buttons, typed keys and direct calls, and checks
 * what the player, the server double and the screen end up with. Purchases and sales follow one
 * path: the holdings change at once, a request is queued, and the answer given through `rede`
 * either confirms them or has them put back. Direct calls such as comprar() bypass the disabled
 * buttons, which tests the guards inside the methods as well. Later tests cover late answers,
 * server texts, focus and the item card.
 */
#include "game/hud/shop_window.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "engine/input/key_codes.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/hud/item_compare.hpp"
#include "game/input/input2.hpp"
#include "game/world/cidade.hpp"
#include "shop_fixture.hpp"
#include "ui/med_slot.hpp"

using hud::ShopWindow;

namespace {

using janelas_teste::ShopTest;

// Makes a bag of `n` entries with the same id; duplicates are separate items. `n` must not be
// negative, as the cast would turn it into a huge size.
std::vector<std::string> bolsa(int n, const std::string& id = "espada") {
    return std::vector<std::string>(static_cast<size_t>(n), id);
}

}  // namespace

// INT64_MIN has no positive counterpart in int64_t, so a formatter that simply negates its input
// would overflow there. The short form rounds to one decimal below 10000 (1550 gives 1.6k, 9999
// gives 10.0k) and cuts to whole thousands from there on (25999 gives 25k).
TEST(ShopTexts, MoneyAndShortPrices) {
    const std::pair<int64_t, const char*> fmt_casos[] = {
        {0, "0"},
        {999, "999"},
        {1000, "1.000"},
        {1234567, "1.234.567"},
        {-1234, "-1.234"},
        {-5, "-5"},
        {INT64_MIN, "-9.223.372.036.854.775.808"},
    };
    for (const auto& [v, txt] : fmt_casos) EXPECT_EQ(ShopWindow::_fmt(v), txt) << v;
    const std::pair<int64_t, const char*> abrev_casos[] = {
        {0, "0"},        {999, "999"},   {1000, "1.0k"}, {1550, "1.6k"},
        {9999, "10.0k"}, {10000, "10k"}, {25999, "25k"},
    };
    for (const auto& [v, txt] : abrev_casos) EXPECT_EQ(ShopWindow::_abrev(v), txt) << v;
}

// --- Potions ---

TEST_F(ShopTest, TypedQuantitiesKeepToWhatTheGoldPays) {
    // 250 gold at 100 each pays for 250 / 100 = 2, so the typed 5 is lowered to 2, in the field
    // and in the quantity alike.
    abrir(boticaria());
    ASSERT_EQ(loja->pocao_sel(), "vida");
    engine::LineEdit* campo = loja->campo_qtd();
    apertar(campo);
    ASSERT_TRUE(campo->has_focus());
    type("5");
    EXPECT_EQ(campo->text(), "2");
    EXPECT_EQ(loja->qtd(), 2);
    EXPECT_EQ(msg(), "Seu ouro paga no maximo 2.");
    EXPECT_EQ(tocou("ui_error"), 1);
    EXPECT_EQ(loja->botao_comprar()->text(), "Comprar\n200 gp");

    // Non-digits are stripped; an empty field changes nothing.
    campo->select_all();
    // The letter replaces the selected "2" and is then stripped, which leaves the field empty
    // while the quantity stays 2.
    type("a");
    EXPECT_EQ(campo->text(), "");
    EXPECT_EQ(loja->qtd(), 2);
    // The "x" is dropped and the 1 is within the limit, so field and quantity agree again.
    type("1x");
    EXPECT_EQ(campo->text(), "1");
    EXPECT_EQ(loja->qtd(), 1);
    // Enter ends the typing.
    key(engine::keys::RETURN);
    EXPECT_FALSE(campo->has_focus());
}

TEST_F(ShopTest, HoldingPlusRepeatsFasterTheLongerItIsHeld) {
    // 10,000,000 gold at 100 each allows 100,000 potions, so the limit never interferes with the
    // timing.
    ent->gold = 100000 * 100;  // pays far more than any hold reaches
    abrir(boticaria());
    const engine::Vector2 mais = meio(*loja->botao_mais());
    press(mais);
    EXPECT_EQ(loja->qtd(), 2) << "one step at once";
    // Frames of 10 ms: nothing until 0.38 s, then one step each 0.07 s.
    struct Marca {
        double t;
        int64_t qtd;
    };
    // Repeats fall at 0.38, 0.45, 0.52, 0.59, 0.66 and 0.73 s. Starting from 2, that gives 3 after
    // the first, 5 by 0.53 s and 8 by 0.74 s.
    const Marca marcas[] = {{0.37, 2}, {0.40, 3}, {0.44, 3}, {0.46, 4}, {0.53, 5}, {0.74, 8}};
    double t = 0;
    for (const Marca& m : marcas) {
        // The small tolerance absorbs the rounding error of adding 0.01 repeatedly, which could
        // otherwise run one frame too many.
        while (t < m.t - 1e-9) {
            h.step(0.01);
            t += 0.01;
        }
        EXPECT_EQ(loja->qtd(), m.qtd) << "at " << m.t;
    }
    // Past 0.78 s each repeat steps by 2; past 10 s by the largest step, 25.
    auto passo_em = [&](double ate) {
        // `t` carries on from the marks above and from call to call, so the times passed in must
        // increase.
        while (t < ate) {
            h.step(0.01);
            t += 0.01;
        }
        const int64_t antes = loja->qtd();
        // Seven frames of 10 ms make one repeat interval, so the difference measured is the step
        // of a single repeat.
        for (int i = 0; i < 7; ++i) h.step(0.01);
        t += 0.07;
        return loja->qtd() - antes;
    };
    EXPECT_EQ(passo_em(0.85), 2);
    EXPECT_EQ(passo_em(1.25), 3);
    EXPECT_EQ(passo_em(10.5), 25);
    // A second later the step is still 25, which shows that it has stopped growing.
    EXPECT_EQ(passo_em(11.5), 25);
    release(mais);
    const int64_t solto = loja->qtd();
    // 0.30 s is more than four repeat intervals, enough to reveal a button that still counts as
    // held.
    h.step(0.01, 30);
    EXPECT_EQ(loja->qtd(), solto);
}

TEST_F(ShopTest, HoldingPlusAtTheMostTheGoldPaysRepeatsTheError) {
    abrir(boticaria());  // 250 gold, 100 each: at most 2
    const engine::Vector2 mais = meio(*loja->botao_mais());
    // The press itself goes from 1 to 2, which the gold still pays, so it makes no error sound.
    press(mais);
    EXPECT_EQ(loja->qtd(), 2);
    EXPECT_EQ(tocou("ui_error"), 0);
    h.step(0.01, 40);  // 0.40 s: the first repeat
    EXPECT_EQ(loja->qtd(), 2);
    EXPECT_EQ(tocou("ui_error"), 1);
    // 0.14 s more reaches 0.54 s and so covers the repeats at 0.45 and 0.52 s, each adding an
    // error to the first one.
    h.step(0.01, 14);  // two more repeats
    EXPECT_EQ(tocou("ui_error"), 3);
    release(mais);
    h.step(0.01, 20);
    EXPECT_EQ(tocou("ui_error"), 3);
    // Holding "-" stops at 1 without an error.
    press(meio(*loja->botao_menos()));
    // The press goes from 2 to 1, and the repeats from 0.38 s on find nothing left to take away.
    h.step(0.01, 60);
    release(meio(*loja->botao_menos()));
    EXPECT_EQ(loja->qtd(), 1);
    EXPECT_EQ(tocou("ui_error"), 3);
}

TEST_F(ShopTest, BuyingAppliesSendsAndWaitsForTheAnswer) {
    abrir(boticaria());
    loja->set_qtd(2);
    apertar(loja->botao_comprar());
    // 250 - 2 x 100 = 50, and the potions go from 3 to 5, before the server has answered.
    EXPECT_EQ(ent->gold, 50);
    EXPECT_EQ(ent->potions[1], 5);
    ASSERT_EQ(rede->pedidos.size(), 1u);
    EXPECT_EQ(rede->pedidos[0]->op, "loja.comprar");
    EXPECT_EQ(rede->pedidos[0]->args,
              (engine::Dictionary{{"npc", "boticaria"}, {"pocao", "vida"}, {"qtd", 2}}));
    EXPECT_EQ(tocou("buy"), 1);
    EXPECT_EQ(msg(), "Comprou 2x Pocao de Vida por 200 gp.");
    EXPECT_EQ(banners, (std::vector<std::string>{"Comprou 2x Pocao de Vida"}));
    EXPECT_EQ(loja->ouro()->text(), "50 gp");

    // One request at a time: the buy button waits for the answer.
    ent->gold = 1000;
    // With 1000 gold the purchase is affordable, so the button can only be disabled because of the
    // pending request.
    loja->refresh();
    EXPECT_TRUE(loja->ocupado());
    EXPECT_TRUE(loja->botao_comprar()->is_disabled());
    // Called directly, since a click on the disabled button would not show whether comprar()
    // itself refuses.
    loja->comprar();
    EXPECT_EQ(rede->pedidos.size(), 1u);
    rede->aceitar();
    h.step();
    h.step();
    EXPECT_FALSE(loja->ocupado());
    EXPECT_FALSE(loja->botao_comprar()->is_disabled());
    // Acceptance changes nothing more: the potions were already added when the request was sent.
    EXPECT_EQ(ent->potions[1], 5);
}

TEST_F(ShopTest, ARefusalPutsBackTheHoldingsOfThatPurchase) {
    // "strong" is counted in `pocoes_t` by id, while "vida" is counted in `potions` by index; a
    // refusal has to restore the right one.
    ent->pocoes_t["strong"] = 1;
    ent->gold = 300;
    abrir(boticaria());
    loja->selecionar_pocao("strong");
    loja->set_qtd(3);
    loja->comprar();
    // 3 x 100 takes all 300 gold and raises the count from 1 to 4. The refusal must undo both and
    // leave the "vida" count at 3.
    EXPECT_EQ(ent->gold, 0);
    EXPECT_EQ(ent->pocoes_t["strong"], 4);
    rede->recusar("ouro");
    h.step();
    h.step();
    EXPECT_EQ(ent->gold, 300);
    EXPECT_EQ(ent->pocoes_t["strong"], 1);
    EXPECT_EQ(ent->potions[1], 3);
    EXPECT_EQ(msg(), "O servidor recusou: ouro");
    EXPECT_EQ(banners.back(), "Compra/venda recusada");
    EXPECT_EQ(loja->ouro()->text(), "300 gp");
    EXPECT_FALSE(loja->botao_comprar()->is_disabled());
}

TEST_F(ShopTest, ALostAnswerLeavesTheHoldingsToTheServersNextState) {
    for (const char* erro : {"timeout", "desconectado"}) {
        // Each round starts from the same holdings and an empty request list, because the round
        // before left its purchase applied.
        ent->gold = 250;
        ent->potions = {0, 3, 0};
        rede->pedidos.clear();
        abrir(boticaria());
        loja->comprar();
        ASSERT_EQ(ent->gold, 150);
        rede->recusar(erro);
        h.step();
        h.step();
        // The server may have applied it: nothing is put back.
        EXPECT_EQ(ent->gold, 150) << erro;
        EXPECT_EQ(ent->potions[1], 4) << erro;
        EXPECT_EQ(msg(), std::string("O servidor recusou: ") + erro);
        EXPECT_FALSE(loja->ocupado());
        // The window goes away on the next step, so the following round opens its own without an
        // old one on screen.
        loja->queue_free();
        h.step();
    }
}

TEST_F(ShopTest, PurchasesTheBagOrTheGoldCannotTake) {
    ent->inventory = bolsa(24);  // the default bag is full
    abrir(boticaria());
    // A new kind needs a free place in the bag, and all 24 are taken; the gold alone would have
    // been enough.
    loja->selecionar_pocao("strong");  // a kind the player has none of
    loja->comprar();
    EXPECT_EQ(msg(), "Mochila cheia: libere um espaco.");
    EXPECT_EQ(ent->gold, 250);
    EXPECT_TRUE(rede->pedidos.empty());
    // A kind already held still fits.
    loja->selecionar_pocao("vida");
    loja->comprar();
    EXPECT_EQ(ent->potions[1], 4);
    EXPECT_EQ(rede->pedidos.size(), 1u);
    // Settles the first purchase, so the refusal further down is due to the gold and not to a
    // pending request.
    rede->aceitar();
    h.step();

    ent->gold = 40;
    loja->refresh();
    EXPECT_EQ(loja->botao_comprar()->text(), "Sem ouro\npara comprar");
    EXPECT_TRUE(loja->botao_comprar()->is_disabled());
    EXPECT_EQ(loja->aviso()->text(), "Voce precisa de 100 gp");
    loja->comprar();
    EXPECT_EQ(msg(), "Ouro insuficiente.");
    // The list keeps answered requests, so a count of 1 still stands for the earlier purchase and
    // shows that nothing new was sent.
    EXPECT_EQ(rede->pedidos.size(), 1u);
}

TEST_F(ShopTest, APotionAboveThePlayersLevelSaysSoAndCanBeBought) {
    ent->gold = 1000;
    abrir(boticaria());
    loja->selecionar_pocao("strong");
    // The label is looked up once and read after each selection, so the window must update this
    // same label rather than replace it.
    auto* req = loja->detalhe()->get_node_as<engine::Label>("Requisito");
    ASSERT_NE(req, nullptr);
    EXPECT_EQ(req->text(), "Nivel 10 para usar (voce e nivel 5; da para comprar e guardar)");
    loja->selecionar_pocao("vida");
    EXPECT_EQ(req->text(), "Qualquer nivel");
    loja->selecionar_pocao("strong");
    loja->comprar();
    EXPECT_EQ(ent->pocoes_t["strong"], 1);
}

// --- Selling ---

TEST_F(ShopTest, SellingTheItemOnTheSecondPageSendsItsIndex) {
    // A page holds 24 cells, so 31 items need two pages and index 30 is cell 30 - 24 = 6 of the
    // second one.
    ent->inventory = bolsa(31, "elmo");
    ent->inventory[30] = "espada";
    abrir(mercador());
    apertar(loja->botao_proxima());
    EXPECT_EQ(loja->page(), 1);
    EXPECT_EQ(loja->preco_celula(6)->text(), "150");
    // Cell 7 would be index 31, one past the end of the bag, and shows no price.
    EXPECT_EQ(loja->preco_celula(7)->text(), "");
    apertar(loja->celula(6));
    EXPECT_EQ(loja->sel(), 30);
    EXPECT_EQ(tocou("ui_select"), 1);
    EXPECT_EQ(loja->botao_vender()->text(), "Vender\n+150 gp");
    apertar(loja->botao_vender());
    ASSERT_EQ(rede->pedidos.size(), 1u);
    EXPECT_EQ(rede->pedidos[0]->op, "loja.vender");
    // The request names the place in the bag and not the item id, counted over the whole bag and
    // not within the page.
    EXPECT_EQ(rede->pedidos[0]->args, (engine::Dictionary{{"npc", "mercador"}, {"idx", 30}}));
    EXPECT_EQ(ent->gold, 400);
    // Indices 24 to 29 remain on the second page, so the view need not jump back.
    EXPECT_EQ(ent->inventory.size(), 30u);
    EXPECT_EQ(msg(), "Vendeu Espada Longa por 150 gp.");
    EXPECT_EQ(banners.back(), "Vendeu Espada Longa (+150 gp)");
    EXPECT_EQ(loja->sel(), -1);
    // The bag shrank to 30 entries: the second page still exists.
    EXPECT_EQ(loja->page(), 1);
}

TEST_F(ShopTest, ARefusedSalePutsTheItemBackInItsPlace) {
    ent->inventory = {"elmo", "espada", "anel"};
    abrir(mercador());
    loja->selecionar(1);
    loja->vender();
    // The sold item leaves at once and the ring moves from index 2 to 1.
    EXPECT_EQ(ent->inventory, (std::vector<std::string>{"elmo", "anel"}));
    // One request at a time: both sale buttons wait.
    EXPECT_TRUE(loja->botao_vender()->is_disabled());
    EXPECT_TRUE(loja->botao_vender_tudo()->is_disabled());
    // Picking another item does not lift the wait: the second vender() sends nothing.
    loja->selecionar(0);
    loja->vender();
    EXPECT_EQ(rede->pedidos.size(), 1u);
    rede->recusar("item");
    h.step();
    h.step();
    // The sword returns to index 1 and is not appended; sales are sent by index, so the order has
    // to be as it was.
    EXPECT_EQ(ent->inventory, (std::vector<std::string>{"elmo", "espada", "anel"}));
    EXPECT_EQ(ent->gold, 250);
    EXPECT_EQ(msg(), "O servidor recusou: item");
    EXPECT_EQ(loja->sel(), -1);
    EXPECT_FALSE(loja->botao_vender_tudo()->is_disabled());
}

TEST_F(ShopTest, SellingEverythingTakesTwoPresses) {
    // 25 items are one more than a page holds, which gives the page buttons somewhere to go.
    ent->inventory = bolsa(25, "elmo");
    ent->inventory[0] = "espada";
    abrir(mercador());
    // The helmet's price is asked of the same function the game has for it, so the test does not
    // fix the estimate's value.
    const int64_t total = 150 + 24 * world::Cidade::preco_venda("elmo");
    EXPECT_EQ(loja->botao_vender_tudo()->text(),
              "Vender tudo (25 itens)\n+" + ShopWindow::_fmt(total) + " gp");
    // Arming is undone by picking a cell and by turning the page.
    struct Passo {
        const char* desarma;
        std::function<void()> fazer;
    };
    // The order matters: turning back works only from the second page, where the step before
    // leaves the window.
    const Passo passos[] = {
        {"selecting", [&] { apertar(loja->celula(2)); }},
        {"next page", [&] { apertar(loja->botao_proxima()); }},
        {"previous page", [&] { apertar(loja->botao_anterior()); }},
    };
    for (const Passo& p : passos) {
        apertar(loja->botao_vender_tudo());
        ASSERT_TRUE(loja->tudo_armado()) << p.desarma;
        EXPECT_EQ(loja->botao_vender_tudo()->text(),
                  "Confirmar: vender tudo\n+" + ShopWindow::_fmt(total) + " gp");
        p.fazer();
        EXPECT_FALSE(loja->tudo_armado()) << p.desarma;
        EXPECT_TRUE(rede->pedidos.empty());
    }
    // The first press arms and the second sells; every way of disarming was tried above, so the
    // window starts unarmed here.
    apertar(loja->botao_vender_tudo());
    apertar(loja->botao_vender_tudo());
    EXPECT_TRUE(ent->inventory.empty());
    EXPECT_EQ(ent->gold, 250 + total);
    ASSERT_EQ(rede->pedidos.size(), 1u);
    EXPECT_EQ(rede->pedidos[0]->op, "loja.vender_tudo");
    EXPECT_EQ(rede->pedidos[0]->args, (engine::Dictionary{{"npc", "mercador"}}));
    EXPECT_EQ(msg(), "Vendeu 25 itens por " + ShopWindow::_fmt(total) + " gp.");
    // The banner prints the plain number, while the message above groups its thousands with dots.
    EXPECT_EQ(banners.back(), "Vendeu 25 itens (+" + std::to_string(total) + " gp)");
    rede->aceitar();
    h.step();
    EXPECT_TRUE(loja->botao_vender_tudo()->is_disabled()) << "an empty bag";
    // Called directly past the disabled button, to reach the method's own check for an empty bag.
    loja->vender_tudo();
    EXPECT_EQ(msg(), "A mochila esta vazia.");
}

TEST_F(ShopTest, SellingWithoutASelectionAsksForOne) {
    ent->inventory = {"elmo"};
    abrir(mercador());
    EXPECT_TRUE(loja->botao_vender()->is_disabled());
    EXPECT_EQ(loja->botao_vender()->text(), "Vender\nescolha um item");
    // The button is disabled without a selection, so only a direct call reaches this message and
    // its error sound.
    loja->vender();
    EXPECT_EQ(msg(), "Escolha um item da mochila.");
    EXPECT_EQ(tocou("ui_error"), 1);
    // The helmet has no price of its own: the detail says it is estimated.
    loja->selecionar(0);
    EXPECT_NE(loja->detalhe()->get_node("Estimado"), nullptr);
}

// --- Lifetimes ---

TEST_F(ShopTest, AnAnswerAfterTheWindowIsGoneTouchesOnlyWhatIsLeft) {
    ent->inventory = {"espada"};
    abrir(mercador());
    loja->selecionar(0);
    loja->vender();
    loja->queue_free();
    // The window is freed in this step, before the refusal arrives, so the answer must not reach
    // back into it.
    h.step();
    rede->recusar("item");
    h.step();
    h.step();
    // The player outlives the window and still gets the sword back, and the gold falls from 400 to
    // 250 again.
    EXPECT_EQ(ent->inventory, (std::vector<std::string>{"espada"}));
    EXPECT_EQ(ent->gold, 250);
    EXPECT_EQ(banners.size(), 1u) << "only the sale's own";

    // Neither window nor player is left.
    abrir(mercador());
    loja->selecionar(0);
    loja->vender();
    // Watches the player without owning it. If the pending request held a shared reference, the
    // pointer would not expire after the reset below.
    std::weak_ptr<sim::Entity> fraco = ent;
    loja->queue_free();
    ent.reset();
    h.step();
    ASSERT_TRUE(fraco.expired());
    rede->recusar("item");
    h.step();
    h.step();
    // The refused request has been dealt with although nobody was left to take its result.
    EXPECT_EQ(rede->esperando(), 0);
}

TEST_F(ShopTest, ServerTextsAreCleanedAndCut) {
    world::NpcRecord npc = mercador();
    // A line break, an escape character and 200 extra letters try both the cleaning and the
    // 40-byte limit; size() counts bytes.
    npc.set("nome", "Bento\n\x1b[31mMau" + std::string(200, 'x'));
    ent->inventory = {"espada"};
    abrir(npc);
    EXPECT_EQ(loja->titulo().find('\n'), std::string::npos);
    EXPECT_EQ(loja->titulo().find('\x1b'), std::string::npos);
    EXPECT_LE(loja->titulo().size(), 40u);
    loja->selecionar(0);
    loja->vender();
    rede->recusar("rate\x07\nlimite" + std::string(100, 'z'));
    h.step();
    h.step();
    EXPECT_EQ(msg().find('\x07'), std::string::npos);
    // The limit covers the prefix plus at most 32 bytes of the server's reason.
    EXPECT_LE(msg().size(), std::string("O servidor recusou: ").size() + 32);
}

TEST_F(ShopTest, Shots) {
    ent->gold = 1234;
    abrir(boticaria());
    loja->set_qtd(3);
    h.step(1.0 / 60, 20);
    // The window fits within 96 % x 94 % of the screen, centred.
    const engine::Vector2 a = ponto(*loja, {0, 0});
    const engine::Vector2 b = ponto(*loja, loja->size());
    // Half of the unused 4 % and 6 % gives margins of 2 % at the sides and 3 % above and below,
    // with one pixel of tolerance.
    EXPECT_GE(a.x, LARG * 0.02f - 1);
    EXPECT_LE(b.x, LARG * 0.98f + 1);
    EXPECT_GE(a.y, ALT * 0.03f - 1);
    EXPECT_LE(b.y, ALT * 0.97f + 1);
    salvar(quadro(), "windows_loja.png");
    loja->queue_free();
    h.step();

    ent->inventory = {"espada", "elmo", "anel", "elmo", "espada"};
    ent->equip["capacete"] = "elmo";
    abrir(mercador());
    // The ring is selected while the pointer rests on the helmet, so the picture shows a selection
    // and an item card at once.
    loja->selecionar(2);
    move(meio(*loja->celula(1)));
    h.step(1.0 / 60, 20);
    ASSERT_NE(loja->tip(), nullptr);
    salvar(quadro(), "windows_loja_venda.png");
}

TEST_F(ShopTest, TheQuantityFieldSilencesGameKeysOnlyWhileItHasFocus) {
    // The input service's `typing` flag is what the quantity field switches on and off here.
    auto* in = add<input::Input2>();
    abrir(boticaria());
    apertar(loja->campo_qtd());
    EXPECT_TRUE(in->typing);
    key(engine::keys::RETURN);
    EXPECT_FALSE(in->typing);
    // A window closed while its field has focus gives the keys back.
    apertar(loja->campo_qtd());
    ASSERT_TRUE(in->typing);
    loja->queue_free();
    h.step();
    // If the flag stayed set after the window closed, the game would go on treating key presses as
    // typed text.
    EXPECT_FALSE(in->typing);
}

TEST_F(ShopTest, AShopWithNothingToSellOffersNothingToBuy) {
    // Replaces the fixture's catalogue before opening; this shop has the potion type but no
    // "itens" entry at all.
    world::Npcs::set_catalogo(engine::Dictionary{
        {"lojas", engine::Dictionary{{"pocoes", engine::Dictionary{{"tipo", "pocoes"}}}}}});
    abrir(boticaria());
    EXPECT_EQ(loja->pocao_sel(), "");
    EXPECT_NE(loja->find_child("NadaAVenda", true), nullptr);
    EXPECT_TRUE(loja->botao_comprar()->is_disabled());
    loja->comprar();
    EXPECT_TRUE(rede->pedidos.empty());
    EXPECT_EQ(ent->gold, 250);
}

TEST_F(ShopTest, PointingAtACellComparesItsItemWithTheWornOne) {
    ent->inventory = {"espada", "elmo"};
    ent->equip["capacete"] = "elmo";
    abrir(mercador());
    move(meio(*loja->celula(1)));
    h.step();
    ASSERT_NE(loja->tip(), nullptr);
    // The bag's helmet has the same id as the worn one, so there is nothing to compare.
    EXPECT_FALSE(loja->tip()->comparando()) << "the very helmet worn: one card";
    // An empty cell shows nothing; leaving the item's cell takes the card away.
    move(meio(*loja->celula(5)));
    h.step();
    EXPECT_EQ(loja->tip(), nullptr);
    move(meio(*loja->celula(0)));
    h.step();
    ASSERT_NE(loja->tip(), nullptr);
    EXPECT_TRUE(loja->tip()->comparando()) << "the sword beside the empty weapon slot";
    // Selling the item takes its card away.
    loja->selecionar(0);
    loja->vender();
    // Checked without another step or pointer move: the sale itself must remove the card, although
    // the pointer still rests on the cell.
    EXPECT_EQ(loja->tip(), nullptr);
}
