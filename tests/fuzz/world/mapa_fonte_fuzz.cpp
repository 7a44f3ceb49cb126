// Fuzz target of a map's composition. The input holds the files of two maps
// beside fixed tileset tables: an OTBM map with its side file and its monster,
// NPC, zone and house XML files, and a plain map.json. Whatever the files hold,
// every floor loads or is empty, a second load (from the cache) and the hash
// agree with the first, and the simulation map made of each record has a grid
// of its size.
//
// In the test build it runs over a fixed-seed stream of damaged map folders; the
// clang build with CLIENTE_FUZZ makes a libFuzzer target of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "engine/core/game_data.hpp"
#include "game/world/map_loader.hpp"
#include "game/world/mapa_fonte.hpp"
#include "support/fuzz_alvo.hpp"
#include "support/fuzz_entrada.hpp"
#include "support/mapa_tileset.hpp"
#include "support/memory_source.hpp"
#include "support/spawns_xml_writer.hpp"

namespace {

using engine::Dictionary;

// Where each piece of the input goes, in order.
const char* const ARQUIVOS[] = {
    "maps/vale/vale.otbm",    "maps/vale/vale.jogo.json", "maps/vale/vale-monster.xml",
    "maps/vale/vale-npc.xml", "maps/vale/vale-zones.xml", "maps/vale/vale-house.xml",
    "maps/plano/map.json",
};

struct Dados {
    std::shared_ptr<support::MemorySource> src = std::make_shared<support::MemorySource>();
    engine::GameData gd;
    Dados() {
        gd.mount(src);
        src->files["maps/_tileset/flags.bin"] = mapa_teste::flags_bin();
        src->files["maps/_tileset/andar.bin"] = mapa_teste::andar_bin();
        src->files["maps/_tileset/tileset.json"] = mapa_teste::tileset_json();
        src->files["game/sim/balance.json"] = R"({"boss": {"dragon": {}}})";
        src->files["assets/creatures/rat.png"] = "png";
        world::MapaFonte::usar_dados(&gd);
    }
};

// The grid of a simulation map holds a byte per cell.
bool grade_certa(const world::SimMap& m) {
    const int64_t cols = m.get_int("cols", 0), rows = m.get_int("rows", 0);
    if (cols < 0 || rows < 0) return false;
    const auto* solid = m.get("solid").get_if<engine::PackedByteArray>();
    return solid && int64_t(solid->size()) == cols * rows;
}

bool verificar_mapa(const std::string& slug) {
    const world::MapaFonteRecord rec = world::MapaFonte::carregar(slug);
    if (!(world::MapaFonte::carregar(slug) == rec)) return false;
    if (world::MapaFonte::hash(slug) != (rec.empty() ? "" : rec.get_string("hash"))) return false;
    if (!rec.empty() && !grade_certa(world::MapLoader::parse(rec))) return false;
    return true;
}

bool verificar(std::span<const uint8_t> bytes) {
    static Dados dados;
    world::MapaFonte::limpar_cache();
    for (const char* f : ARQUIVOS) dados.src->files.erase(f);
    const auto pecas = support::partes(bytes);
    for (size_t i = 0; i < pecas.size() && i < std::size(ARQUIVOS); ++i) {
        dados.src->files[ARQUIVOS[i]] = std::string(support::como_texto(pecas[i]));
    }
    if (!verificar_mapa("plano") || !verificar_mapa("vale")) return false;
    for (int64_t z : world::MapaFonte::andares("vale")) {
        if (!verificar_mapa("vale@" + std::to_string(z))) return false;
    }
    return true;
}

using namespace mapa_teste;

// Two floors with walls, stairs, a portal, zones, a house and a spawn.
std::vector<std::vector<uint8_t>> vale() {
    Mapa m;
    m.chao(1000, 1000, 6, 5);
    m.tiles.push_back({1001, 1001, 7, CHAO, {PAREDE, ARVORE}, 4});
    m.tiles.push_back({1002, 1001, 7, CHAO, {ESC_N}});
    m.tiles.push_back({1003, 1002, 7, CHAO, {Item(PORTAL, {1000, 1000, 6})}, 0, 0, {5}});
    m.tiles.push_back({1004, 1003, 7, CHAO, {}, 8 | 16, 3});
    m.tiles.push_back({1002, 1000, 6, CHAO, {ORD1, ORD2}});
    m.tiles.push_back({1003, 1000, 6, AGUA});
    m.waypoints = {{"Inicio", 1001, 1002, 7}};
    m.towns = {{"Vila", 1002, 1002, 7}};
    const std::string lado =
        R"({"nome": "Vale", "andar": 7, "nuvens": {"n": 2}, "zona": {"tipo": "aberta"}})";
    const std::string monstros = support::SpawnsXmlWriter::monstros(
        {{1002, 1002, 7, 2, {{"Rat", 1002, 1002, 7, 30, -1}, {"Dragon", 1003, 1003, 7, 60, -1}}}});
    const std::string npcs =
        support::SpawnsXmlWriter::npcs({{1000, 1003, 7, 1, {{"Ana", 1000, 1003, 7, 60, -1}}}});
    const std::string zonas = support::SpawnsXmlWriter::zonas({{5, "Saida"}});
    const std::string casas = R"(<houses><house name="Casa" houseid="3" entryx="1004" )"
                              R"(entryy="1003" entryz="7"/></houses>)";
    const std::string plano =
        R"({"cols": 4, "rows": 3, "solid": "111110011111", "player_start": [1, 1],)"
        R"( "spawns": [{"type": "rat", "x": 2, "y": 1, "qty": 2, "radius": 1}]})";
    return {support::bytes_de(m.otbm()), support::bytes_de(lado),  support::bytes_de(monstros),
            support::bytes_de(npcs),     support::bytes_de(zonas), support::bytes_de(casas),
            support::bytes_de(plano)};
}

std::vector<std::vector<uint8_t>> sementes() {
    return {support::juntar(vale())};
}

}  // namespace

#ifdef CLIENTE_LIBFUZZER

CLIENTE_ALVO_FUZZ(verificar, sementes)

#else

#include <gtest/gtest.h>

namespace {

TEST(MapaFonteFuzz, DamagedMapFoldersKeepTheLoadersPromises) {
    support::LogCalado calado;
    const auto semente = vale();
    ASSERT_TRUE(verificar(sementes()[0]));
    EXPECT_EQ(world::MapaFonte::andares("vale"), (std::vector<int64_t>{7, 6}));
    EXPECT_EQ(world::MapaFonte::carregar("vale").get_string("fonte"), "otbm");
    EXPECT_EQ(world::MapaFonte::carregar("plano").get_int("cols"), 4);
    ASSERT_EQ(support::primeira_recusa_partes({semente}, verificar, 2000), -1)
        << "first rejected iteration";
    world::MapaFonte::usar_dados(nullptr);
}

}  // namespace

#endif
