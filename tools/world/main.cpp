// world_art <picture table> <game data folder>
// Writes the island tiles, the world-map floors and decor and the prologue shots.
#include "io/tool_main.hpp"
#include "world/world_art.hpp"

int main(int argc, char** argv) {
    return tools::io::run_tool(argc, argv, "world_art", tools::world::WorldArt::build);
}
