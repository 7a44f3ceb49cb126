// Fuzz target of the OTBM reader: any input must read without a fault, keep the
// reading's invariants and give the same record with and without the quick forms.
//
// In the test build it runs briefly over a fixed-seed stream of damaged map files.
// As a libFuzzer binary (clang), from the source root, all on one line:
//   clang++ -std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -DCLIENTE_LIBFUZZER
//     -Isrc -Itests tests/fuzz/world/otbm_reader_fuzz.cpp src/game/world/otbm_reader.cpp
//     -lfmt -o otbm_reader_fuzz
// then ./otbm_reader_fuzz -max_total_time=60

#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "game/world/otbm_reader.hpp"
#include "support/otbm_invariantes.hpp"

namespace {

std::string verificar(std::string_view bytes) {
    const world::LeituraRecord r = world::OtbmReader::ler(bytes);
    std::string erro = support::otbm_invariantes(r);
    if (erro.empty() && !(r == world::OtbmReader::ler(bytes, false))) {
        erro = "as formas rapidas mudaram a leitura";
    }
    return erro;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (!verificar(std::string_view(reinterpret_cast<const char*>(data), size)).empty()) {
        std::abort();
    }
    return 0;
}

#ifndef CLIENTE_LIBFUZZER

#include <gtest/gtest.h>

#include <random>

#include "support/otbm_writer.hpp"

namespace {

using support::OtbmWriter;

// A small map holding every node kind, as the mutations' starting point.
std::string semente() {
    OtbmWriter w;
    w.begin_root(2, 16, 16, 3, 57);
    w.begin_map_data().map_attr(OtbmWriter::MD_DESC, "mapa").map_attr(OtbmWriter::MD_ZONES,
                                                                       "z.xml");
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

TEST(OtbmReaderFuzz, DamagedFilesKeepTheInvariants) {
    const std::string base = semente();
    const char especiais[] = {'\xFD', '\xFE', '\xFF', 0x05, 0x06, 0x04, 0x0E, 0x13, 0x00, 0x09};
    std::mt19937 rng(20261231);  // fixed, so that a failure repeats
    for (int it = 0; it < 20000; ++it) {
        std::string b = base;
        const int edicoes = 1 + int(rng() % 8);
        for (int e = 0; e < edicoes && !b.empty(); ++e) {
            const size_t pos = rng() % b.size();
            switch (rng() % 5) {
                case 0: b[pos] = especiais[rng() % sizeof especiais]; break;
                case 1: b[pos] = char(rng()); break;
                case 2: b.erase(pos, 1 + rng() % 8); break;
                case 3: b.insert(pos, 1, especiais[rng() % sizeof especiais]); break;
                default: b.insert(pos, b.substr(rng() % b.size(), 1 + rng() % 12)); break;
            }
        }
        ASSERT_EQ(verificar(b), "") << "iteration " << it;
    }
}

}  // namespace

#endif
