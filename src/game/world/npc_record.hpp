#pragma once

#include "engine/core/variant.hpp"

namespace world {

// A resolved NPC: "id" (slug, "slug#2" for a repeat), "nome", "x", "y" (tile),
// "dir" ("north", "east", "south" or "west"), "titulo", "loja" (shop id), "tipo" (the
// shop's kind, "" without a shop), "look" (LookRecord or {}), "fala", "barraca" (the
// stall object, or null), "bloqueio" ("barraca" or "tile").
using NpcRecord = engine::Dictionary;

}  // namespace world
