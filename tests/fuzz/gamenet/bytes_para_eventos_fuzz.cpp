// Fuzz target of the visual-event batch reader (channel 4), plain and deflated.
// Whatever the bytes, the reader returns a result; an accepted batch reads back
// the same after the server's writer.
//
// In the test build it runs over a fixed-seed stream of damaged batches; the
// clang build with CLIENTE_FUZZ makes a libFuzzer target of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "engine/core/wire_values.hpp"
#include "game/net/codec.hpp"
#include "support/byte_mutations.hpp"
#include "support/fuzz_alvo.hpp"

namespace {

bool verificar(std::span<const uint8_t> bytes) {
    auto r = net::Codec::bytes_para_eventos(bytes);
    if (!r.ok) return !r.erro.empty() && r.eventos.empty();
    if (r.eventos.size() > net::Protocolo::MAX_EVENTOS) return false;
    auto again = net::Codec::bytes_para_eventos(net::Codec::eventos_para_bytes(r.eventos));
    return again.ok && engine::wire_encode(again.eventos) == engine::wire_encode(r.eventos);
}

using engine::Array;
using engine::Dictionary;
using engine::Vector2;

Array lote(int n) {
    Array a;
    for (int i = 0; i < n; ++i) {
        a.push_back(Dictionary{{"t", "dano"},
                               {"alvo", i},
                               {"valor", 3.5},
                               {"pos", Vector2(float(i), 1)},
                               {"posicoes", engine::PackedVector2Array{Vector2(1, 2)}}});
    }
    return a;
}

std::vector<std::vector<uint8_t> > sementes() {
    return {
        net::Codec::eventos_para_bytes(lote(1)),
        net::Codec::eventos_para_bytes(lote(40)),  // deflated
    };
}

}  // namespace

#ifdef CLIENTE_LIBFUZZER

CLIENTE_ALVO_FUZZ(verificar, sementes)

#else

#include <gtest/gtest.h>

namespace {

TEST(BytesParaEventosFuzz, DamagedBatchesKeepTheReadersPromises) {
    ASSERT_EQ(sementes()[1][0], 1);
    ASSERT_EQ(support::primeira_recusa(sementes(), verificar), -1) << "first rejected iteration";
    for (const auto& s : sementes()) EXPECT_TRUE(net::Codec::bytes_para_eventos(s).ok);
}

}  // namespace

#endif
