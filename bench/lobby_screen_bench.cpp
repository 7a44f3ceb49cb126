#include <benchmark/benchmark.h>

#include "autoload/chars.hpp"
#include "game/input/input2.hpp"
#include "scenes/lobby/lobby.hpp"
#include "software_frame.hpp"
#include "tela_bench.hpp"

// The lobby at 1280 x 720 on the software renderer, with the account and
// input services over a user data folder of its own.
namespace {

struct Tela : bench_support::TelaBench {
    scenes::Lobby* tela = nullptr;

    explicit Tela(engine::Renderer& r) : TelaBench("lobby") {
        tree.root()->make_child<input::Input2>();
        auto* chars = tree.root()->make_child<autoload::Chars>();
        chars->conta.selected = "knight";
        chars->conta.avatar = 14;
        tela = tree.root()->make_child<scenes::Lobby>();
        assentar(r);
    }
};

// A steady frame: the island's water runs, nothing else changes.
void BM_LobbyQuadro(benchmark::State& state) {
    auto r = bench_support::software_frame(state);
    if (!r) return;
    Tela t(*r);
    for (auto _ : state) t.quadro(*r);
}
BENCHMARK(BM_LobbyQuadro)->Unit(benchmark::kMillisecond);

// The same with the bag window open over the card.
void BM_LobbyComMochila(benchmark::State& state) {
    auto r = bench_support::software_frame(state);
    if (!r) return;
    Tela t(*r);
    t.tela->open_bag();
    for (int i = 0; i < 10; ++i) t.quadro(*r);
    for (auto _ : state) t.quadro(*r);
}
BENCHMARK(BM_LobbyComMochila)->Unit(benchmark::kMillisecond);

// The avatar picker open: 110 portraits in the scrolling grid.
void BM_LobbyComAvatares(benchmark::State& state) {
    auto r = bench_support::software_frame(state);
    if (!r) return;
    Tela t(*r);
    t.tela->open_avatar_picker();
    for (int i = 0; i < 10; ++i) t.quadro(*r);
    for (auto _ : state) t.quadro(*r);
}
BENCHMARK(BM_LobbyComAvatares)->Unit(benchmark::kMillisecond);

}  // namespace
