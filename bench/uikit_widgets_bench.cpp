#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/game_data.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "support/uikit_gallery.hpp"
#include "ui/assado_cache.hpp"

namespace {

// The widget gallery (frames, a window, slots, skill buttons, bars, stars over
// the wall background) drawn at 1280 x 720 on the software renderer, with the
// skins baked. `rotulos`: with the captions and titles (labels); the widgets'
// own numbers are drawn either way.
void frame_of_gallery(benchmark::State& state, bool rotulos) {
    engine::GameData& data = engine::GameData::instance();
    if (data.root().empty()) data.find_root(std::filesystem::read_symlink("/proc/self/exe"));
    auto renderer = engine::Renderer::create_software(1280, 720);
    if (!renderer) {
        state.SkipWithError("no software renderer");
        return;
    }
    engine::SceneTree tree;
    engine::Gui::of(tree).set_viewport_size({1280, 720});
    support::UikitGallery gallery(rotulos);
    gallery.montar(*tree.root());
    ui::AssadoCache::Ambiente amb;
    amb.tree = &tree;
    amb.renderer = renderer.get();
    ui::AssadoCache::ligar(amb);
    for (int i = 0; i < 5; ++i) {
        tree.draw(*renderer);
        tree.frame(1.0 / 60);
    }
    tree.draw(*renderer);
    for (auto _ : state) {
        renderer->clear(engine::Color(0, 0, 0, 1));
        tree.draw(*renderer);
    }
    state.counters["baked_skins"] = static_cast<double>(ui::AssadoCache::prontos());
    ui::AssadoCache::desligar();
}

void BM_SoftwareFrameWidgetGallery(benchmark::State& state) {
    frame_of_gallery(state, true);
}
void BM_SoftwareFrameWidgetGalleryNoLabels(benchmark::State& state) {
    frame_of_gallery(state, false);
}

}  // namespace

BENCHMARK(BM_SoftwareFrameWidgetGallery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrameWidgetGalleryNoLabels)->Unit(benchmark::kMillisecond);
