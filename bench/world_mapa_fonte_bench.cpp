#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "../tests/support/memory_source.hpp"
#include "../tests/support/otbm_writer.hpp"
#include "engine/core/game_data.hpp"
#include "engine/core/log.hpp"
#include "game/world/mapa_fonte.hpp"

namespace {

// A 512x512 map on two floors: every tile has a ground and two items, some of
// them walls and tall objects, and stairs link the floors.
std::string mapa() {
    support::OtbmWriter w;
    w.begin_root(2, 512, 512, 3, 57).begin_map_data();
    for (uint32_t z : {7u, 6u}) {
        for (uint32_t ay = 0; ay < 512; ay += 256) {
            for (uint32_t ax = 0; ax < 512; ax += 256) {
                w.begin_tile_area(1000 + ax, 1000 + ay, z);
                for (uint32_t dy = 0; dy < 256; ++dy) {
                    for (uint32_t dx = 0; dx < 256; ++dx) {
                        w.begin_tile(dx, dy).ground(100 + (dx & 3));
                        w.item(200 + (dy & 3)).item((dx * 7 + dy) % 97 == 0 ? 401 : 300 + (dx & 1));
                        w.end();
                    }
                }
                w.end();
            }
        }
    }
    w.end().end();
    return w.file();
}

struct Dados {
    std::shared_ptr<support::MemorySource> src = std::make_shared<support::MemorySource>();
    engine::GameData gd;
    Dados() {
        std::string flags(512, '\0'), andar(512, '\0');
        for (int id = 100; id < 104; ++id) flags[size_t(id)] = 2;
        for (int id = 200; id < 204; ++id) flags[size_t(id)] = char(id == 203 ? 1 | 12 : 8);
        andar[401] = 2;
        src->files["maps/_tileset/flags.bin"] = flags;
        src->files["maps/_tileset/andar.bin"] = andar;
        src->files["maps/_tileset/tileset.json"] =
            R"({"paginas": 1, "ids": {"0": {"a": [0, 0], "s": [1, 1]}, "100": {"a": [1, 0], "s": [1, 1]},
                "300": {"a": [2, 0], "s": [2, 2], "alto": true}, "201": {"a": [3, 0], "s": [1, 1]}}})";
        src->files["maps/grande/grande.otbm"] = mapa();
        gd.mount(src);
        world::MapaFonte::usar_dados(&gd);
        engine::set_log_sink([](engine::LogLevel, const std::string&) {});  // the map's warnings
    }
    ~Dados() {
        engine::set_log_sink({});
        world::MapaFonte::usar_dados(nullptr);
    }
};

// Reading and assembling the main floor from nothing cached.
void carregar(benchmark::State& state) {
    Dados d;
    for (auto _ : state) {
        world::MapaFonte::limpar_cache();
        world::MapaFonteRecord r = world::MapaFonte::carregar("grande");
        benchmark::DoNotOptimize(r.size());
    }
}
BENCHMARK(carregar)->Unit(benchmark::kMillisecond);

// The second floor once the map's reading is cached.
void carregar_outro_andar(benchmark::State& state) {
    Dados d;
    world::MapaFonte::carregar("grande");
    for (auto _ : state) {
        world::MapaFonteRecord r = world::MapaFonte::carregar("grande@6");
        benchmark::DoNotOptimize(r.size());
        // Off the clock: empty the caches and load the main floor again, so each
        // round builds floor 6 from a cached reading and cell table.
        state.PauseTiming();
        world::MapaFonte::limpar_cache();
        world::MapaFonte::carregar("grande");
        state.ResumeTiming();
    }
}
BENCHMARK(carregar_outro_andar)->Unit(benchmark::kMillisecond);

}  // namespace
