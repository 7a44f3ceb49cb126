// outfit_sheets <outfit table> <game data folder>
// Paints the outfit and mount sheets with their recolour masks and writes
// data/outfits.json.
#include <cstdio>
#include <string>

#include "io/file_io.hpp"
#include "outfits/outfit_sheets.hpp"

int main(int argc, char** argv) {
    using namespace tools;
    if (argc != 3) {
        std::fprintf(stderr, "usage: outfit_sheets <outfit table> <game data folder>\n");
        return 2;
    }
    std::string text;
    io::FileIo::Result r = io::FileIo::read(argv[1], text);
    if (!r.ok) {
        std::fprintf(stderr, "outfit_sheets: %s\n", r.error.c_str());
        return 1;
    }
    outfits::OutfitSheets::Output out = outfits::OutfitSheets::build(text);
    if (!out.ok) {
        std::fprintf(stderr, "outfit_sheets: %s: %s\n", argv[1], out.error.c_str());
        return 1;
    }
    r = io::FileIo::write_all(argv[2], out.files);
    if (!r.ok) {
        std::fprintf(stderr, "outfit_sheets: %s\n", r.error.c_str());
        return 1;
    }
    return 0;
}
