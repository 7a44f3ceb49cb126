#pragma once

#include <array>
#include <string_view>

#include "engine/core/variant.hpp"

namespace sim {

// The visual description of a spell or class skill ("cor", "center",
// "center_mult", "area", "missile", "hit", "hit_mult", "trail", "part_cast",
// "part_hit", "tremor"). The rules never read it; they copy it into the
// events they raise for the view.
using SpellFx = engine::Dictionary;

// The particle presets of the match view that "part_cast" and "part_hit"
// name; any other name is the view's to handle.
inline constexpr std::array<std::string_view, 14> FX_PARTICLE_PRESETS = {
    "faiscas", "brasas", "gelo",  "folhas", "cacos",    "sangue", "runas",
    "plumas",  "fumaca", "raios", "bolhas", "estrelas", "almas",  "vento",
};

}  // namespace sim
