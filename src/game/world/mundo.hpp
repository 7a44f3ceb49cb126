#pragma once

#include <string>

#include "engine/core/variant.hpp"
#include "game/world/cidade_def.hpp"
#include "game/world/fase_def.hpp"
#include "game/world/fase_ref.hpp"
#include "game/world/sim_map.hpp"

namespace world {

// The campaign: the ordered cities of the world map, each with its ordered stages,
// read from data/mundo.json on first use.
class Mundo {
  public:
    static constexpr const char* MUNDO_PATH = "data/mundo.json";

    // The file with every key at its default when absent: "cidades" [],
    // "pontos_spawn" [], "boss_pos" [44, 16].
    static const engine::Dictionary& data();
    // Replaces the cached file (tests and hosts); {} makes the next call read it.
    static void set_data(engine::Dictionary d);

    static engine::Array cidades();
    static CidadeDef cidade(const std::string& id);
    static FaseRef achar_fase(const std::string& id);
    // The next stage of the same city, "" after its last one or for an unknown id.
    static std::string proxima(const std::string& id);
    static FaseDef primeira_fase();
    // The stage's map with its groups placed at the shared spawn points and its boss
    // at the shared boss tile; {} when the map does not load.
    static SimMap montar_mapa(const FaseDef& fase);
    // The spawn point that group i of g stands at, of p points; -1 without points.
    static int64_t ponto_do_grupo(int64_t i, int64_t g, int64_t p);
};

}  // namespace world
