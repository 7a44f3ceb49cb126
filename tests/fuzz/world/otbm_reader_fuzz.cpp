// Fuzz target of the OTBM reader. Map files come from the game data and from update
// packs: whatever the bytes, the reading keeps its invariants (per-tile arrays of
// "ntiles" entries, every item range inside its list), and the quick forms change
// nothing.
//
// In the test build it runs over a fixed-seed stream of damaged map files; the
// clang build with CLIENTE_FUZZ makes a libFuzzer target of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <string_view>
#include <vector>

#include "game/world/otbm_reader.hpp"
#include "support/byte_mutations.hpp"
#include "support/fuzz_alvo.hpp"
#include "support/otbm_invariantes.hpp"
#include "support/otbm_writer.hpp"

namespace {

std::string verificar(std::string_view bytes) {
    const world::LeituraRecord r = world::OtbmReader::ler(bytes);
    std::string erro = support::otbm_invariantes(r);
    if (erro.empty() && !(r == world::OtbmReader::ler(bytes, false))) {
        erro = "as formas rapidas mudaram a leitura";
    }
    return erro;
}

using support::OtbmWriter;

// A small map holding every node kind and values that need escaping.
std::string semente() {
    OtbmWriter w;
    w.begin_root(2, 16, 16, 3, 57);
    w.begin_map_data()
        .map_attr(OtbmWriter::MD_DESC, "mapa")
        .map_attr(OtbmWriter::MD_ZONES, "z.xml");
    w.begin_tile_area(0xFE, 0xFD, 7);
    w.begin_tile(0, 0).ground(100).end();
    w.begin_tile(1, 0).flags(0xFF).ground(0xFEFF);
    w.item(200);
    w.begin_item(300).action_id(1).teleport(1, 2, 3).u8(6).str("x").end();
    w.begin_item(400).item(401).begin_item(402).item(403).end().end();
    w.tile_zone({5, 0xFFFD});
    w.end();
    w.begin_house_tile(2, 0, 0xFDFEFF01).ground(1).item(7).end();
    w.end();
    w.begin_towns().town(1, "Cidade", 1, 2, 7).end();
    w.begin_waypoints().waypoint("inicio\xFE", 3, 4, 7).end();
    w.begin(40).u8(0xFD).end();
    w.end().end();
    return w.file();
}

bool cumpre(std::span<const uint8_t> bytes) {
    return verificar(support::como_texto(bytes)).empty();
}

std::vector<std::vector<uint8_t>> sementes() {
    return {support::bytes_de(semente())};
}

}  // namespace

#ifdef CLIENTE_LIBFUZZER

CLIENTE_ALVO_FUZZ(cumpre, sementes)

#else

#include <gtest/gtest.h>

namespace {

TEST(OtbmReaderFuzz, DamagedFilesKeepTheInvariants) {
    const std::vector<uint8_t> bytes = sementes()[0];
    // Beside the shared damage, bytes the format gives meaning to: markers, node
    // types and the ground attribute of the quick tile.
    const uint8_t marcas[] = {0xFD,
                              0xFE,
                              0xFF,
                              OtbmWriter::TILE,
                              OtbmWriter::ITEM,
                              OtbmWriter::TILE_AREA,
                              OtbmWriter::HOUSETILE,
                              OtbmWriter::TILE_ZONE,
                              OtbmWriter::TA_GROUND};
    std::mt19937 rng(20261231);  // fixed, so that a failure repeats
    for (int it = 0, n = support::voltas_do_build(20000); it < n; ++it) {
        std::vector<uint8_t> b = support::mutate(bytes, rng);
        for (int k = int(rng() % 4); k > 0 && !b.empty(); --k) {
            b[rng() % b.size()] = marcas[rng() % std::size(marcas)];
        }
        ASSERT_EQ(verificar(std::string(b.begin(), b.end())), "") << "iteration " << it;
    }
    EXPECT_TRUE(cumpre(bytes));
}

}  // namespace

#endif
