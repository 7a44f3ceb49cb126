// outfit_sheets <outfit table> <game data folder>
// Paints the outfit and mount sheets with their recolour masks and writes
// data/outfits.json.
#include "io/tool_main.hpp"
#include "outfits/outfit_sheets.hpp"

int main(int argc, char** argv) {
    return tools::io::run_tool(argc, argv, "outfit_sheets", [](std::string_view text) {
        return tools::outfits::OutfitSheets::build(text);
    });
}
