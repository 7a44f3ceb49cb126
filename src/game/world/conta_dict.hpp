#pragma once

#include "engine/core/variant.hpp"

namespace world {

// The account in dictionary form, as kept in "personagens.json" while offline and as
// the game server sends it: "selected" (class id), "chars" (class id -> ClasseRecord),
// "mundo" (stage id -> {"stars", "best"}), "avatar", "grimorio" {"magias", "runas",
// "chefes", ...}, "flags" (name -> bool), "vip" (names).
using ContaDict = engine::Dictionary;

}  // namespace world
