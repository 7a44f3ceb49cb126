/*
 * Times the decoding of the largest network messages: a snapshot holding the maximum number of
 * entities, and a batch holding the maximum number of events, in plain and compressed form. The
 * inputs are built and encoded once before each loop, so the figures cover decoding alone.
 */
#include <benchmark/benchmark.h>

#include "engine/core/wire_values.hpp"
#include "engine/os/heap_settings.hpp"
#include "game/net/codec.hpp"

namespace {

// Measured as the program runs: main applies the heap settings first thing.
[[maybe_unused]] const bool heap_set = (engine::HeapSettings::apply(), true);

using engine::Array;
using engine::Dictionary;
using engine::Vector2;

std::vector<uint8_t> snapshot_cheio() {
    Array regs;
    // Values vary with i so that records differ. Entity 15 has id 1555, position (15.25, 1.0)
    // since 15 / 7 is 2, the walking flag because it is odd, and hp 0.15.
    for (int i = 0; i < int(net::Protocolo::MAX_ENTIDADES_SNAP); ++i) {
        regs.push_back(
            Dictionary{{"id", 1000 + i * 37},
                       {"pos", Vector2(float(i % 900) + 0.25f, float(i / 7) * 0.5f)},
                       {"facing", double(i) * 0.01},
                       {"flags", net::Protocolo::F_VIVO | (i % 2 ? net::Protocolo::F_ANDANDO : 0)},
                       {"hp", double(i % 100) / 100.0}});
    }
    Dictionary priv{{"hp", 120.0}, {"mana", 40.0}, {"cd", Array{0, 10, 20, 30, 40, 50}}};
    std::vector<uint8_t> b;
    net::Codec::escrever_snapshot(b, 123456, 123450, priv, regs);
    return b;
}

// A batch shaped like the server's: damage numbers, casts and deaths.
Array lote_de_eventos() {
    Array ev;
    // The three shapes take turns and mix strings, numbers, vectors and a nested array. Event 30
    // is damage to target 130 with value 42 and a critical hit.
    for (int i = 0; i < int(net::Protocolo::MAX_EVENTOS); ++i) {
        switch (i % 3) {
            case 0:
                ev.push_back(Dictionary{{"t", "dano"},
                                        {"de", 7},
                                        {"alvo", 100 + i},
                                        {"valor", 12 + i % 40},
                                        {"crit", i % 5 == 0},
                                        {"elem", "fogo"},
                                        {"pos", Vector2(float(i % 50), 3.5f)}});
                break;
            case 1:
                ev.push_back(Dictionary{{"t", "cast"},
                                        {"id", 7},
                                        {"magia", "bola_de_fogo"},
                                        {"from", Vector2(10, 10)},
                                        {"to", Vector2(14.5f, 9)},
                                        {"speed", 9.5},
                                        {"radius", 1.25}});
                break;
            default:
                ev.push_back(Dictionary{{"t", "morte"}, {"id", 100 + i}, {"ids", Array{1, 2, 3}}});
        }
    }
    return ev;
}

void BM_LerSnapshot4096(benchmark::State& state) {
    auto b = snapshot_cheio();
    for (auto _ : state) {
        auto s = net::Codec::ler_snapshot(b);
        benchmark::DoNotOptimize(s);
    }
    // The two flags together turn the count into seconds per entity. It uses the protocol limit,
    // not the number in the benchmark's name, so it stays right if the limit changes.
    state.counters["por_entidade"] = benchmark::Counter(
        double(net::Protocolo::MAX_ENTIDADES_SNAP),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_LerSnapshot4096);

void bytes_para_eventos(benchmark::State& state, const std::vector<uint8_t>& b) {
    for (auto _ : state) {
        auto r = net::Codec::bytes_para_eventos(b);
        benchmark::DoNotOptimize(r);
    }
    state.counters["por_evento"] = benchmark::Counter(
        double(net::Protocolo::MAX_EVENTOS),
        benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Counts encoded input bytes, so throughput is not comparable between the plain and compressed
    // runs; the time per event is.
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(b.size()));
}

void BM_Eventos2048Plano(benchmark::State& state) {
    // Braces make a vector of one zero byte. That byte precedes the serialised batch, which is
    // assembled by hand here and so stays uncompressed.
    std::vector<uint8_t> b{0};
    auto serial = engine::wire_encode(lote_de_eventos());
    b.insert(b.end(), serial.begin(), serial.end());
    bytes_para_eventos(state, b);
}
BENCHMARK(BM_Eventos2048Plano);

void BM_Eventos2048Comprimido(benchmark::State& state) {
    bytes_para_eventos(state, net::Codec::eventos_para_bytes(lote_de_eventos()));
}
BENCHMARK(BM_Eventos2048Comprimido);

}  // namespace
