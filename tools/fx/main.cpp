// fx_sheets <effect table> <game data folder>
// Writes the effect table and the effect and missile sheets it names.
#include "fx/fx_sheets.hpp"
#include "io/tool_main.hpp"

int main(int argc, char** argv) {
    return tools::io::run_tool(argc, argv, "fx_sheets", tools::fx::FxSheets::build);
}
