#pragma once

#include "engine/core/variant.hpp"

namespace world {

// A potion of a shop: "id" ("vida", "mana" or a potion tier id), "nome", "compra"
// (gold per unit), "cura" (optional), "nivel" (suggested level, optional), "imagem".
using LojaItem = engine::Dictionary;

}  // namespace world
