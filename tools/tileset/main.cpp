// tileset_builder <item table> <game data folder>
// Writes the shared tileset tables and atlas pages made from the item table.
#include "io/tool_main.hpp"
#include "tileset/item_table.hpp"
#include "tileset/tileset_builder.hpp"

int main(int argc, char** argv) {
    using namespace tools::tileset;
    return tools::io::run_tool(argc, argv, "tileset_builder", [](std::string_view text) {
        ItemTable table;
        ItemTable::Result t = table.parse(text);
        if (!t.ok) return TilesetBuilder::Output{false, t.error, {}};
        return TilesetBuilder::build(table);
    });
}
