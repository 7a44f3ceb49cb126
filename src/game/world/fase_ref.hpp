#pragma once

#include <cstdint>

#include "game/world/cidade_def.hpp"
#include "game/world/fase_def.hpp"

namespace world {

// Where a stage stands in the campaign; empty (no "id" in fase) when not found.
struct FaseRef {
    FaseDef fase;
    CidadeDef cidade;
    int64_t indice = -1;  // 0-based position in the city's "fases"

    bool vazio() const { return indice < 0; }
};

}  // namespace world
