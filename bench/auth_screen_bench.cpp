#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "assar_peles.hpp"
#include "engine/core/random.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "game/view/map_view.hpp"
#include "scenes/auth/auth_screen.hpp"
#include "scenes/boot/boot.hpp"
#include "software_frame.hpp"
#include "ui/luz.hpp"

// The screens before the lobby at 1280 x 720 on the software renderer, at 60
// frames a second, with their skins baked as the game bakes them.
namespace {

// The sign-in screen: the showcase's battle beside the card (its frames that
// start a new class are in the showcase's own benchmark).
void BM_AuthQuadro(benchmark::State& state) {
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    view::MapView::usar_renderer(renderer.get());
    ui::Luz::get().qualidade = "alta";
    engine::Random::seed(3);
    {
        engine::SceneTree tree;
        engine::Gui::of(tree).set_viewport_size({1280, 720});
        tree.root()->make_child<scenes::AuthScreen>();
        bench_support::assar_peles(tree, *renderer);
        for (int i = 0; i < 60; ++i) tree.frame(1.0 / 60);
        double total_s = 0.0, pior_s = 0.0;
        int frames = 0;
        for (auto _ : state) {
            const bench_support::FrameTimes t =
                bench_support::timed_frame(tree, *renderer, 1.0 / 60);
            const double s = t.frame_s + t.draw_s;
            total_s += s;
            pior_s = std::max(pior_s, s);
            ++frames;
        }
        if (frames > 0) {
            state.counters["frame_ms"] = 1000.0 * total_s / frames;
            state.counters["worst_ms"] = 1000.0 * pior_s;
        }
        ui::AssadoCache::desligar();
    }
    view::MapView::usar_renderer(nullptr);
}
BENCHMARK(BM_AuthQuadro)->Iterations(600)->Unit(benchmark::kMillisecond);

// The boot screen as it waits on the update check.
void BM_BootQuadro(benchmark::State& state) {
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    engine::SceneTree tree;
    engine::Gui::of(tree).set_viewport_size({1280, 720});
    tree.root()->make_child<scenes::Boot>();
    bench_support::assar_peles(tree, *renderer);
    for (auto _ : state) bench_support::timed_frame(tree, *renderer, 1.0 / 60);
    ui::AssadoCache::desligar();
}
BENCHMARK(BM_BootQuadro)->Unit(benchmark::kMillisecond);

}  // namespace
