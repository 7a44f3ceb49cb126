#pragma once

#include "engine/core/variant.hpp"

namespace world {

// A stage of the campaign as mundo.json gives it: "id", "nome", "pos" [x, y], "mapa"
// (default "teste_floresta"), "grupos" [{"type", "qty"}], "boss" (text, or null/""
// for none), "meta_kills", "par" (seconds for three stars).
using FaseDef = engine::Dictionary;

}  // namespace world
