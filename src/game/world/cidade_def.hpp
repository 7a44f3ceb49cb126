#pragma once

#include "engine/core/variant.hpp"

namespace world {

// A city of the campaign: "id", "nome", "pos" [x, y], "bioma", "emblema" (default
// ""), "em_breve" (default false: announced but closed), "fases" (FaseDef, in play
// order).
using CidadeDef = engine::Dictionary;

}  // namespace world
