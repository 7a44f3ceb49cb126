#pragma once

#include <cstdint>
#include <string>

#include "engine/core/variant.hpp"

namespace view {

// What a portal's requirement is checked against, made by the match screen
// for every check. Absent keys take their defaults.
struct PortalCtx {
    int64_t nivel = 1;         // the local player's level
    engine::Dictionary flags;  // the account's flags
    bool existe = true;        // the destination zone is in the zone directory
    std::string zona_base;     // base id of the zone the player is in
    engine::Array fases;       // ids of the stages the player has cleared
    engine::Array itens;       // ids of the items the player holds

    // From a record with the keys "nivel", "flags", "existe", "zona_base",
    // "fases" and "itens".
    static PortalCtx de(const engine::Dictionary& d) {
        PortalCtx c;
        c.nivel = d.get_int("nivel", 1);
        c.flags = d.get_dict("flags");
        c.existe = d.get_bool("existe", true);
        c.zona_base = d.get_string("zona_base", "");
        c.fases = d.get_array("fases");
        c.itens = d.get_array("itens");
        return c;
    }
};

}  // namespace view
