#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "mapgen/map_description.hpp"
#include "tileset/item_table.hpp"

namespace tools::mapgen {

// Turns a map description into the files of the map's folder maps/<slug>/: the OTBM
// file, the editor's XML side files the map needs (monsters, NPCs, zones, houses)
// and the game's side file <slug>.jogo.json.
class MapGenerator {
  public:
    struct Output {
        bool ok = false;
        std::string error;
        // Path relative to the game data folder -> contents.
        std::vector<std::pair<std::string, std::string>> files;
        // Side files of this map that the description does not make (to be removed,
        // so that a file dropped from the description does not linger).
        std::vector<std::string> stale;
    };

    // The slug names the folder and the files: [a-z0-9_-]+.
    static bool valid_slug(std::string_view slug);

    static Output generate(std::string_view slug, std::string_view description_json,
                           const tileset::ItemTable& table);
    static Output generate(std::string_view slug, const MapDescription& map,
                           const tileset::ItemTable& table);
};

}  // namespace tools::mapgen
