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
#include "scenes/personagem/personagem_screen.hpp"
#include "software_frame.hpp"
#include "ui/assado_cache.hpp"

// The character screen at 1280 x 720 on the software renderer, with the
// account and input services over a user data folder of its own.
namespace {

namespace fs = std::filesystem;

struct Tela {
    fs::path usuario =
        fs::temp_directory_path() / ("bench_personagem_" + std::to_string(::getpid()));
    engine::SceneTree tree;
    scenes::PersonagemScreen* tela = nullptr;

    explicit Tela(engine::Renderer& r) {
        std::error_code ec;
        fs::create_directories(usuario, ec);
        engine::UserData::set_root(usuario);
        engine::Gui::of(tree).set_viewport_size({1280, 720});
        tree.root()->make_child<input::Input2>();
        tree.root()->make_child<autoload::Chars>()->conta.selected = "sorcerer";
        tela = tree.root()->make_child<scenes::PersonagemScreen>();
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
