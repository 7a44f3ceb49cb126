#pragma once

#include "engine/core/variant.hpp"

namespace world {

// The definition of a zone: "id", "mapa", "tipo" ("cidade", "aberta", "instancia"
// ...), "nome", "renascer", "nuvens", "carregando", "ativa", "chefe", "respawn_mult",
// "cap", "segura", "persistente", "bloqueio_combate_s", "pontos" (name -> [x, y]),
// "andar", "base" (floors), "saidas" (SaidaRecord), "npcs" (NpcRecord), "fase"
// (stages), and the zone's other rule keys as its files give them. Empty when the id
// names no zone.
using ZonaDef = engine::Dictionary;

}  // namespace world
