#include <benchmark/benchmark.h>

#include "autoload/chars.hpp"
#include "game/input/input2.hpp"
#include "scenes/personagem/personagem_screen.hpp"
#include "software_frame.hpp"
#include "tela_bench.hpp"

// The character screen at 1280 x 720 on the software renderer, with the
// account and input services over a user data folder of its own.
namespace {

struct Tela : bench_support::TelaBench {
    scenes::PersonagemScreen* tela = nullptr;

    explicit Tela(engine::Renderer& r) : TelaBench("personagem") {
        tree.root()->make_child<input::Input2>();
        tree.root()->make_child<autoload::Chars>()->conta.selected = "sorcerer";
        tela = tree.root()->make_child<scenes::PersonagemScreen>();
        assentar(r);
    }
};

// A steady frame: the preview's demonstration runs, nothing else changes.
void BM_PersonagemQuadro(benchmark::State& state) {
    auto r = bench_support::software_frame(state);
    if (!r) return;
    Tela t(*r);
    for (auto _ : state) t.quadro(*r);
}
BENCHMARK(BM_PersonagemQuadro)->Unit(benchmark::kMillisecond);

// A tile pick: the details, the preview's scene and the text fitting start
// over, then that frame is drawn.
void BM_PersonagemTrocaHabilidade(benchmark::State& state) {
    auto r = bench_support::software_frame(state);
    if (!r) return;
    Tela t(*r);
    int i = 0;
    for (auto _ : state) {
        t.tela->escolher_habilidade(1 + (i++ % 4));
        t.quadro(*r);
    }
}
BENCHMARK(BM_PersonagemTrocaHabilidade)->Unit(benchmark::kMillisecond);

}  // namespace
