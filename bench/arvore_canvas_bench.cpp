/*
 * Times a skill-tree canvas drawn at 1280 x 720 by the software renderer, over shipped data or a
 * generated tree of 2000 nodes. A Scene owns the scene tree and fills its canvas with nodes, an
 * allocated set and a reachable set. The shared run function then places the view, draws 30
 * untimed frames and times one update, clear and draw per iteration. The small functions after it
 * differ in tree, zoom, pan and zoom step.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <string>

#include "engine/core/variant.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/sim/stats.hpp"
#include "game/sim/tree_logic.hpp"
#include "scenes/arvore/tree_canvas.hpp"
#include "software_frame.hpp"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Vector2;
using scenes::TreeCanvas;

// A tree of `n` nodes on 24 spokes out from the centre, every spoke a chain
// with a side branch every few nodes, the node kinds mixed as in the shipped one.
Dictionary generated_tree(int n) {
    const char* kinds[] = {"menor", "menor", "mod_magia", "menor", "notavel", "menor",
                           "runa",  "menor", "magia",     "menor", "keystone"};
    // Spokes number 24, a multiple of 6, so a whole spoke repeats one stat, while the 11 kinds
    // shift from step to step along it.
    const char* stats[] = {"hp_pct", "res_fogo", "inc_dano", "cdr", "inc_area", "crit_chance"};
    Dictionary nos;
    Array arestas;
    const int spokes = 24;
    for (int i = 0; i < n; ++i) {
        int spoke = i % spokes, step = i / spokes;
        // The leading double keeps spoke / spokes from dividing as integers. The sine term bends a
        // spoke slightly as it goes out.
        double a = 2 * M_PI * spoke / spokes + 0.08 * std::sin(step * 0.7);
        double r = 300 + 42.0 * step;
        std::string id = "n" + std::to_string(i);
        nos.set(id, Dictionary{{"tipo", kinds[i % 11]},
                               {"nome", "No " + std::to_string(i)},
                               {"magia", "furacao_laminas"},
                               {"stats", Dictionary{{stats[i % 6], 3}}},
                               {"pos", Array{r * std::cos(a), r * std::sin(a)}}});
        // The node one step further in on the same spoke is always i - 24, and the first 24 nodes
        // have no inner neighbour. For i = 50, spoke is 2, step is 2, the radius is 384 and the
        // link goes to n26.
        if (i >= spokes) arestas.push_back(Array{id, "n" + std::to_string(i - spokes)});
        // The side link goes to the next index, normally the neighbouring spoke: n50 also joins
        // n51. From spoke 23 it lands on spoke 0 one step further out, as n71 does with n72. The
        // bound on i + 1 avoids naming a node that does not exist.
        if (step % 4 == 2 && i + 1 < n) arestas.push_back(Array{id, "n" + std::to_string(i + 1)});
    }
    Array regioes{Dictionary{{"nome", "Centro"}, {"tipo", "centro"}, {"centro", Array{0, 0}}}};
    for (int k = 0; k < 4; ++k)
        regioes.push_back(Dictionary{
            {"nome", "Regiao " + std::to_string(k)},
            {"centro", Array{900 * std::cos(k * M_PI / 2), 900 * std::sin(k * M_PI / 2)}}});
    return Dictionary{{"nos", nos}, {"arestas", arestas}, {"regioes", regioes}};
}

enum class Which { SHIPPED, GENERATED };

// A knight nine points in, its reachable nodes pulsing (the busiest steady
// state: every frame redraws), at 1280 x 720.
struct Scene {
    engine::SceneTree tree;
    // Points at a node created under the tree's root, so it must not be used after the tree is
    // gone.
    TreeCanvas* canvas = nullptr;

    explicit Scene(Which which) {
        canvas = tree.root()->make_child<TreeCanvas>();
        canvas->set_rect(engine::Rect2{Vector2(0, 0), Vector2(1280, 720)});
        if (which == Which::SHIPPED) {
            canvas->setup(sim::Stats::tree());
            canvas->set_emblem("knight");
            sim::TreeLogic::Ids nos;
            // Grows the allocation from nothing by taking the first reachable node each time, so
            // the picks follow the shipped data without fixed ids. It stops early if nothing is
            // reachable.
            for (int i = 0; i < 9; ++i) {
                auto reach = sim::TreeLogic::reachable(nos, "knight");
                if (reach.empty()) break;
                nos.push_back(*reach.begin());
            }
            auto active = sim::TreeLogic::active_set(nos, "knight");
            // Asked again because the last pick changed what can be reached.
            auto reach = sim::TreeLogic::reachable(nos, "knight");
            canvas->set_alloc(TreeCanvas::IdSet(active.begin(), active.end()));
            canvas->set_reach(TreeCanvas::IdSet(reach.begin(), reach.end()));
        } else {
            canvas->setup(generated_tree(2000));
            canvas->set_emblem("knight");
            TreeCanvas::IdSet alloc, reach;
            // Ids follow generated_tree's numbering: 0 to 47 are the two innermost rings of 24,
            // and 48 to 71 the third ring, where n48 hangs from the allocated n24.
            for (int i = 0; i < 48; ++i) alloc.insert("n" + std::to_string(i));
            for (int i = 48; i < 72; ++i) reach.insert("n" + std::to_string(i));
            canvas->set_alloc(alloc);
            canvas->set_reach(reach);
        }
    }
};

void run(benchmark::State& state, Which which, float zoom, Vector2 pan, float zoom_step) {
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    Scene s(which);
    Vector2 at = which == Which::SHIPPED ? Vector2(-700, 0) : Vector2(-900, 0);
    // The offset applies from LOD_ZOOM upwards; below it the view starts at the origin.
    s.canvas->set_view(zoom >= TreeCanvas::LOD_ZOOM ? at : Vector2(0, 0), zoom);
    for (int i = 0; i < 30; ++i) {  // past the zoom's settling time
        s.tree.frame(1.0 / 60);
        renderer->clear(engine::Color(0, 0, 0, 1));
        s.tree.draw(*renderer);
    }
    int n = 0;
    for (auto _ : state) {
        // The direction flips after 30 frames, so a pan of {6, 2} drifts 180 by 60 and comes back,
        // keeping the view near its start however many iterations run.
        if (pan != Vector2()) s.canvas->pan_by((n / 30) % 2 ? pan : -pan);
        // Eight steps in, then eight out: 1.05 to the eighth is about 1.48, so a start of 0.3
        // swings up to about 0.44 unless the canvas limits it.
        if (zoom_step != 1.0f)
            s.canvas->zoom_at(Vector2(640, 360), (n / 8) % 2 ? 1.0f / zoom_step : zoom_step);
        ++n;
        s.tree.frame(1.0 / 60);
        renderer->clear(engine::Color(0, 0, 0, 1));
        s.tree.draw(*renderer);
    }
    state.counters["nodes"] = static_cast<double>(s.canvas->node_count());
    // Read after the last iteration, so in the zoom runs it depends on where in the 16-frame cycle
    // the loop ended.
    state.counters["zoom"] = s.canvas->zoom();
}

// An empty pan and a step of 1 switch both movements off in run.
void BM_TreeShippedFar(benchmark::State& st) {
    run(st, Which::SHIPPED, 0.26f, {}, 1);
}
void BM_TreeShippedNear(benchmark::State& st) {
    run(st, Which::SHIPPED, 0.9f, {}, 1);
}
void BM_TreeGeneratedFar(benchmark::State& st) {
    run(st, Which::GENERATED, 0.12f, {}, 1);
}
void BM_TreeGeneratedNear(benchmark::State& st) {
    run(st, Which::GENERATED, 0.9f, {}, 1);
}
// Every frame moves the view (the world follows a drag), or zooms by a
// wheel-sized step, so every layer is drawn afresh.
void BM_TreeShippedPanFar(benchmark::State& st) {
    run(st, Which::SHIPPED, 0.26f, {6, 2}, 1);
}
void BM_TreeShippedPanNear(benchmark::State& st) {
    run(st, Which::SHIPPED, 0.9f, {6, 2}, 1);
}
void BM_TreeGeneratedPanFar(benchmark::State& st) {
    run(st, Which::GENERATED, 0.12f, {6, 2}, 1);
}
void BM_TreeShippedZoomStepFar(benchmark::State& st) {
    run(st, Which::SHIPPED, 0.3f, {}, 1.05f);
}
void BM_TreeShippedZoomStepNear(benchmark::State& st) {
    run(st, Which::SHIPPED, 0.9f, {}, 1.05f);
}
void BM_TreeGeneratedZoomStepFar(benchmark::State& st) {
    run(st, Which::GENERATED, 0.2f, {}, 1.05f);
}

}  // namespace

BENCHMARK(BM_TreeShippedFar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeShippedNear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeGeneratedFar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeGeneratedNear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeShippedPanFar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeShippedPanNear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeGeneratedPanFar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeShippedZoomStepFar)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeShippedZoomStepNear)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TreeGeneratedZoomStepFar)->Unit(benchmark::kMillisecond);
