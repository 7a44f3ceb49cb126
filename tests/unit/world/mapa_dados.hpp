#pragma once

// Small game-data folders for the map assembly tests: the tileset tables, a tuning
// table with a boss section, and maps written with the OTBM writer.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "game/world/mapa_fonte.hpp"
#include "support/mapa_tileset.hpp"
#include "support/memory_source.hpp"
#include "support/variant_print.hpp"

namespace mapa_teste {

// The program's own game data (the tuning table the simulation reads).
inline void dados_do_jogo() {
    engine::GameData& gd = engine::GameData::instance();
    if (gd.root().empty()) gd.find_root(std::filesystem::current_path() / "x");
}

// Tests get a data folder of their own, mounted in place of the program's.
class DadosTeste : public ::testing::Test {
  protected:
    void SetUp() override {
        dados_do_jogo();
        src = std::make_shared<support::MemorySource>();
        dados.unmount_all();
        dados.mount(src);
        put("maps/_tileset/flags.bin", flags_bin());
        put("maps/_tileset/andar.bin", andar_bin());
        put("maps/_tileset/tileset.json", tileset_json());
        put("game/sim/balance.json", R"({"boss": {"orc-warlord": {}, "dragon": {}}})");
        world::MapaFonte::usar_dados(&dados);
    }
    void TearDown() override { world::MapaFonte::usar_dados(nullptr); }

    void put(const std::string& rel, std::string bytes) { src->files[rel] = std::move(bytes); }
    void tira(const std::string& rel) { src->files.erase(rel); }
    // Writes maps/<slug>/<slug>.otbm, and the side file when given.
    void por_mapa(const std::string& slug, const Mapa& m, const std::string& lado = "") {
        put("maps/" + slug + "/" + slug + ".otbm", m.otbm());
        if (!lado.empty()) put("maps/" + slug + "/" + slug + ".jogo.json", lado);
    }
    void sprite(const std::string& slug) { put("assets/creatures/" + slug + ".png", "png"); }

    std::shared_ptr<support::MemorySource> src;
    engine::GameData dados;
};

}  // namespace mapa_teste
