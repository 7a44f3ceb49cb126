#pragma once

#include <optional>
#include <string>

#include "engine/core/variant.hpp"

namespace view {

// What a host tells the match view's `setup`; every field is optional.
struct GameSceneOpts {
    // The map to load when no prepared map is used.
    std::string map_name;
    // The name shown on the local player when its entity has none; unset
    // keeps the view's current one.
    std::optional<std::string> player_name;
    // Use the map `preparar_mapa` built, when that build succeeded.
    bool mapa_pronto = false;
    // Cloud shadows over the map, with the cloud layer's options.
    bool nuvens = false;
    engine::Dictionary nuvens_opts;
};

}  // namespace view
