#pragma once

#include <string>

#include "engine/core/variant.hpp"

namespace world {

// A portal of a floor: an area that leads to another zone, named "portal-<destino>".
// The map's own settings for the portal are laid over these keys as they stand.
struct PortalRecord {
    std::string nome;
    engine::Array area;  // [x, y, w, h] in cells
    std::string destino;
    std::string entrada;
    engine::Dictionary ajustes;

    engine::Dictionary to_dict() const {
        engine::Dictionary d{
            {"nome", nome}, {"area", area}, {"destino", destino}, {"entrada", entrada}};
        for (const auto& [k, v] : ajustes) d.set(k, v);
        return d;
    }
};

}  // namespace world
