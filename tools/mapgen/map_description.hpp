#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/world/grupo_spawn.hpp"
#include "tileset/item_table.hpp"

namespace tools::mapgen {

// A map as written by hand: one ASCII grid per floor with a legend of tileset item
// names, plus the places that the editor's side files and the game's side file hold.
// Positions are cells of the grid (x right, y down, from 0); floors are OTBM floor
// numbers (7 is ground level, larger is deeper). The file is JSON:
//
//   "descricao": text,            "origem": [x, y] absolute position of cell (0, 0),
//   "legenda": {char: [item names, the ground first]},
//   "andares": {"7": [rows...], "8": [rows...]}   (the first floor is the main one),
//   "pontos": {name: [x, y], [x, y, z] or a list of [x, y, z]} -> waypoints,
//   "zonas": {name: [[x, y, w, h] or [x, y, w, h, z], ...]} -> tile zones + zones file,
//   "pz": [[x, y, w, h(, z)], ...]                -> protection-zone tiles,
//   "casas": [{"id", "nome", "area": [x, y, w, h(, z)]}] -> house tiles + house file,
//   "teleportes": [{"de": [x, y, z], "para": [x, y, z]}]  (a teleporte item at "de"),
//   "monstros", "npcs": [{"centro": [x, y(, z)], "raio", "membros":
//        [{"nome", "x", "y" (the member's own cell), "spawntime", "dir" 0..3}]}]
//        -> monster and NPC files,
//   "jogo": the game's side file, written as it stands.
class MapDescription {
  public:
    struct Rect {
        int x = 0, y = 0, w = 0, h = 0, z = 7;
        bool has(int cx, int cy, int cz) const {
            return cz == z && cx >= x && cy >= y && cx < x + w && cy < y + h;
        }
    };
    struct Cell {
        int ground = 0;  // 0 for none
        std::vector<int> items;
        bool empty = true;  // the legend gives no item: no tile is written
    };
    struct Floor {
        int z = 7;
        std::vector<Cell> cells;  // cols x rows, row by row
    };
    struct Ponto {
        std::string nome;
        int x = 0, y = 0, z = 7;
    };
    struct Zona {
        std::string nome;
        int id = 0;
        std::vector<Rect> rects;
    };
    struct Casa {
        int id = 0;
        std::string nome;
        Rect area;
    };
    struct Teleporte {
        int x = 0, y = 0, z = 7;
        int dx = 0, dy = 0, dz = 7;
    };
    struct Result {
        bool ok = false;
        std::string error;
    };

    Result parse(std::string_view json, const tileset::ItemTable& table);

    std::string descricao;
    int ox = 1000, oy = 1000;
    int cols = 0, rows = 0;
    std::vector<Floor> floors;  // the main floor first
    std::vector<Ponto> pontos;
    std::vector<Zona> zonas;
    std::vector<Rect> pz;
    std::vector<Casa> casas;
    std::vector<Teleporte> teleportes;
    std::vector<world::GrupoSpawn> monstros;  // positions absolute, as in the XML files
    std::vector<world::GrupoSpawn> npcs;
    bool has_jogo = false;
    engine::Dictionary jogo;

    const Floor* floor(int z) const;
    bool inside(int x, int y, int z) const {
        return floor(z) && x >= 0 && y >= 0 && x < cols && y < rows;
    }
    int main_z() const { return floors.empty() ? 7 : floors.front().z; }
};

}  // namespace tools::mapgen
