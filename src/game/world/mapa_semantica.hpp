#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/world/leitura_record.hpp"

namespace world {

// What the places of one floor mean for play: named points, spawns, the player
// start, the boss, NPC placements, exits, portals and floor changes. Called by the
// map source while it builds a floor; every position it gives is a cell of the
// map's shared grid unless it is called absolute.
class MapaSemantica {
  public:
    // Floor change kinds, as andar.bin gives them per item id.
    static constexpr int A_DOWN = 1;
    static constexpr int A_NORTH = 2;
    static constexpr int A_SOUTH = 3;
    static constexpr int A_EAST = 4;
    static constexpr int A_WEST = 5;
    static constexpr int A_SOUTHALT = 6;
    static constexpr int A_EASTALT = 7;
    static constexpr int A_LADDER = 8;
    static constexpr int A_CORDA = 9;
    static constexpr int A_TELEPORTE = 10;
    static constexpr std::array<const char*, 11> NOMES_DEGRAU = {
        "nada",     "down",    "north",  "south", "east",     "west",
        "southalt", "eastalt", "ladder", "corda", "teleporte"};

    // Index of a kind name in NOMES_DEGRAU; 0 ("nada") for an unknown name.
    static int tipo_degrau(std::string_view nome);

    // One position of the map, over all floors: what stands there for floor changes.
    struct Celula {
        bool chao = false;
        bool solido = false;
        uint16_t tipos = 0;  // bit k set: kind k present (teleporte never)
        bool tem_tp = false;
        int64_t tp[3] = {0, 0, 0};  // teleport destination, absolute
    };
    using TabelaCelulas = std::unordered_map<uint64_t, Celula>;
    static uint64_t chave(int64_t x, int64_t y, int64_t z);

    // The cell table of a whole reading; `flags` and `andar` are the tileset tables.
    static TabelaCelulas tabela_celulas(const LeituraRecord& r, std::string_view flags,
                                        std::string_view andar);

    // Everything the floor's semantics read.
    struct Contexto {
        const LeituraRecord* leitura = nullptr;
        const engine::Dictionary* lado = nullptr;  // the side file ({} when none)
        bool principal = false;                    // the floor built is the main floor
        int64_t andar_principal = 7;
        int64_t z = 7;
        int64_t ox = 0, oy = 0, cols = 0, rows = 0;
        const std::string* solid = nullptr;  // "0"/"1" per cell
        std::vector<int32_t> tiles;          // the floor's tiles, file order, one per cell
        size_t n_andares = 1;
        std::string xml_monstros, xml_npcs, xml_zonas;  // file texts, "" when none
        bool tem_npcs = false;
        std::string nome_npcs;  // the NPC file's name, without folder
        std::vector<std::string> tipos_chefe;
        std::function<bool(const std::string& slug)> criatura;  // a creature sheet exists
        // Gives the cell table (building it on first use), or null when the tables
        // needed for it are missing.
        std::function<const TabelaCelulas*()> celulas;
    };

    // Sets "pontos", "spawns", "player_start", "boss", "npcs", "saida" (when found),
    // "saidas", "portais", "degraus", "teleportes" and "muda" of the record, and
    // appends its findings.
    static void montar(const Contexto& c, engine::Dictionary& rec, std::vector<std::string>& avisos,
                       std::vector<std::string>& erros);
};

}  // namespace world
