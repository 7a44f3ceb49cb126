/*
 * Buys and sells through the shop window and compares three things: the request the server
 * received, the player's gold and goods, and the message shown. The window changes the entity at
 * once and sends the request; an accepted answer leaves the change in place and a refused one
 * takes it back. Tests script refusals with rules on the test server, then wait until the window
 * is no longer busy before checking the final state.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "game/hud/shop_window.hpp"
#include "game/sim/entity.hpp"
#include "game/world/cidade.hpp"
#include "game/world/npcs.hpp"
#include "integration/autoload/net_rede.hpp"
#include "unit/autoload/pasta_usuario.hpp"

using Regra = devserver::ServidorJogoCompleto::Regra;
using hud::ShopWindow;

namespace {

// The shop window sending through the real connection service to the test
// game server on loopback, over the shipped shops and items.
class LojaRede : public net_test::NetRede {
  protected:
    void SetUp() override {
        NetRede::SetUp();
        engine::Gui::of(h_.tree()).set_viewport_size({1280, 720});
        ASSERT_TRUE(conectar());
        ent_ = std::make_shared<sim::Entity>();
        ent_->level = 3;
        ent_->gold = 500;
        // Slot 1 holds the potion called "vida", so the purchases below count up from 2.
        ent_->potions = {0, 2, 2};
    }

    // Builds the record the window expects: the catalogue entry of the NPC, plus its own id and
    // the type looked up from its shop. The node tree owns the window; loja_ is a plain pointer to
    // it.
    ShopWindow* abrir(const std::string& npc_id) {
        world::NpcRecord npc = world::Npcs::catalogo().get_dict("npcs").get_dict(npc_id);
        npc.set("id", npc_id);
        npc.set("tipo", world::Npcs::loja(npc.get_string("loja")).get_string("tipo"));
        loja_ = h_.root()->add(std::make_unique<ShopWindow>());
        loja_->setup(npc, ent_);
        loja_->net = net_;
        frame();
        return loja_;
    }
    // Frames until the window's request is answered.
    bool respondido() {
        return ate([&] { return !loja_->ocupado(); });
    }
    // A default Regra accepts, so a refusal needs just ok and the error text, which ends up in the
    // window's message.
    static Regra recusa(const std::string& erro) {
        Regra r;
        r.ok = false;
        r.erro = erro;
        return r;
    }
    std::string msg() const { return loja_->mensagem()->text(); }

    autoload_teste::PastaUsuario pasta_{"loja_rede"};
    std::shared_ptr<sim::Entity> ent_;
    ShopWindow* loja_ = nullptr;
};

}  // namespace

TEST_F(LojaRede, PurchasesAcceptedAndRefused) {
    abrir("alquimista");
    ASSERT_TRUE(loja_->eh_pocoes());
    ASSERT_EQ(loja_->pocao_sel(), "vida");
    // Prices are read from the game data, so a change of price does not break the test.
    const int64_t preco = world::Cidade::pocao("vida").get_int("compra");
    loja_->set_qtd(3);
    loja_->comprar();
    ASSERT_TRUE(loja_->ocupado());
    ASSERT_TRUE(respondido());
    auto reqs = srv_.requisicoes_de("loja.comprar");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].args.get_string("npc"), "alquimista");
    EXPECT_EQ(reqs[0].args.get_string("pocao"), "vida");
    EXPECT_EQ(reqs[0].args.get_int("qtd"), 3);
    // Three potions: gold falls by three times the price and the slot goes from 2 to 5.
    EXPECT_EQ(ent_->gold, 500 - 3 * preco);
    EXPECT_EQ(ent_->potions[1], 5);

    srv_.regra("loja.comprar", recusa("ouro"));
    loja_->set_qtd(2);
    loja_->comprar();
    // Before any answer the slot already shows 5 + 2 = 7. The refusal then brings back both the 5
    // and the gold.
    EXPECT_EQ(ent_->potions[1], 7);
    ASSERT_TRUE(respondido());
    // The second request did reach the server, so the refusal is the server's and not a local
    // check.
    EXPECT_EQ(srv_.requisicoes_de("loja.comprar").size(), 2u);
    EXPECT_EQ(ent_->gold, 500 - 3 * preco);
    EXPECT_EQ(ent_->potions[1], 5);
    EXPECT_EQ(msg(), "O servidor recusou: ouro");
}

TEST_F(LojaRede, SalesOfOneAndOfAllAcceptedAndRefused) {
    ent_->inventory = {"sword", "leather_helmet", "wooden_shield", "leather_boots"};
    abrir("mercador");
    ASSERT_FALSE(loja_->eh_pocoes());
    const int64_t espada = world::Cidade::preco_venda("sword");

    loja_->selecionar(0);
    loja_->vender();
    ASSERT_TRUE(respondido());
    auto vendas = srv_.requisicoes_de("loja.vender");
    ASSERT_EQ(vendas.size(), 1u);
    EXPECT_EQ(vendas[0].args.get_string("npc"), "mercador");
    EXPECT_EQ(vendas[0].args.get_int("idx"), 0);
    EXPECT_EQ(ent_->gold, 500 + espada);
    EXPECT_EQ(ent_->inventory.size(), 3u);

    srv_.regra("loja.vender", recusa("item"));
    // With the sword gone the list has moved up, so index 1 is now wooden_shield. After the
    // refusal the whole list is compared, because the item must return to its old place and not to
    // the end.
    loja_->selecionar(1);
    loja_->vender();
    ASSERT_TRUE(respondido());
    EXPECT_EQ(srv_.requisicoes_de("loja.vender").back().args.get_int("idx"), 1);
    EXPECT_EQ(ent_->inventory,
              (std::vector<std::string>{"leather_helmet", "wooden_shield", "leather_boots"}));
    EXPECT_EQ(msg(), "O servidor recusou: item");

    srv_.regra("loja.vender_tudo", recusa("npc"));
    // vender_tudo is called in pairs: the four calls in this test lead to two requests.
    loja_->vender_tudo();
    loja_->vender_tudo();
    EXPECT_TRUE(ent_->inventory.empty());
    ASSERT_TRUE(respondido());
    EXPECT_EQ(ent_->inventory.size(), 3u);
    EXPECT_EQ(ent_->gold, 500 + espada);

    // Replaces the refusing rule with a default one, so the same sale now goes through.
    srv_.regra("loja.vender_tudo", Regra{});
    loja_->vender_tudo();
    loja_->vender_tudo();
    ASSERT_TRUE(respondido());
    auto tudo = srv_.requisicoes_de("loja.vender_tudo");
    ASSERT_EQ(tudo.size(), 2u);
    EXPECT_EQ(tudo[1].args, (engine::Dictionary{{"npc", "mercador"}}));
    EXPECT_TRUE(ent_->inventory.empty());
    // Only a rise is checked, as the single prices of the three items are not added up here.
    EXPECT_GT(ent_->gold, 500 + espada);
}
