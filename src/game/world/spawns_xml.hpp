#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/world/grupo_spawn.hpp"
#include "game/world/spawn_record.hpp"

namespace world {

// The map editor's XML side files (monster, NPC and zone files) and what the map
// makes of their spawn groups. Readers take the file's text; a missing file is
// read as "" and, like an unparsable one, gives an empty result.
class SpawnsXml {
  public:
    struct Chefe {
        std::string monstro;  // slug
        int64_t x = 0;        // relative to the origin
        int64_t y = 0;
        int64_t respawn_s = GrupoSpawn::SPAWNTIME_PADRAO;
        bool operator==(const Chefe&) const = default;
    };
    struct Separacao {
        std::vector<GrupoSpawn> grupos;  // without their boss members; emptied groups dropped
        std::optional<Chefe> chefe;
    };
    // Whether a creature of this slug exists.
    using ChecaCriatura = std::function<bool(const std::string& slug)>;

    static std::vector<GrupoSpawn> ler_monstros(std::string_view texto);
    static std::vector<GrupoSpawn> ler_npcs(std::string_view texto);
    // Zone id -> name as written, in the order the file first gives each id.
    static engine::Dictionary ler_zonas(std::string_view texto);

    // One spawn per monster type per group. Members failing `existe` are skipped
    // with one warning per distinct name, appended to `avisos` when given.
    static std::vector<SpawnRecord> agrupar_spawns(const std::vector<GrupoSpawn>& grupos,
                                                   int64_t ox, int64_t oy,
                                                   const ChecaCriatura& existe = {},
                                                   std::vector<std::string>* avisos = nullptr);

    static Separacao separar_chefe(const std::vector<GrupoSpawn>& grupos,
                                   const std::vector<std::string>& tipos_chefe, int64_t ox,
                                   int64_t oy);
};

}  // namespace world
