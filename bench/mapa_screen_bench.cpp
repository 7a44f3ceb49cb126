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
#include "scenes/mapa/mapa_screen.hpp"
#include "software_frame.hpp"
#include "ui/assado_cache.hpp"

// The world map at 1280 x 720 on the software renderer: the shipped campaign's
// first city with its first stage done, over a user data folder of its own.
namespace {

namespace fs = std::filesystem;

struct Tela {
    fs::path usuario = fs::temp_directory_path() / ("bench_mapa_" + std::to_string(::getpid()));
    engine::SceneTree tree;
    scenes::MapaScreen* tela = nullptr;

    explicit Tela(engine::Renderer& r) {
        std::error_code ec;
        fs::create_directories(usuario, ec);
        engine::UserData::set_root(usuario);
        engine::Gui::of(tree).set_viewport_size({1280, 720});
        tree.root()->make_child<input::Input2>();
        auto* chars = tree.root()->make_child<autoload::Chars>();
        chars->conta.selected = "knight";
        chars->progress().set("floresta_1", engine::Dictionary{{"stars", 2}, {"best", 80.0}});
        chars->current_city = "vila_inicial";
        tela = tree.root()->make_child<scenes::MapaScreen>();
        bench_support::assar_peles(tree, r);
        for (int i = 0; i < 30; ++i) quadro(r);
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
