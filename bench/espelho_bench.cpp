/*
 * Times how a client-side mirror takes in a snapshot of 1000 entities and steps once. The records
 * are entered first, then two decoded snapshots alternate under a rising tick.
 */
#include <benchmark/benchmark.h>

#include "game/net/codec.hpp"
#include "game/net/sim_espelho.hpp"

namespace {

using engine::Array;
using engine::Dictionary;

constexpr int N = 1000;

Array registros(float dx) {
    Array regs;
    for (int i = 0; i < N; ++i) {
        // Lays entities on a 28 by 28 grid starting at 2. Past 784 they wrap onto used cells: i =
        // 800 gives x 18 and y 2, plus dx.
        regs.push_back(Dictionary{{"id", 10 + i},
                                  {"x", 2.0 + (i % 28) + dx},
                                  {"y", 2.0 + (i / 28) % 28},
                                  {"facing", 0.5},
                                  {"flags", net::Protocolo::F_VIVO},
                                  {"hp", 0.75}});
    }
    return regs;
}

net::Snapshot snapshot(int64_t tick, float dx) {
    std::vector<uint8_t> b;
    net::Codec::escrever_snapshot(b, tick, 0, Dictionary{{"cd", Array{0, 0, 0, 0, 0, 0}}},
                                  registros(dx));
    return net::Codec::ler_snapshot(b);
}

// One snapshot of 1000 mirrored entities taken in and applied by the next
// step: the steady state of a crowded match.
void BM_IngerirSnapshot1000(benchmark::State& state) {
    net::SimEspelho m;
    m.ingerir_enter(registros(0.0f));
    net::Snapshot a = snapshot(0, 0.0f), b = snapshot(0, 0.25f);
    int64_t tick = 0;
    m.ingerir_snapshot(a);
    for (auto _ : state) {
        // Starts with b, since a was taken in before timing. The 0.25 difference in x means each
        // snapshot moves all entities.
        net::Snapshot& s = (tick % 2) ? a : b;
        s.tick = ++tick;
        m.ingerir_snapshot(s);
        benchmark::DoNotOptimize(m.step());
    }
    state.SetItemsProcessed(state.iterations() * N);
}
BENCHMARK(BM_IngerirSnapshot1000)->Unit(benchmark::kMicrosecond);

}  // namespace
