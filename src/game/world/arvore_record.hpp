#pragma once

#include "engine/core/variant.hpp"

namespace world {

// One class's talent tree: "nos" (allocated node ids), "slots" (skill slot "1".."6"
// -> spell id, "" empty), "auras" (two spell ids, "" empty), "runas" (spell id ->
// rune ids), "pontos_extra" (extra talent points), "maestria" (kept as it is).
using ArvoreRecord = engine::Dictionary;

}  // namespace world
