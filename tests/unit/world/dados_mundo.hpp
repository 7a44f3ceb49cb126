#pragma once

// A small data folder of its own for the campaign, city, NPC and zone tests: files
// are put in memory and read through the world's data source, and every catalogue
// that caches them is emptied before and after each test.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "game/sim/equipment.hpp"
#include "game/world/cidade.hpp"
#include "game/world/mapa_fonte.hpp"
#include "game/world/mundo.hpp"
#include "game/world/npcs.hpp"
#include "support/memory_source.hpp"
#include "support/shipped_data.hpp"
#include "support/variant_print.hpp"

namespace mundo_teste {

// The shipped game data (items, talent tree, tuning table) for the rules that read it.
inline void dados_do_jogo() {
    support::use_built_data();
}

inline engine::Dictionary json(const std::string& txt) {
    return engine::json_parse(txt).value.as_dict();
}

// A plain map file: a walled rectangle of w x h, start at (sx, sy), one spawn and a boss.
inline std::string mapa_json(int w, int h, int sx = 2, int sy = 2, const std::string& extra = "") {
    std::string solid;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            solid += (x == 0 || y == 0 || x == w - 1 || y == h - 1) ? '#' : '.';
    return "{\"cols\": " + std::to_string(w) + ", \"rows\": " + std::to_string(h) +
           ", \"solid\": \"" + solid + "\", \"player_start\": [" + std::to_string(sx) + ", " +
           std::to_string(sy) +
           "], \"spawns\": [{\"type\": \"rat\", \"x\": 3, \"y\": 3, \"qty\": 2, \"respawn_s\": 30}]"
           ", \"boss\": {\"type\": \"orc-warlord\", \"x\": 4, \"y\": 4}" +
           extra + "}";
}

class DadosMundo : public ::testing::Test {
  protected:
    void SetUp() override {
        dados_do_jogo();
        src = std::make_shared<support::MemorySource>();
        dados.mount(src);
        world::MapaFonte::usar_dados(&dados);
        esquecer();
    }
    void TearDown() override {
        world::MapaFonte::usar_dados(nullptr);
        esquecer();
    }
    static void esquecer() {
        world::Mundo::set_data({});
        world::Npcs::set_catalogo({});
        world::Cidade::limpar_cache();
    }
    void put(const std::string& rel, std::string bytes) {
        src->files[rel] = std::move(bytes);
        world::MapaFonte::limpar_cache();
    }

    std::shared_ptr<support::MemorySource> src;
    engine::GameData dados;
};

}  // namespace mundo_teste
