#include <benchmark/benchmark.h>

#include <string>

#include "engine/scene/scene_tree.hpp"
#include "game/view/map_view.hpp"
#include "scenes/personagem/skill_preview.hpp"
#include "software_frame.hpp"
#include "ui/luz.hpp"

namespace {

// A skill preview of 580 x 340 in a 1280 x 720 frame on the software renderer,
// at 60 frames a second: the frame runs the preview's script, its world's step
// and its match view, then the whole frame is drawn. Arguments pick the skill:
// a class skill (class, number) or a tree spell.
void run(benchmark::State& state, const std::string& cls, int skill, const std::string& spell) {
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    view::MapView::usar_renderer(renderer.get());
    ui::Luz::get().qualidade = "alta";

    engine::SceneTree tree;
    auto* preview = tree.root()->make_child<scenes::SkillPreview>();
    preview->set_position({350, 190});
    preview->set_size(scenes::SkillPreview::MIN_SIZE);
    if (spell.empty()) {
        preview->show_skill(cls, skill);
    } else {
        preview->show_spell(cls, spell, {}, {});
    }
    const double dt = 1.0 / 60.0;
    for (int i = 0; i < 60; ++i) tree.frame(dt);  // bakes, caches, pools

    double frame_s = 0.0, draw_s = 0.0;
    int frames = 0;
    for (auto _ : state) {
        const bench_support::FrameTimes t = bench_support::timed_frame(tree, *renderer, dt);
        frame_s += t.frame_s;
        draw_s += t.draw_s;
        ++frames;
    }
    view::MapView::usar_renderer(nullptr);
    if (frames == 0) return;
    state.counters["update_ms"] = 1000.0 * frame_s / frames;
    state.counters["draw_ms"] = 1000.0 * draw_s / frames;
}

void BM_SkillPreviewSpin(benchmark::State& state) {
    run(state, "knight", 1, "");
}
// The dummies walk, so their views animate every frame.
void BM_SkillPreviewFreeze(benchmark::State& state) {
    run(state, "sorcerer", 4, "");
}
// Summons, projectiles and the wounded companion's bars on top.
void BM_SkillPreviewSummonSpell(benchmark::State& state) {
    run(state, "druid", 0, "lobos_espirituais");
}
void BM_SkillPreviewMeteorSpell(benchmark::State& state) {
    run(state, "sorcerer", 0, "chuva_meteoros");
}

// What a tree panel's refresh costs: a show builds a new world and match view.
void BM_SkillPreviewShow(benchmark::State& state) {
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    view::MapView::usar_renderer(renderer.get());
    engine::SceneTree tree;
    auto* preview = tree.root()->make_child<scenes::SkillPreview>();
    preview->set_size(scenes::SkillPreview::MIN_SIZE);
    for (auto _ : state) {
        preview->show_spell("sorcerer", "bola_fogo", {}, {});
        tree.frame(1.0 / 60.0);
    }
    view::MapView::usar_renderer(nullptr);
}

}  // namespace

BENCHMARK(BM_SkillPreviewShow)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkillPreviewSpin)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkillPreviewFreeze)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkillPreviewSummonSpell)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SkillPreviewMeteorSpell)->Unit(benchmark::kMillisecond);
