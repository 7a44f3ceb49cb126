// The map view on the largest shipped map: the whole build in slices of the
// match view's budget (total and longest slice), and a frame of the view
// scrolling across the map at 1280 x 720 on the software renderer.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

#include "engine/core/clock.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/view/map_view.hpp"
#include "software_frame.hpp"

namespace {

constexpr const char* MAPA = "vale_sombrio";  // 64 x 40, the largest shipped
constexpr int64_t ORCAMENTO_US = 8000;

// Each iteration builds into a new scene tree, so nothing in the tree carries over; creating and
// destroying that tree is part of the measured time.
void BM_MapBuildSliced(benchmark::State& state) {
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    view::MapView::usar_renderer(renderer.get());
    double longest = 0.0, slices = 0.0;
    for (auto _ : state) {
        engine::SceneTree tree;
        auto* world = tree.root()->make_child<engine::CanvasItem>("World");
        auto* m = tree.root()->make_child<view::MapView>();
        if (!m->iniciar(MAPA, world)) {
            state.SkipWithError("map missing");
            break;
        }
        bool done = false;
        while (!done) {
            const auto t0 = std::chrono::steady_clock::now();
            // The argument is a point in time, not a duration: now plus 8000 microseconds. A
            // longest slice above 8 ms therefore means that a step ran past its deadline.
            done = m->passo(engine::Clock::ticks_usec() + ORCAMENTO_US);
            const double ms =
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0)
                    .count();
            longest = std::max(longest, ms);
            slices += 1;
        }
    }
    state.counters["longest_slice_ms"] = longest;
    // The total is divided by the iterations, so 60 slices over 5 builds report 12, while the
    // longest slice is the maximum over all builds.
    state.counters["slices"] = benchmark::Counter(slices, benchmark::Counter::kAvgIterations);
    // The view was given a plain pointer to a renderer this function owns, so it is cleared before
    // the renderer is destroyed.
    view::MapView::usar_renderer(nullptr);
}
BENCHMARK(BM_MapBuildSliced)->Unit(benchmark::kMillisecond);

void BM_MapFrameScrolling(benchmark::State& state) {
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    view::MapView::usar_renderer(renderer.get());
    engine::SceneTree tree;
    auto* cam = tree.root()->make_child<engine::CanvasItem>("Camera");
    auto* m = cam->make_child<view::MapView>();
    auto* world = cam->make_child<engine::CanvasItem>("World");
    world->set_y_sort_enabled(true);
    if (!m->load_map(MAPA, world)) {
        state.SkipWithError("map missing");
        return;
    }
    // The range the window's top-left corner can travel. The clamp below needs span.x to be zero
    // or more, so the map must be at least 1280 pixels wide.
    const engine::Vector2 span = m->pixel_size() - engine::Vector2(1280, 720);
    float x = 0.0f, dir = 1.0f;
    for (auto _ : state) {
        x += 7.0f * dir;
        // x may pass an edge by up to 7 before it turns back; the clamp keeps the window's
        // horizontal position on the map meanwhile.
        if (x > span.x || x < 0) dir = -dir;
        const engine::Vector2 at(std::clamp(x, 0.0f, span.x), span.y * 0.5f + x * 0.1f);
        // Moving the camera by -at brings map point "at" to the screen's corner, so the visible
        // rectangle must start at that same point.
        cam->set_position(-at);
        m->set_visivel(engine::Rect2{at, engine::Vector2(1280, 720)});
        tree.frame(1.0 / 60.0);
        tree.draw(*renderer);
    }
    view::MapView::usar_renderer(nullptr);
}
BENCHMARK(BM_MapFrameScrolling)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
