#pragma once

#include "engine/core/variant.hpp"

namespace world {

// One class's record in the account: "starter" (filled from a player or the server),
// "level", "xp", "gold", "equip" (slot -> item id), "inventory" (item ids),
// "potions" [0, life, mana], "potions_t" (potion tier -> count), "look"
// (LookRecord), "arvore" (ArvoreRecord).
using ClasseRecord = engine::Dictionary;

}  // namespace world
