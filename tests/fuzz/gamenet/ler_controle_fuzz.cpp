// Fuzz target of the control-message reader (channels 0 and 3). Whatever the
// bytes, the reader returns a result; an accepted payload survives a second trip
// through the writer and the reader unchanged.
//
// In the test build it runs over a fixed-seed stream of damaged messages; the
// clang build with CLIENTE_FUZZ makes a libFuzzer target of it.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <span>

#include "game/net/codec.hpp"
#include "support/byte_mutations.hpp"
#include "support/fuzz_alvo.hpp"

namespace {

bool verificar(std::span<const uint8_t> bytes) {
    auto r = net::Codec::ler_controle(bytes, net::Protocolo::MAX_CARGA);
    if (!r.ok) return !r.erro.empty() && r.payload.is_nil();
    if (!r.erro.empty()) return false;
    if (r.payload.is_nil()) return bytes.size() == 1;
    auto b = net::Codec::controle(r.op, r.payload);
    auto again = net::Codec::ler_controle(b, net::Protocolo::MAX_CARGA);
    return again.ok && net::Codec::controle(again.op, again.payload) == b;
}

using engine::Array;
using engine::Dictionary;
using engine::Vector2;

std::vector<std::vector<uint8_t> > sementes() {
    using P = net::Protocolo;
    return {
        net::Codec::controle(P::KICK),
        net::Codec::controle(P::PING, Dictionary{{"t", int64_t(1) << 40}}),
        net::Codec::controle(P::LEAVE, engine::PackedInt32Array{1, 2, 3}),
        net::Codec::controle(
            P::ENTER, Dictionary{{"regs", Array{Dictionary{{"id", 7},
                                                           {"pos", Vector2(1.5f, 2)},
                                                           {"raio", 0.5},
                                                           {"nome", "Lobo"},
                                                           {"status", Array{Dictionary{}}}}}}}),
        net::Codec::controle(P::PRIV,
                             Dictionary{{"loadout", Dictionary{{1, Dictionary{{"id", "golpe"}}}}},
                                        {"items", engine::PackedStringArray{"a", "bcd"}},
                                        {"cor", engine::Color(1, 0, 0)},
                                        {"hp", 12.5},
                                        {"vivo", true},
                                        {"nada", engine::Variant()}}),
    };
}

}  // namespace

#ifdef CLIENTE_LIBFUZZER

CLIENTE_ALVO_FUZZ(verificar, sementes)

#else

#include <gtest/gtest.h>

namespace {

TEST(LerControleFuzz, DamagedMessagesKeepTheReadersPromises) {
    ASSERT_EQ(support::primeira_recusa(sementes(), verificar), -1) << "first rejected iteration";
    for (const auto& s : sementes()) EXPECT_TRUE(net::Codec::ler_controle(s).ok);
}

}  // namespace

#endif
