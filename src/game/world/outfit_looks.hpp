#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <utility>

#include "engine/core/variant.hpp"
#include "game/world/look_record.hpp"

namespace world {

// The data half of outfits: the default looks and the rules that make any look
// drawable against the outfit catalogue. Kept apart from the drawing so that the
// account record and the NPC catalogue need no renderer.
class OutfitLooks {
  public:
    using Cores = std::array<int64_t, 4>;

    static constexpr std::array<std::pair<std::string_view, std::string_view>, 4> CLASS_OUTFIT = {{
        {"knight", "warrior"},
        {"paladin", "hunter"},
        {"sorcerer", "mage"},
        {"druid", "druid"},
    }};
    static constexpr std::array<std::pair<std::string_view, Cores>, 4> CLASS_COLORS = {{
        {"knight", {78, 88, 95, 114}},
        {"paladin", {95, 116, 120, 115}},
        {"sorcerer", {94, 79, 85, 114}},
        {"druid", {86, 87, 79, 114}},
    }};
    static constexpr Cores CORES_PADRAO = {78, 88, 95, 114};
    static constexpr int64_t N_CORES = 133;

    // {"o": "warrior", "s": 0, "c": [78, 88, 95, 114], "a": 3, "m": "", "r": 0}
    static const LookRecord DEFAULT_LOOK;

    // The class's outfit and colours, male, add-ons 3, no mount; an unknown class
    // takes "warrior" and the default colours.
    static LookRecord default_look(std::string_view cls);

    // The look as it can be drawn with the catalogue {"outfits": {id: {"m", "f"}},
    // "mounts": {id: ...}}: an outfit the catalogue lacks, or lacks for the chosen
    // sex, becomes "warrior" male; fewer than four colours become the default ones;
    // add-ons are masked to 0..3; a mount the catalogue lacks becomes ""; riding is 1
    // only with a mount. Values of the wrong kind take their defaults.
    static LookRecord normalizar(const engine::Variant& look, const engine::Dictionary& catalogo);

    // A palette index as it is looked up: clamped to 0..132.
    static int64_t indice_cor(int64_t i);
};

}  // namespace world
