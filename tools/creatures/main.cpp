// creature_sheets <creature table> <game data folder>
// Paints the sheet of every creature of the table and writes data/creatures.json.
#include "creatures/creature_sheet.hpp"
#include "io/tool_main.hpp"

int main(int argc, char** argv) {
    return tools::io::run_tool(argc, argv, "creature_sheets", [](std::string_view text) {
        return tools::creatures::CreatureSheet::build(text);
    });
}
