// Fuzz target of the snapshot readers (channel 1). Whatever the bytes, the full
// reader returns a result that is either ok or empty with a reason, and the
// light reader accepts exactly what the full one accepts.
//
// In the test build it runs over a fixed-seed stream of damaged snapshots; the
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
    auto s = net::Codec::ler_snapshot(bytes);
    if (s.ok != s.erro.empty()) return false;
    if (!s.ok && (s.tick != 0 || s.ack != 0 || !s.ents.empty())) return false;
    if (s.ents.size() > net::Protocolo::MAX_ENTIDADES_SNAP) return false;
    int64_t pid = s.ents.empty() ? 0 : s.ents.back().id;
    auto p = net::Codec::ler_snapshot_proprio(bytes, pid);
    return p.ok == s.ok && (!s.ok || s.ents.empty() || p.achou);
}

std::vector<std::vector<uint8_t> > sementes() {
    engine::Array regs;
    for (int i = 0; i < 5; ++i) {
        regs.push_back(engine::Dictionary{
            {"id", 1 + i * 100000}, {"x", 2.5 * i}, {"y", 1.0}, {"flags", 1}, {"hp", 0.5}});
    }
    std::vector<uint8_t> semente;
    net::Codec::escrever_snapshot(semente, 10, 9, engine::Dictionary{{"hp", 5.0}}, regs);
    return {semente};
}

}  // namespace

#ifdef CLIENTE_LIBFUZZER

CLIENTE_ALVO_FUZZ(verificar, sementes)

#else

#include <gtest/gtest.h>

namespace {

TEST(LerSnapshotFuzz, DamagedSnapshotsKeepTheReadersPromises) {
    const std::vector<uint8_t> semente = sementes()[0];
    ASSERT_EQ(support::primeira_recusa({semente}, verificar), -1) << "first rejected iteration";
    EXPECT_TRUE(net::Codec::ler_snapshot(semente).ok);
}

}  // namespace

#endif
