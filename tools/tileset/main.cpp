// tileset_builder <item table> <game data folder>
// Writes the shared tileset tables and atlas pages made from the item table.
#include <cstdio>
#include <string>

#include "io/file_io.hpp"
#include "tileset/item_table.hpp"
#include "tileset/tileset_builder.hpp"

int main(int argc, char** argv) {
    using namespace tools;
    if (argc != 3) {
        std::fprintf(stderr, "usage: tileset_builder <item table> <game data folder>\n");
        return 2;
    }
    std::string text;
    io::FileIo::Result r = io::FileIo::read(argv[1], text);
    if (!r.ok) {
        std::fprintf(stderr, "tileset_builder: %s\n", r.error.c_str());
        return 1;
    }
    tileset::ItemTable table;
    tileset::ItemTable::Result t = table.parse(text);
    if (!t.ok) {
        std::fprintf(stderr, "tileset_builder: %s: %s\n", argv[1], t.error.c_str());
        return 1;
    }
    tileset::TilesetBuilder::Output out = tileset::TilesetBuilder::build(table);
    if (!out.ok) {
        std::fprintf(stderr, "tileset_builder: %s\n", out.error.c_str());
        return 1;
    }
    r = io::FileIo::write_all(argv[2], out.files);
    if (!r.ok) {
        std::fprintf(stderr, "tileset_builder: %s\n", r.error.c_str());
        return 1;
    }
    return 0;
}
