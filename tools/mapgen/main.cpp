// map_generator <item table> <map description> <game data folder>
// Writes maps/<slug>/ from the description; the slug is the description's file name
// without its extensions (cidade.mapa.json -> cidade).
#include <cstdio>
#include <filesystem>
#include <string>

#include "io/file_io.hpp"
#include "mapgen/map_generator.hpp"
#include "tileset/item_table.hpp"

// Everything is read, parsed and generated in memory first, so a mistake in either input ends the
// run with the game data folder untouched. The item table has to be parsed before generate(),
// which looks up the description's item names in it.
int main(int argc, char** argv) {
    using namespace tools;
    if (argc != 4) {
        std::fprintf(stderr,
                     "usage: map_generator <item table> <map description> <game data folder>\n");
        return 2;
    }
    std::string table_text, source;
    io::FileIo::Result r = io::FileIo::read(argv[1], table_text);
    // Skipped after a failed first read, so r still holds that error.
    if (r.ok) r = io::FileIo::read(argv[2], source);
    if (!r.ok) {
        std::fprintf(stderr, "map_generator: %s\n", r.error.c_str());
        return 1;
    }
    tileset::ItemTable table;
    tileset::ItemTable::Result t = table.parse(table_text);
    if (!t.ok) {
        std::fprintf(stderr, "map_generator: %s: %s\n", argv[1], t.error.c_str());
        return 1;
    }
    std::string slug = std::filesystem::path(argv[2]).filename().string();
    // Without a dot find() gives npos and the whole name stays.
    slug = slug.substr(0, slug.find('.'));
    mapgen::MapGenerator::Output out = mapgen::MapGenerator::generate(slug, source, table);
    if (!out.ok) {
        std::fprintf(stderr, "map_generator: %s: %s\n", argv[2], out.error.c_str());
        return 1;
    }
    // Side files this map no longer has go first; if a removal fails, nothing is written.
    r = io::FileIo::remove_all(argv[3], out.stale);
    if (r.ok) r = io::FileIo::write_all(argv[3], out.files);
    if (!r.ok) {
        std::fprintf(stderr, "map_generator: %s\n", r.error.c_str());
        return 1;
    }
    return 0;
}
