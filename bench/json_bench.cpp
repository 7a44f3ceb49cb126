/*
 * Times JSON parsing and writing on a generated array of about 1 MiB. Both benchmarks prepare
 * their input before the timed loop, so building it stays out of the result.
 */
#include <benchmark/benchmark.h>

#include "engine/core/json.hpp"
#include "engine/os/heap_settings.hpp"

namespace {

// Measured as the program runs: main applies the heap settings first thing.
[[maybe_unused]] const bool heap_set = (engine::HeapSettings::apply(), true);

// The size is tested before each record is added, so the text can pass target_bytes by up to one
// record and the closing bracket; a target of 0 or 1 gives "[]".
std::string make_document(size_t target_bytes) {
    std::string s = "[";
    for (int i = 0; s.size() < target_bytes; ++i) {
        if (i) s += ',';
        s += R"({"id":)" + std::to_string(i) + R"(,"nome":"item_)" + std::to_string(i) +
             R"(","preco":12.5,"tags":["a","b"],"pos":{"x":1,"y":2.25}})";
    }
    return s + "]";
}

void BM_JsonToVariant1MB(benchmark::State& state) {
    std::string doc = make_document(1 << 20);
    for (auto _ : state) {
        auto r = engine::json_parse(doc);
        benchmark::DoNotOptimize(r);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(doc.size()));
}
BENCHMARK(BM_JsonToVariant1MB);

void BM_VariantToJson1MB(benchmark::State& state) {
    auto v = engine::json_parse(make_document(1 << 20)).value;
    for (auto _ : state) benchmark::DoNotOptimize(engine::json_stringify(v));
}
BENCHMARK(BM_VariantToJson1MB);

}  // namespace
