#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "fx/fx_info.hpp"

namespace engine {
class Texture;
}

namespace fx {

// The effect table of data/fx.json, shared by every view for the whole run:
// section "e" (effects, frames side by side) and "m" (missiles, a 3 x 3 grid
// of direction cells), each id with its `FxInfo`, and their sheets.
class FxDb {
  public:
    static constexpr const char* ARQUIVO = "data/fx.json";

    // The entry of that id, or the empty record; the first call loads the table.
    static const FxInfo& info(std::string_view section, int64_t id);
    // The sheet of that id ("assets/fx/effects/<id>.png" or
    // "assets/fx/missiles/<id>.png"), loaded once; null when missing.
    static std::shared_ptr<engine::Texture> tex(std::string_view section, int64_t id);

    // Replaces the table by the JSON text (tests, tools); an entry that is not
    // sound is left out. Returns one message per entry left out, or for a text
    // that holds no table.
    static std::vector<std::string> carregar(std::string_view json);
    // Reads the file again.
    static std::vector<std::string> recarregar();

  private:
    struct Tabela {
        bool carregada = false;
        std::map<int64_t, FxInfo> e, m;
    };
    static Tabela& tabela();
};

}  // namespace fx
