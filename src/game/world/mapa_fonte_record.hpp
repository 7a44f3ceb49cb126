#pragma once

#include "engine/core/variant.hpp"

namespace world {

// The record of one floor of a map, as every part of the program receives a map.
// It is a dictionary because plain map.json records pass through as they stand and
// the screens read only the keys they know. Keys of an OTBM record: "v", "cols",
// "rows", "tiles" (TileRecord dictionaries), "chao" (PackedInt32Array per cell),
// "baixo" and "alto" (arrays of PackedInt32Array layers), "solid" (text of "0"/"1"),
// "livre", "spawns", "player_start", "boss", "fonte", "hash", "origem", "andar",
// "avisos", "erros", "tileset", "saida", "saidas", "npcs", "zona_flags"
// (PackedByteArray), "flags_resumo", "casas", "andares", "principal", "degraus",
// "teleportes", "muda" (PackedInt32Array), "portais", "pontos", and from the side
// file "nome", "descricao", "nuvens", "zona". Empty when the map cannot be loaded.
using MapaFonteRecord = engine::Dictionary;

}  // namespace world
