#pragma once

#include <cstdint>
#include <string>

#include "engine/core/variant.hpp"
#include "game/world/sim_map.hpp"

namespace world {

// Turns a map source record, or any map dictionary of the same family (English or
// Portuguese keys), into the SimMap a world is built on. Stateless.
class MapLoader {
  public:
    static constexpr const char* MAP_PATH = "teste_floresta";

    // Never fails: missing keys take their defaults. "solid" and the masks always
    // hold exactly cols x rows bytes.
    static SimMap parse(const engine::Dictionary& map);
    // A slug ("name", "name@6") or a game-data path; {} when nothing loads.
    static SimMap load_file(const std::string& path = MAP_PATH);
    // Border cells blocked, plus every cell of each [x, y, w, h] wall inside the grid.
    static SimMap synthetic(int64_t cols, int64_t rows, const engine::Array& walls = {});
    // The map slug a path names, or "".
    static std::string slug_de(const std::string& path);
    // `n` cells of a "solid" value, 1 where blocked: bytes, a text (a character
    // other than "0", "." or blank blocks) or a list (non-zero blocks); cells
    // past its end are free.
    static engine::PackedByteArray solid_cells(const engine::Variant& v, size_t n);
};

}  // namespace world
