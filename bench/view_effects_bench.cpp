/*
 * Times the ageing and drawing of three view layers that sit in one scene tree. One shared routine
 * builds the scene, runs a warm-up outside the clock, and then measures whole frames; the three
 * benchmarks differ only in the flags that choose which pools it refills. Refilling happens inside
 * the measured loop, so its cost is part of each result.
 */
#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "fx/fx_layer.hpp"
#include "game/view/damage_numbers.hpp"
#include "game/view/telegraph_view.hpp"

namespace {

// A busy fight's short-lived visuals at 1280 x 720 on the software renderer:
// about 200 live effects (sprite effects, missiles, rings, slashes, bolts,
// particles), a full pool of floating texts and a few warnings, each frame
// aged and drawn, the pools topped up as entries end.
void frame(benchmark::State& state, bool effects, bool texts) {
    engine::GameData& data = engine::GameData::instance();
    // The game data is one shared instance, so the root is searched for only while it is still
    // empty, starting from the path of the running program.
    if (data.root().empty()) data.find_root(std::filesystem::read_symlink("/proc/self/exe"));
    auto renderer = engine::Renderer::create_software(1280, 720);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    engine::SceneTree tree;
    auto* tele = tree.root()->make_child<view::TelegraphView>();
    auto* fxl = tree.root()->make_child<fx::FxLayer>();
    auto* nums = tree.root()->make_child<view::DamageNumbers>();
    nums->seed(1);
    int n = 0;
    auto place = [&](int i, float w, float h) {
        // Spreads entries repeatably over the screen: with w and h at 1, i = 13 gives x = 40 +
        // 1261 % 1200 = 101 and y = 40 + 689 % 640 = 89. The results stay within 40..1239 and
        // 40..679, inside the frame.
        return engine::Vector2(40.0f + static_cast<float>((i * 97) % 1200) * w,
                               40.0f + static_cast<float>((i * 53) % 640) * h);
    };
    const int ids[] = {1, 3, 5, 12, 13, 14, 15};
    auto top_up = [&] {
        if (texts) {
            for (int k = 0; k < 4; ++k, ++n) nums->damage(place(n, 1, 1), n % 400, n % 5 == 0);
        }
        // Leaving here skips the warnings as well, so a run with texts only still advances and
        // draws the other two layers, but empty.
        if (!effects) return;
        for (; fxl->effects_shown() < 100; ++n) fxl->play_effect(ids[n % 7], place(n, 1, 1));
        for (; fxl->missiles_shown() < 20; ++n) {
            // Missiles and warnings get the position scaled by 1/64 (640 becomes 10), while the
            // other calls take it as it is.
            fxl->missile_start(n, place(n, 1, 1) * (1.0f / 64.0f), {1, 0.3f}, 0.5f);
        }
        if (fxl->particles_shown() < 60)
            fxl->burst(place(n++, 1, 1), "faiscas", {1, 0.6f, 0.2f, 1}, 12);
        if (fxl->taken() < 200) {
            fxl->ring(place(n, 1, 1), 60, {0.4f, 0.8f, 1, 1});
            fxl->slash(place(n + 1, 1, 1), {1, 0}, 50);
            fxl->bolt(place(n + 2, 1, 1), place(n + 3, 1, 1));
            n += 4;
        }
        if (tele->shown() < 6) {
            tele->add_event(engine::Dictionary{{"kind", "circle"},
                                               {"pos", place(n++, 1, 1) * (1.0f / 64.0f)},
                                               {"radius", 1.5},
                                               {"time", 1.0}});
        }
    };
    // Bursts, shapes and warnings grow by at most one batch per pass, so the pools need several
    // passes to fill. These 30 cover half a second of simulated time.
    for (int i = 0; i < 30; ++i) {
        top_up();
        fxl->advance(1.0 / 60);
        nums->advance(1.0 / 60);
        tele->advance(1.0 / 60);
    }
    for (auto _ : state) {
        top_up();
        fxl->advance(1.0 / 60);
        nums->advance(1.0 / 60);
        tele->advance(1.0 / 60);
        renderer->clear(engine::Color(0.1f, 0.12f, 0.1f, 1));
        tree.draw(*renderer);
    }
    // Both counters are a snapshot after the last frame, not an average.
    state.counters["effects"] = fxl->taken();
    state.counters["texts"] = nums->shown();
}

void BM_SoftwareFrameEffectsAndNumbers(benchmark::State& state) {
    frame(state, true, true);
}
// Where the time goes: each part alone.
void BM_SoftwareFrameEffectsOnly(benchmark::State& state) {
    frame(state, true, false);
}
void BM_SoftwareFrameNumbersOnly(benchmark::State& state) {
    frame(state, false, true);
}

}  // namespace

BENCHMARK(BM_SoftwareFrameEffectsAndNumbers)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrameEffectsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrameNumbersOnly)->Unit(benchmark::kMillisecond);
