/*
 * Times the map reader on one large file held in memory, with its "rapidas" flag on and off. Both
 * runs read the same bytes, so their times and byte rates compare directly.
 */
#include <benchmark/benchmark.h>

#include <string>

#include "../tests/support/otbm_writer.hpp"
#include "game/world/otbm_reader.hpp"

namespace {

// A 1024x1024 map on one floor, every tile with a ground and two items.
const std::string& mapa_grande() {
    // Built once, on the first call, and then shared; ler fetches it before its loop, so building
    // is never timed.
    static const std::string bytes = [] {
        support::OtbmWriter w;
        w.begin_root(2, 1024, 1024, 3, 57).begin_map_data();
        for (uint32_t ay = 0; ay < 1024; ay += 256) {
            for (uint32_t ax = 0; ax < 1024; ax += 256) {
                // Offsets inside an area run from 0 to 255, so the map takes 4 x 4 areas.
                w.begin_tile_area(ax, ay, 7);
                for (uint32_t dy = 0; dy < 256; ++dy) {
                    for (uint32_t dx = 0; dx < 256; ++dx) {
                        w.begin_tile(dx, dy).ground(100 + (dx & 7));
                        w.item(200 + (dy & 3)).item(300);
                        w.end();
                    }
                }
                w.end();
            }
        }
        // Closes the map data and then the root, the two nodes opened first.
        w.end().end();
        return w.file();
    }();
    return bytes;
}

void ler(benchmark::State& state, bool rapidas) {
    const std::string& bytes = mapa_grande();
    for (auto _ : state) {
        world::LeituraRecord r = world::OtbmReader::ler(bytes, rapidas);
        benchmark::DoNotOptimize(r.ntiles);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes.size()));
}

void BM_OtbmLer(benchmark::State& state) {
    ler(state, true);
}
void BM_OtbmLerSemFormasRapidas(benchmark::State& state) {
    ler(state, false);
}

BENCHMARK(BM_OtbmLer)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OtbmLerSemFormasRapidas)->Unit(benchmark::kMillisecond);

}  // namespace
