#include <benchmark/benchmark.h>

#include <string>

#include "engine/core/variant.hpp"
#include "engine/render/outfit_recolor.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/world/outfit_looks.hpp"
#include "software_frame.hpp"
#include "ui/components/outfit_view.hpp"

namespace {

// A crowd of 500 walking outfits (the four class looks in eight colour sets,
// every facing) at 1280 x 720 on the software renderer. The recoloured sheets
// are baked while the crowd is made, before the timed frames.
void BM_SoftwareFrame500WalkingOutfits(benchmark::State& state) {
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    engine::SceneTree tree;
    const char* classes[] = {"knight", "paladin", "sorcerer", "druid"};
    for (int i = 0; i < 500; ++i) {
        engine::Dictionary look = world::OutfitLooks::default_look(classes[i % 4]);
        const int64_t k = (i / 4) % 8;
        look.set("c", engine::Array{k * 7, 88 - k, 95 + k, 114});
        auto* v = tree.root()->make_child<ui::OutfitView>();
        v->apply_look(look);
        v->set_dir(i % 4);
        v->set_walking(true);
        v->set_position(engine::Vector2(float(30 + (i % 25) * 50), float(70 + (i / 25) * 33)));
    }
    tree.frame(1.0 / 60);
    tree.draw(*renderer);
    for (auto _ : state) {
        tree.frame(1.0 / 60);
        renderer->clear(engine::Color(0.23f, 0.33f, 0.2f, 1));
        tree.draw(*renderer);
    }
    state.counters["baked_sheets"] = double(ui::OutfitView::recolor_cache().size());
}

}  // namespace

BENCHMARK(BM_SoftwareFrame500WalkingOutfits)->Unit(benchmark::kMillisecond);
