#pragma once

#include <cstdint>

#include "engine/core/variant.hpp"

namespace scenes {

// The quest column of the match: what the room asks of the player.
class Missoes {
  public:
    // The hub's errands, in the order they show.
    static constexpr const char* CIDADE[] = {
        "Rei Edmar: investigue a cratera",
        "Fale com a Alquimista Lira",
        "Venda os espolios ao Mercador Bento",
        "Portao leste: Mapa-Mundi",
    };

    struct Estado {
        bool hub = false;
        bool zona_livre = false;
        // A stage record, or {"nome", "mapa"} outside the campaign.
        engine::Dictionary fase;
        int64_t kills = 0;
        int64_t meta = 1;
        bool has_boss = false;
        bool boss_dead = false;
    };

    static engine::Array lista(const Estado& e);
};

}  // namespace scenes
