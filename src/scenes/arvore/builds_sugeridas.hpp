#pragma once

#include <string>
#include <vector>

#include "engine/core/variant.hpp"

namespace scenes {

// One suggested build: "nome", "classe", "pontos" (optional, 0), "keystone"
// (optional, ""), "nos", "slots", "auras", "runas".
using BuildRecord = engine::Dictionary;

// The suggested builds of the game data, read afresh at every call.
class BuildsSugeridas {
  public:
    static constexpr const char* PATH = "data/arvore/builds.json";

    // The file's records in file order; none when it is missing or not a JSON
    // array. A record that lacks a required field, or has one of the wrong
    // kind, is left out with a log line.
    static std::vector<BuildRecord> ler();
    // Those of `cls` first, then the others, each group in file order.
    static std::vector<BuildRecord> em_ordem(const std::string& cls);
};

}  // namespace scenes
