#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace world {

// One spawn group of a monster or NPC file of the map editor, positions absolute.
struct GrupoSpawn {
    static constexpr int64_t SPAWNTIME_PADRAO = 60;

    struct Membro {
        std::string nome;  // as written in the file
        int64_t x = 0;
        int64_t y = 0;
        int64_t z = 7;
        int64_t spawntime = SPAWNTIME_PADRAO;  // seconds
        int64_t dir = -1;                      // facing as written; -1 when absent
        bool operator==(const Membro&) const = default;
    };

    int64_t cx = 0;
    int64_t cy = 0;
    int64_t cz = 7;
    int64_t raio = 2;
    std::vector<Membro> membros;

    bool operator==(const GrupoSpawn&) const = default;
};

}  // namespace world
