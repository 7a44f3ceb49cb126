#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace world {

// One spawn of a map, in cells relative to the map's origin.
struct SpawnRecord {
    std::string monstro;  // monster type (a slug)
    int64_t x = 0;
    int64_t y = 0;
    int64_t qtd = 1;
    int64_t raio = 2;
    std::optional<int64_t> respawn_s;         // absent when the source gives none
    std::vector<std::array<int64_t, 2>> pts;  // the members' own cells

    bool operator==(const SpawnRecord&) const = default;
};

}  // namespace world
