#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/sim/entity.hpp"

namespace hud {

// The player's holdings taken just before a local purchase or sale, put back
// when the server refuses that change.
struct ShopSnapshot {
    int64_t gold = 0;
    std::array<int64_t, 3> potions{};
    std::map<std::string, int64_t> pocoes_t;
    std::vector<std::string> inventory;

    static ShopSnapshot de(const sim::Entity& p) {
        return {p.gold, p.potions, p.pocoes_t, p.inventory};
    }
    void aplicar(sim::Entity& p) const {
        p.gold = gold;
        p.potions = potions;
        p.pocoes_t = pocoes_t;
        p.inventory = inventory;
    }
};

}  // namespace hud
