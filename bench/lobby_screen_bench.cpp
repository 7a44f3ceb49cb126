#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "assar_peles.hpp"
#include "autoload/chars.hpp"
#include "engine/core/user_data.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "game/input/input2.hpp"
#include "scenes/lobby/lobby.hpp"
#include "software_frame.hpp"
#include "ui/assado_cache.hpp"

// The lobby at 1280 x 720 on the software renderer, with the account and
// input services over a user data folder of its own.
namespace {

namespace fs = std::filesystem;

struct Tela {
    fs::path usuario = fs::temp_directory_path() / ("bench_lobby_" + std::to_string(::getpid()));
    engine::SceneTree tree;
    scenes::Lobby* tela = nullptr;

    explicit Tela(engine::Renderer& r) {
        std::error_code ec;
        fs::create_directories(usuario, ec);
        engine::UserData::set_root(usuario);
        engine::Gui::of(tree).set_viewport_size({1280, 720});
        tree.root()->make_child<input::Input2>();
        auto* chars = tree.root()->make_child<autoload::Chars>();
        chars->conta.selected = "knight";
        chars->conta.avatar = 14;
        tela = tree.root()->make_child<scenes::Lobby>();
        bench_support::assar_peles(tree, r);
        for (int i = 0; i < 30; ++i) tree.frame(1.0 / 60);
    }
    ~Tela() {
        ui::AssadoCache::desligar();
        std::error_code ec;
        fs::remove_all(usuario, ec);
    }
    void quadro(engine::Renderer& r) {
        tree.frame(1.0 / 60);
        r.clear(engine::Color(0, 0, 0, 1));
        tree.draw(r);
        r.present();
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
