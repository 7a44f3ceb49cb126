/*
 * Checks the city's rules: buying potions, selling items, and building the city map with its
 * merchant and exit. Cidade's functions are static, so what they read comes from the JSON the
 * fixture puts in place and from the shared item catalog, while gold, bag and potions live in the
 * entity passed in. Each trade is checked both by its return value and by what it leaves in that
 * entity, since a refusal must change nothing.
 */
#include "game/world/cidade.hpp"

#include <gtest/gtest.h>

#include <string>

#include "dados_mundo.hpp"
#include "game/sim/equipment.hpp"

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;
using world::Cidade;
using namespace mundo_teste;

namespace {

const char* LOJAS = R"({"lojas": {"pocoes": {"tipo": "pocoes", "itens": [
    {"id": "vida", "compra": 50}, {"id": "mana", "compra": 12}, {"id": "vida_forte", "compra": 40},
    {"id": "gratis", "compra": 0}, {"id": "negativa", "compra": -3}]}},
  "npcs": {"mercador": {"barraca": {}}}})";

// The entries cover the ways to price a sale: a stated venda, a venda of 0, none at all with and
// without attributes, and a very high nivel.
const char* ITENS = R"({
  "bag": {"slot": "mochila", "capacidade": 2},
  "com_venda": {"venda": 33, "nivel": 50},
  "estimado": {"nivel": 10, "ataque": 5},
  "nada": {},
  "caro": {"nivel": 300, "defesa": 2},
  "poder": {"ataque": 1, "defesa": 1, "armadura": 1, "defesa_base": 1, "venda": 0}})";

class CidadeTest : public DadosMundo {
  protected:
    void SetUp() override {
        DadosMundo::SetUp();
        put("data/npcs.json", LOJAS);
        sim::Equipment::set_catalog(json(ITENS));
        p.kind = "player";
        p.type = "knight";
        p.equip["mochila"] = "bag";  // 2 places + the bonus of 4
        // Index 1 counts "vida" and index 2 "mana"; other potions are counted by id in pocoes_t.
        p.potions = {0, 0, 0};
    }
    void TearDown() override {
        // The catalog is shared by the whole process, so it is emptied here to keep these items
        // out of later tests.
        sim::Equipment::set_catalog({});
        DadosMundo::TearDown();
    }
    sim::Entity p;
};

TEST_F(CidadeTest, PurchaseTable) {
    struct Caso {
        const char* id;
        int64_t qtd;
        int64_t ouro;
        const char* res;
        int64_t ouro_fim;
    };
    // An empty result means bought. "item" covers an unknown id, a quantity below 1 and a price
    // that is not positive; "ouro" means too little gold. Three "vida" cost 3 x 50 = 150, so 149
    // is refused untouched and 150 leaves 0.
    const Caso casos[] = {
        {"nenhuma", 1, 1000, "item", 1000},
        {"vida", 0, 1000, "item", 1000},
        {"vida", -2, 1000, "item", 1000},
        {"gratis", 5, 1000, "item", 1000},
        {"negativa", 5, 1000, "item", 1000},
        {"vida", 3, 149, "ouro", 149},
        {"vida", 3, 150, "", 0},
        {"vida", INT64_MAX / 10, 1000, "ouro", 1000},  // the cost would not fit in 64 bits
        {"vida_forte", 2, 100, "", 20},
        {"mana", 1, 12, "", 0},
    };
    for (const auto& c : casos) {
        // A fresh copy for each row, so one purchase does not pay for or fill the bag of the next.
        sim::Entity e = p;
        e.gold = c.ouro;
        EXPECT_EQ(Cidade::comprar_pocao(e, c.id, c.qtd), c.res) << c.id << " x" << c.qtd;
        EXPECT_EQ(e.gold, c.ouro_fim) << c.id;
    }
    sim::Entity e = p;
    e.gold = 200;
    ASSERT_EQ(Cidade::comprar_pocao(e, "vida", 2), "");
    ASSERT_EQ(Cidade::comprar_pocao(e, "mana", 1), "");
    ASSERT_EQ(Cidade::comprar_pocao(e, "vida_forte", 1), "");
    EXPECT_EQ(e.potions[1], 2);
    EXPECT_EQ(e.potions[2], 1);
    EXPECT_EQ(e.pocoes_t["vida_forte"], 1);
    EXPECT_EQ(Cidade::quantas(e, "vida_forte"), 1);
}

TEST_F(CidadeTest, FullBagRefusesOnlyANewStack) {
    p.gold = 1000;
    p.inventory = {"nada", "nada", "nada", "nada", "nada"};
    p.pocoes_t["vida_forte"] = 1;  // 5 items + 1 stack = 6 places used of 6
    EXPECT_EQ(Cidade::comprar_pocao(p, "vida_forte", 1), "");
    EXPECT_EQ(p.pocoes_t["vida_forte"], 2);
    const int64_t ouro = p.gold;
    // "mana" has a count of 0, so it would need a seventh place, while the "vida_forte" above only
    // joined a stack that already had one.
    EXPECT_EQ(Cidade::comprar_pocao(p, "mana", 1), "cheia");
    EXPECT_EQ(p.gold, ouro);
    EXPECT_EQ(p.potions[2], 0);
}

TEST_F(CidadeTest, MaxPotionsAndShopList) {
    p.gold = 99;
    // Whole potions that 99 gold pays for: 99 / 50 = 1 and 99 / 40 = 2. A price of 0 gives 0 and
    // must not be divided by.
    EXPECT_EQ(Cidade::max_pocoes(p, "vida"), 1);
    EXPECT_EQ(Cidade::max_pocoes(p, "vida_forte"), 2);
    EXPECT_EQ(Cidade::max_pocoes(p, "gratis"), 0);
    EXPECT_EQ(Cidade::max_pocoes(p, "nenhuma"), 0);
    Array ids;
    for (const Variant& v : Cidade::pocoes()) ids.push_back(v.as_dict().get_string("id"));
    // Entries without a positive price are left out of the list, and the rest keep the order of
    // the JSON.
    EXPECT_EQ(ids, (Array{"vida", "mana", "vida_forte"}));
    EXPECT_TRUE(Cidade::pocoes("outra").empty());
}

TEST_F(CidadeTest, SalePricesAndEstimates) {
    struct Caso {
        const char* id;
        int64_t preco;
        bool estimado;
    };
    // A positive venda is used as it stands, whatever the nivel; a venda of 0 counts as none and
    // is estimated. An item with no fields is still worth 20, and the four attributes of "poder"
    // together add 48 to that. An unknown id is worth 0 but still reports as estimated.
    const Caso casos[] = {{"com_venda", 33, false}, {"estimado", 125, true}, {"nada", 20, true},
                          {"caro", 25000, true},    {"poder", 68, true},     {"nenhum", 0, true}};
    for (const auto& c : casos) {
        EXPECT_EQ(Cidade::preco_venda(c.id), c.preco) << c.id;
        EXPECT_EQ(Cidade::venda_estimada(c.id), c.estimado) << c.id;
    }
}

TEST_F(CidadeTest, SellingOneItemOrTheWholeBag) {
    p.gold = 5;
    p.inventory = {"com_venda", "nada", "estimado"};
    // Index 3 is one past the end; a bad index returns 0 and removes nothing.
    EXPECT_EQ(Cidade::vender_item(p, 3), 0);
    EXPECT_EQ(Cidade::vender_item(p, -1), 0);
    EXPECT_EQ(p.inventory.size(), 3u);
    EXPECT_EQ(Cidade::vender_item(p, 1), 20);
    EXPECT_EQ(p.gold, 25);
    EXPECT_EQ(p.inventory, (std::vector<std::string>{"com_venda", "estimado"}));
    // 33 + 125 = 158, paid on top of the 25 already held.
    EXPECT_EQ(Cidade::vender_tudo(p), 158);
    EXPECT_EQ(p.gold, 183);
    EXPECT_TRUE(p.inventory.empty());
    EXPECT_EQ(Cidade::vender_tudo(p), 0);
}

TEST_F(CidadeTest, CityMapFallsBackToASyntheticOne) {
    world::SimMap m = Cidade::montar_mapa();
    EXPECT_EQ(m.get_int("cols"), 40);
    EXPECT_EQ(m.get_int("rows"), 26);
    // The start is the centre of tile (5, 5), hence the halves.
    EXPECT_EQ(m.get("player_start"), Variant(Vector2(5.5f, 5.5f)));
    EXPECT_TRUE(m.get_bool("segura"));
    EXPECT_EQ(Cidade::saida(), (engine::Rect2{Vector2(0, 0), Vector2(1, 1)}));
    EXPECT_EQ(Cidade::data().get_string("mapa"), "cidade");
}

TEST_F(CidadeTest, CityMapFromItsFiles) {
    put("data/cidade.json", R"({"nome": "Vila", "mapa": "vila", "inicio": [3, 4],
                                "saida": {"x": 7, "y": 1, "w": 2, "h": 3}})");
    put("maps/vila/map.json",
        mapa_json(12, 10, 2, 2, R"(, "npcs": [{"nome": "Mercador", "x": 5, "y": 5}])"));
    // Drops what was cached, so that the files just put are the ones read.
    Cidade::limpar_cache();
    world::SimMap m = Cidade::montar_mapa();
    EXPECT_EQ(m.get_int("cols"), 12);
    EXPECT_EQ(m.get("player_start"), Variant(Vector2(3.5f, 4.5f)));
    EXPECT_TRUE(m.get_array("spawns").empty());
    EXPECT_TRUE(m.get("boss").is_nil());
    const auto& s = *m.get("solid").get_if<engine::PackedByteArray>();
    // The index is row x 12 columns + column: the stall of the merchant at (5, 5) covers tile (4,
    // 3) and tile (6, 6), but leaves (5, 7) free to stand on.
    EXPECT_EQ(s[3 * 12 + 4], 1);  // the stall of the merchant
    EXPECT_EQ(s[6 * 12 + 6], 1);
    EXPECT_EQ(s[7 * 12 + 5], 0);
    EXPECT_EQ(Cidade::npcs().size(), 1u);
    // The map entry gives just a name and a position; the id and the blocking stall tie it to
    // "mercador" in LOJAS.
    EXPECT_EQ(Cidade::npc("mercador").get_string("bloqueio"), "barraca");
    // Measured from the centre of the merchant's tile this is 7.0 - 5.5 = 1.5 tiles away, at the
    // edge of the free row below the stall.
    EXPECT_EQ(Cidade::npc_perto(Vector2(5.5f, 7.0f)).get_string("id"), "mercador");
    EXPECT_EQ(Cidade::saida(), (engine::Rect2{Vector2(7, 1), Vector2(2, 3)}));
}

}  // namespace
