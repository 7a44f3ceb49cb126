// icon_sheets <icon table> <game data folder>
// Writes the picture icons the table names.
#include "icons/icon_sheets.hpp"
#include "io/tool_main.hpp"

int main(int argc, char** argv) {
    return tools::io::run_tool(argc, argv, "icon_sheets", tools::icons::IconSheets::build);
}
