#include <benchmark/benchmark.h>

#include "autoload/chars.hpp"
#include "game/input/input2.hpp"
#include "scenes/mapa/mapa_screen.hpp"
#include "software_frame.hpp"
#include "tela_bench.hpp"

// The world map at 1280 x 720 on the software renderer: the shipped campaign's
// first city with its first stage done, over a user data folder of its own.
namespace {

struct Tela : bench_support::TelaBench {
    scenes::MapaScreen* tela = nullptr;

    explicit Tela(engine::Renderer& r) : TelaBench("mapa") {
        tree.root()->make_child<input::Input2>();
        auto* chars = tree.root()->make_child<autoload::Chars>();
        chars->conta.selected = "knight";
        chars->progress().set("floresta_1", engine::Dictionary{{"stars", 2}, {"best", 80.0}});
        chars->current_city = "vila_inicial";
        tela = tree.root()->make_child<scenes::MapaScreen>();
        assentar(r);
    }
};

// A steady frame: the trail's arrows pulse, the selected node's ring and
// arrow move, the marker and the foes stand idle.
void BM_MapaQuadro(benchmark::State& state) {
    auto r = bench_support::software_frame(state);
    if (!r) return;
    Tela t(*r);
    for (auto _ : state) t.quadro(*r);
}
BENCHMARK(BM_MapaQuadro)->Unit(benchmark::kMillisecond);

// The marker walking between the first two stages and back.
void BM_MapaCaminhada(benchmark::State& state) {
    auto r = bench_support::software_frame(state);
    if (!r) return;
    Tela t(*r);
    int alvo = 0;
    for (auto _ : state) {
        if (!t.tela->walking()) {
            alvo = 1 - alvo;
            t.tela->escolher(alvo);
        }
        t.quadro(*r);
    }
}
BENCHMARK(BM_MapaCaminhada)->Unit(benchmark::kMillisecond);

// A change of view: the nodes, the trail and the backdrop are built again.
void BM_MapaTrocaDeVista(benchmark::State& state) {
    auto r = bench_support::software_frame(state);
    if (!r) return;
    Tela t(*r);
    for (auto _ : state) {
        t.tela->build();
        t.quadro(*r);
    }
}
BENCHMARK(BM_MapaTrocaDeVista)->Unit(benchmark::kMillisecond);

}  // namespace
