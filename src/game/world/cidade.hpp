#pragma once

#include <cstdint>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "game/sim/entity.hpp"
#include "game/world/loja_item.hpp"
#include "game/world/npc_record.hpp"
#include "game/world/sim_map.hpp"

namespace world {

// The hub city of data/cidade.json: its NPCs, its map, the way out to the world map,
// and the shop rules. The shop window applies these to the local player before the
// server answers, so they must give the server's result.
class Cidade {
  public:
    static constexpr const char* CIDADE_PATH = "data/cidade.json";
    static constexpr int64_t SINTETICO_COLS = 40;
    static constexpr int64_t SINTETICO_ROWS = 26;
    static constexpr int64_t PRECO_MIN = 10;
    static constexpr int64_t PRECO_MAX = 25000;

    // {"nome": "Cidade", "mapa": "cidade", "inicio": [5, 5]} when the file is missing.
    static const engine::Dictionary& data();
    static engine::Array npcs();
    static NpcRecord npc(const std::string& id);
    static NpcRecord npc_perto(engine::Vector2 pos);
    // Never empty: a walled 40 x 26 map when the city's own does not load.
    static SimMap montar_mapa();
    static engine::Rect2 saida();
    static void limpar_cache();

    static engine::Array pocoes(const std::string& loja = "pocoes");
    // A potion of the shop "pocoes" whatever the NPC's shop; {} when unknown or when
    // its price is not above 0 (a free potion is a data error, not a gift).
    static LojaItem pocao(const std::string& id);
    static int64_t quantas(const sim::Entity& p, const std::string& id);
    // "" (bought), "item", "ouro" or "cheia"; the player is unchanged on a refusal.
    static std::string comprar_pocao(sim::Entity& p, const std::string& id, int64_t qtd);
    static int64_t max_pocoes(const sim::Entity& p, const std::string& id);
    static int64_t preco_venda(const std::string& item_id);
    static bool venda_estimada(const std::string& item_id);
    static int64_t vender_item(sim::Entity& p, int64_t idx);
    static int64_t vender_tudo(sim::Entity& p);
};

}  // namespace world
