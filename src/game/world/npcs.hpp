#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "game/world/npc_record.hpp"
#include "game/world/sim_map.hpp"

namespace world {

// The NPC catalogue of data/npcs.json: turns the NPC placements of a map into NPC
// records, marks their tiles solid, finds the one within talking range and the point
// in front of it, and holds the shops.
class Npcs {
  public:
    static constexpr const char* NPCS_PATH = "data/npcs.json";
    static constexpr double ALCANCE_PADRAO = 2.6;

    // The file with every key at its default when absent: "alcance_falar" 2.6,
    // "lojas" {}, "npcs" {}, "generico" {}.
    static const engine::Dictionary& catalogo();
    // Replaces the cached file (tests and hosts); {} makes the next call read it.
    static void set_catalogo(engine::Dictionary d);

    static std::string slug(const std::string& nome);
    // {"tipo", "itens"}, or {} when unknown or not an object.
    static engine::Dictionary loja(const std::string& id);
    // Placements {"nome", "x", "y", "dir"} in order; appends its warnings.
    static engine::Array resolver(const engine::Array& colocacoes,
                                  std::vector<std::string>& avisos);
    static void bloquear(SimMap& mapa, const engine::Array& npcs);
    // The nearest NPC within range (a negative range takes the catalogue's); of
    // several at the same distance the last; {} when none.
    static NpcRecord perto(const engine::Array& npcs, engine::Vector2 pos, double alcance = -1.0);
    static engine::Vector2 ponto_de_falar(const NpcRecord& npc);
};

}  // namespace world
