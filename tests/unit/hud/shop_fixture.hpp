/*
 * Prepares a potion shop, a buying merchant and a player, and opens a shop window on them for each
 * test. SetUp() swaps the static NPC and equipment catalogues before a window exists, and
 * TearDown() swaps them back because they outlive the test. A test picks boticaria() or
 * mercador(), passes it to abrir(), then acts on `loja` and answers its requests through `rede`.
 * The window and the test share the entity `ent`, so holdings can be changed or checked directly
 * on it.
 */
#pragma once

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/hud/shop_window.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/equipment.hpp"
#include "game/world/npcs.hpp"
#include "janelas_fixture.hpp"
#include "support/rede_falsa.hpp"

namespace janelas_teste {

// A potion shop of known prices (life 100, mana 50, a "strong" tier 100 at
// level 10), a merchant, a small item catalogue (a sword paying 150, a helmet
// without a price, a ring paying 12000) and a level 5 player.
class ShopTest : public JanelasTest {
  protected:
    void SetUp() override {
        JanelasTest::SetUp();
        // The ids "vida", "mana" and "strong" are what the tests select by. "vida" costs 100, so
        // the starting 250 gold pays for 2 and leaves 50.
        engine::Dictionary pocoes{
            {"tipo", "pocoes"},
            {"itens", engine::Array{
                          engine::Dictionary{{"id", "vida"},
                                             {"nome", "Pocao de Vida"},
                                             {"compra", 100},
                                             {"cura", 60},
                                             {"imagem", "itens/pocao_vida.png"}},
                          engine::Dictionary{{"id", "mana"},
                                             {"nome", "Pocao de Mana"},
                                             {"compra", 50},
                                             {"nivel", 1},
                                             {"imagem", "itens/pocao_mana.png"}},
                          engine::Dictionary{{"id", "strong"},
                                             {"nome", "Pocao Forte"},
                                             {"compra", 100},
                                             {"cura", 180},
                                             {"nivel", 10},
                                             {"imagem", "itens/pocao_vida_forte.png"}},
                      }}};
        world::Npcs::set_catalogo(engine::Dictionary{
            {"lojas", engine::Dictionary{{"pocoes", pocoes},
                                         {"mercador", engine::Dictionary{{"tipo", "compra"}}}}}});
        // The helmet has no "venda" entry, so its sale price must come from elsewhere than the
        // catalogue. The sword's 150 and the ring's 12000 are stated outright.
        sim::Equipment::set_catalog(engine::Dictionary{
            {"espada", engine::Dictionary{{"nome", "Espada Longa"},
                                          {"slot", "arma"},
                                          {"nivel", 5},
                                          {"ataque", 14},
                                          {"venda", 150},
                                          {"imagem", "itens/sword.png"}}},
            {"elmo", engine::Dictionary{{"nome", "Elmo"},
                                        {"slot", "capacete"},
                                        {"nivel", 2},
                                        {"defesa", 3},
                                        {"armadura", 2},
                                        {"imagem", "itens/leather_helmet.png"}}},
            {"anel", engine::Dictionary{{"nome", "Anel Raro"},
                                        {"slot", "anel"},
                                        {"venda", 12000},
                                        {"imagem", "itens/wooden_shield.png"}}},
        });
        rede = add<support::RedeFalsa>();
        ent = std::make_shared<sim::Entity>();
        // Level 5 is below the 10 that "strong" asks for.
        ent->level = 5;
        ent->gold = 250;
        // Index 1 counts the "vida" potions: buying 2 takes it from 3 to 5.
        ent->potions = {0, 3, 0};
    }
    void TearDown() override {
        // The next use reads the shipped catalogues again.
        world::Npcs::set_catalogo({});
        sim::Equipment::set_catalog({});
    }

    // The "loja" value must match a key under "lojas" in the catalogue set by SetUp(), here
    // "pocoes" or "mercador".
    static world::NpcRecord npc(const char* id, const char* nome, const char* titulo,
                                const char* fala, const char* loja, const char* tipo,
                                const char* outfit, engine::Array cores) {
        return engine::Dictionary{
            {"id", id},
            {"nome", nome},
            {"titulo", titulo},
            {"fala", fala},
            {"loja", loja},
            {"tipo", tipo},
            {"look",
             engine::Dictionary{
                 {"o", outfit}, {"s", 1}, {"c", std::move(cores)}, {"a", 1}, {"m", ""}, {"r", 0}}}};
    }
    static world::NpcRecord boticaria() {
        return npc("boticaria", "Boticaria Lia", "Pocoes e elixires",
                   "Pocoes fresquinhas! Nao saia da vila sem elas.", "pocoes", "pocoes", "mage",
                   engine::Array{94, 86, 79, 114});
    }
    static world::NpcRecord mercador() {
        return npc("mercador", "Mercador Bento", "Compra e venda",
                   "Trago ouro por qualquer tralha que voce achar la fora.", "mercador", "compra",
                   "hunter", engine::Array{95, 116, 120, 115});
    }

    // Adds a new window on every call and points `loja` at it, so a test that opens a second one
    // must free the first itself. With `com_rede` false the window's `net` is left untouched.
    hud::ShopWindow* abrir(const world::NpcRecord& npc, bool com_rede = true) {
        loja = add<hud::ShopWindow>();
        loja->setup(npc, ent);
        if (com_rede) loja->net = rede;
        // Banners pile up over all windows opened in one test, since abrir() does not empty the
        // list.
        loja->mudou.connect([this](const std::string& t) { banners.push_back(t); });
        h.step();
        loja->fit_to({LARG, ALT});
        h.step();
        // Forgets the sounds made while opening, so tocou() counts start from the test's own first
        // action.
        audio->played.clear();
        return loja;
    }
    // Needs a live window: `loja` is null before abrir() and must not be used once a queue_free()
    // has taken effect.
    std::string msg() const { return loja->mensagem()->text(); }

    support::RedeFalsa* rede = nullptr;
    // Shared ownership lets a test drop its own reference and see whether anything else keeps the
    // player alive.
    std::shared_ptr<sim::Entity> ent;
    hud::ShopWindow* loja = nullptr;
    std::vector<std::string> banners;
};

}  // namespace janelas_teste
