#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>

#include "engine/core/file_source.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/core/variant.hpp"

namespace support {

// The checkout the tests were built from: CLIENTE_SOURCE, which the test entry
// point sets, or the folder above tests/ for runs without it.
inline std::filesystem::path source_root() {
    if (const char* src = std::getenv("CLIENTE_SOURCE"); src && *src) return src;
    return std::filesystem::path(__FILE__).parent_path().parent_path().parent_path();
}

// A file of the game data as it stands in the checkout (sources, not the build).
inline std::filesystem::path shipped_path(const std::string& rel) {
    return source_root() / "gamedata" / rel;
}

// A shipped JSON file as a dictionary; empty when it is missing, unparsable or
// not a dictionary.
inline engine::Dictionary shipped_dict(const std::string& rel) {
    auto text = engine::read_file(shipped_path(rel));
    if (!text) return {};
    engine::JsonResult r = engine::json_parse(*text);
    return r.ok ? r.value.as_dict() : engine::Dictionary();
}

// Points the game-data resolver at the data folder the build generated
// (CLIENTE_DATA), unless a test already chose a root.
inline void use_built_data() {
    engine::GameData& g = engine::GameData::instance();
    if (const char* d = std::getenv("CLIENTE_DATA"); d && g.root().empty()) g.set_root(d);
}

}  // namespace support
