#include <benchmark/benchmark.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "assar_peles.hpp"
#include "engine/core/game_data.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/gui.hpp"
#include "ui/assado_cache.hpp"
#include "ui/ui_kit.hpp"

namespace {

// A menu screen of 60 small styled buttons (six columns of ten, every
// variant) at 1280 x 720 on the software renderer. `baked`: skins come from
// the skin cache; otherwise every button replays its skin's primitives.
// `labelled`: with their outlined, shadowed texts.
void frame_of_60_buttons(benchmark::State& state, bool baked, bool labelled) {
    // The built game data, found from the program's folder.
    engine::GameData& data = engine::GameData::instance();
    if (data.root().empty()) data.find_root(std::filesystem::read_symlink("/proc/self/exe"));
    auto renderer = engine::Renderer::create_software(1280, 720);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    engine::SceneTree tree;
    engine::Gui::of(tree).set_viewport_size({1280, 720});
    const std::array<const char*, 5> variants = {"ouro", "pedra", "madeira", "sangue", "esmeralda"};
    for (int i = 0; i < 60; ++i) {
        int col = i % 6, row = i / 6;
        auto b = ui::UIKit::make_button(variants[i % 5], "SM",
                                        labelled ? "Opcao " + std::to_string(i + 1) : "");
        b->set_rect({{25.0f + col * 210.0f, 8.0f + row * 71.0f}, {180, 64}});
        tree.root()->add_child(std::move(b));
    }
    if (baked) bench_support::assar_peles(tree, *renderer);
    tree.draw(*renderer);
    for (auto _ : state) {
        renderer->clear(engine::Color(0.07f, 0.06f, 0.05f, 1));
        tree.draw(*renderer);
    }
    state.counters["baked_skins"] = static_cast<double>(ui::AssadoCache::prontos());
    ui::AssadoCache::desligar();
}

void BM_SoftwareFrame60ButtonsBaked(benchmark::State& state) {
    frame_of_60_buttons(state, true, true);
}
void BM_SoftwareFrame60ButtonsDirect(benchmark::State& state) {
    frame_of_60_buttons(state, false, true);
}
// Where the time of the baked frame goes: the skins without their texts.
void BM_SoftwareFrame60ButtonsBakedNoText(benchmark::State& state) {
    frame_of_60_buttons(state, true, false);
}

}  // namespace

BENCHMARK(BM_SoftwareFrame60ButtonsBaked)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrame60ButtonsDirect)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrame60ButtonsBakedNoText)->Unit(benchmark::kMillisecond);
