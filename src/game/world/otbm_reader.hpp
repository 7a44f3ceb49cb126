#pragma once

#include <cstdint>
#include <string_view>

#include "game/world/leitura_record.hpp"

namespace world {

// Reads the bytes of an OTBM map file in one pass. Nothing here throws or stops on
// damaged input: every problem becomes a text in "erros" and the reading goes on.
class OtbmReader {
  public:
    static constexpr uint8_t T_ROOT = 0;
    static constexpr uint8_t T_MAP_DATA = 2;
    static constexpr uint8_t T_TILE_AREA = 4;
    static constexpr uint8_t T_TILE = 5;
    static constexpr uint8_t T_ITEM = 6;
    static constexpr uint8_t T_TOWNS = 12;
    static constexpr uint8_t T_TOWN = 13;
    static constexpr uint8_t T_HOUSETILE = 14;
    static constexpr uint8_t T_WAYPOINTS = 15;
    static constexpr uint8_t T_WAYPOINT = 16;
    static constexpr uint8_t T_TILE_ZONE = 19;

    // `formas_rapidas` = false reads every node the general way; the result is the
    // same, which the tests check.
    static LeituraRecord ler(std::string_view bytes, bool formas_rapidas = true);

    // True when "erros" holds a text that is not a warning.
    static bool tem_erro(const LeituraRecord& r);
};

}  // namespace world
