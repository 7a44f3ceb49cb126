// creature_sheets <creature table> <game data folder>
// Paints the sheet of every creature of the table and writes data/creatures.json.
#include <cstdio>
#include <string>

#include "creatures/creature_sheet.hpp"
#include "io/file_io.hpp"

int main(int argc, char** argv) {
    using namespace tools;
    if (argc != 3) {
        std::fprintf(stderr, "usage: creature_sheets <creature table> <game data folder>\n");
        return 2;
    }
    std::string text;
    io::FileIo::Result r = io::FileIo::read(argv[1], text);
    if (!r.ok) {
        std::fprintf(stderr, "creature_sheets: %s\n", r.error.c_str());
        return 1;
    }
    creatures::CreatureSheet::Output out = creatures::CreatureSheet::build(text);
    if (!out.ok) {
        std::fprintf(stderr, "creature_sheets: %s: %s\n", argv[1], out.error.c_str());
        return 1;
    }
    r = io::FileIo::write_all(argv[2], out.files);
    if (!r.ok) {
        std::fprintf(stderr, "creature_sheets: %s\n", r.error.c_str());
        return 1;
    }
    return 0;
}
