#pragma once

#include "engine/core/variant.hpp"

namespace world {

// A normalised exit of a zone, with every key of its source kept: "nome", "area"
// [x, y, w, h] (or []), "rect" (Rect2), "direcao", "destino", "entrada", "modo"
// ("borda" walked across, "pisar" stepped on, "andar" a floor change), "rotulo", and
// for portals "cor" and "requisito", for floor changes "entrada_pos" [x, y] and
// "tipo_degrau".
using SaidaRecord = engine::Dictionary;

}  // namespace world
