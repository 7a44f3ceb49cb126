#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/core/random.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/gui.hpp"
#include "game/view/map_view.hpp"
#include "scenes/auth/showcase_view.hpp"
#include "software_frame.hpp"
#include "ui/luz.hpp"

namespace {

// The sign-in showcase at the sign-in screen's size (640 x 400) on a
// 1280 x 720 screen on the software renderer, at 60 frames a second: the
// battle's ticks (the world's step and the match view), the showcase's own
// steps and the drawing of the whole screen. The frames that start a new
// class (a new world and map) are counted apart.
void BM_ShowcaseFrame(benchmark::State& state) {
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    view::MapView::usar_renderer(renderer.get());
    ui::Luz::get().qualidade = "alta";
    engine::Random::seed(3);

    engine::SceneTree tree;
    engine::Gui::of(tree).set_viewport_size({1280, 720});
    auto* fundo =
        tree.root()->make_child<engine::ColorRect>("Fundo", engine::Color(0.07f, 0.06f, 0.05f, 1));
    fundo->set_anchors_preset(engine::LayoutPreset::FullRect);
    auto* sv = tree.root()->make_child<scenes::ShowcaseView>();
    sv->set_rect(engine::Rect2{engine::Vector2(80, 160), engine::Vector2(640, 400)});
    const double dt = 1.0 / 60.0;
    for (int i = 0; i < 60; ++i) tree.frame(dt);  // bakes, caches, pools

    double total_s = 0.0, troca_s = 0.0, pior_s = 0.0;
    int frames = 0, trocas = 0, lentos = 0, lentos_apos_troca = 0, desde_troca = 99;
    for (auto _ : state) {
        const int antes = sv->indice();
        const auto t0 = std::chrono::steady_clock::now();
        tree.frame(dt);
        renderer->clear(engine::Color(0, 0, 0, 1));
        tree.draw(*renderer);
        const double s =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
        ++desde_troca;
        if (sv->indice() != antes) {
            troca_s += s;
            ++trocas;
            desde_troca = 0;
        } else {
            total_s += s;
            ++frames;
            pior_s = std::max(pior_s, s);
            if (s > 0.016) ++(desde_troca <= 3 ? lentos_apos_troca : lentos);
        }
    }
    view::MapView::usar_renderer(nullptr);
    if (frames > 0) {
        state.counters["frame_ms"] = 1000.0 * total_s / frames;
        state.counters["worst_ms"] = 1000.0 * pior_s;
    }
    if (trocas > 0) state.counters["switch_ms"] = 1000.0 * troca_s / trocas;
    state.counters["switches"] = trocas;
    // Frames over the 16 ms budget: within three frames of a switch, and elsewhere.
    state.counters["slow_after_switch"] = lentos_apos_troca;
    state.counters["slow_elsewhere"] = lentos;
}

}  // namespace

// Enough frames to see every class and the switches between them.
BENCHMARK(BM_ShowcaseFrame)->Iterations(2400)->Unit(benchmark::kMillisecond);
