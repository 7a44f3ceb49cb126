#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/game_data.hpp"
#include "engine/core/variant.hpp"
#include "game/world/mapa_fonte_record.hpp"

namespace world {

// The one place where a map becomes data: finds a map's files in the game data
// (OTBM map, side file, editor XML files, or a plain map.json), applies the shared
// tileset tables and assembles one record per floor, with a content hash that the
// game server computes the same way. Everything read is cached for the whole run;
// failures are not, so a repaired file loads on the next call.
class MapaFonte {
  public:
    static constexpr const char* DIR_TILESET = "maps/_tileset/";
    static constexpr uint8_t F_UNPASS = 1;
    static constexpr uint8_t F_BANK = 2;
    static constexpr uint8_t F_ORD_MASK = 12;

    // The map root when the caller gives none, and further roots tried for maps it
    // lacks. Roots are game-data folders ending in "/".
    static std::string raiz_padrao;
    static std::vector<std::string> raizes_extra;
    // A map whose grid would hold more cells than this is unreadable: one stray
    // tile far away must not make the program allocate gigabytes.
    static int64_t limite_celulas;

    // The record of the slug's floor ("name" the main floor, "name@6" floor 6), or
    // {} when it cannot be loaded. The copy is the caller's; what it holds is shared
    // with the cache and copied on write, so edits never reach the cache.
    static MapaFonteRecord carregar(const std::string& slug, const std::string& raiz = "");
    // The content hash of the slug's record, "" when it cannot be loaded.
    static std::string hash(const std::string& slug, const std::string& raiz = "");
    // The floor list of the slug's map (main floor first); [] without a usable OTBM map.
    static std::vector<int64_t> andares(const std::string& slug, const std::string& raiz = "");
    static int64_t principal(const std::string& slug, const std::string& raiz = "");
    static void limpar_cache();

    // Whether a slug that came from outside may name a map: a base of a-z, 0-9, "_"
    // and "-", optionally "@" and a floor number.
    static bool slug_valido(const std::string& slug);

    // Where game data is read; null (the default) is the program's game data.
    // Also empties the caches.
    static void usar_dados(const engine::GameData* dados);
    static const engine::GameData& dados();
};

}  // namespace world
