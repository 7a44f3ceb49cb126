#pragma once

#include <string>
#include <utility>
#include <vector>

#include "tileset/item_table.hpp"

namespace tools::tileset {

// Makes the shared tileset tables from the item table: maps/_tileset/flags.bin and
// andar.bin (one byte per item id), maps/_tileset/tileset.json (sprite cells), the
// atlas pages maps/_tileset/atlas_<page>.png and data/paredes_ids.json (the wall ids).
class TilesetBuilder {
  public:
    static constexpr int PAGE_CELLS = 16;  // a page is 16 x 16 cells of 32 pixels

    // flags.bin bits.
    static constexpr uint8_t F_UNPASS = 1;
    static constexpr uint8_t F_BANK = 2;

    struct Output {
        bool ok = false;
        std::string error;
        // Path relative to the game data folder -> file contents, in a fixed order.
        std::vector<std::pair<std::string, std::string>> files;
    };

    static Output build(const ItemTable& table);
    static uint8_t flag_byte(const ItemTable::Item& it);
};

}  // namespace tools::tileset
