// Fuzz target of the account reader: "personagens.json" as kept offline and the
// account the game server sends. Whatever the text holds, the account reads,
// every class can be shown and applied to a player, and what it writes reads
// back to the same account (so a save loses nothing that was read).
//
// In the test build it runs over a fixed-seed stream of damaged account files;
// the clang build with CLIENTE_FUZZ makes a libFuzzer target of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "game/sim/entity.hpp"
#include "game/world/conta.hpp"
#include "support/fuzz_alvo.hpp"
#include "support/fuzz_entrada.hpp"
#include "support/shipped_data.hpp"

namespace {

bool verificar(std::span<const uint8_t> bytes) {
    engine::GameData& dados = engine::GameData::instance();
    if (dados.root().empty()) dados.set_root(support::source_root() / "gamedata");
    const engine::JsonResult j = engine::json_parse(support::como_texto(bytes));
    if (!j.ok || !j.value.is_dict()) return true;
    world::Conta c;
    c.from_dict(j.value.as_dict());
    if (!world::Conta::classe_valida(c.selected)) return false;
    for (const char* cls : world::Conta::ORDER) {
        c.info(cls);
        c.look_of(cls);
        c.tree_of(cls);
        c.pontos_livres(cls);
        sim::Entity e;
        e.type = cls;
        c.apply_to(e);
        c.apply_tree(e);
    }
    const world::ContaDict escrito = c.to_dict();
    world::Conta lido;
    lido.from_dict(escrito);
    return lido.to_dict() == escrito;
}

const char* const CONTA = R"({
  "selected": "paladin", "avatar": 12, "vip": ["Ana", "Bia"],
  "flags": {"intro_cidade": true, "tutorial": false},
  "mundo": {"a1": {"stars": 3, "best": 41.5}, "a2": {"stars": 1, "best": 1e9}},
  "grimorio": {"magias": ["fogo"], "runas": [], "chefes": {"dragon": 1}},
  "chars": {
    "knight": {"level": 4, "xp": 120, "gold": 33, "equip": {"weapon": "espada"},
               "inventory": ["pocao", "escudo"], "potions": {"hp": 2, "mana": 1},
               "look": {"head": 3, "body": 7, "legs": 1, "feet": 0, "addons": 1},
               "arvore": {"nos": {"k1": 1, "k2": 2}, "loadout": {"1": "golpe", "3": "grito"}}},
    "paladin": {"level": 1, "arvore": {"nos": {}, "loadout": {}}}
  }
})";

std::vector<std::vector<uint8_t>> sementes() {
    return {support::bytes_de(CONTA)};
}

}  // namespace

#ifdef CLIENTE_LIBFUZZER

CLIENTE_ALVO_FUZZ(verificar, sementes)

#else

#include <gtest/gtest.h>

namespace {

TEST(ContaFuzz, DamagedAccountsReadAndWriteBackWhole) {
    support::LogCalado calado;
    const engine::JsonResult j = engine::json_parse(CONTA);
    ASSERT_TRUE(j.ok);
    world::Conta c;
    c.from_dict(j.value.as_dict());
    EXPECT_EQ(c.selected, "paladin");
    EXPECT_EQ(c.avatar, 12);
    ASSERT_EQ(support::primeira_recusa(sementes(), verificar), -1) << "first rejected iteration";
}

}  // namespace

#endif
