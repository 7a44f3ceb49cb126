#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/game_data.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "ui/assado_cache.hpp"

namespace bench_support {

// A 1280 x 720 screen on the software renderer, for timing what the UI kit
// draws: the built game data (found from the program's folder), a tree whose
// viewport matches, and the skin cache bound to both on request.
class UikitScreen {
  public:
    UikitScreen() {
        engine::GameData& data = engine::GameData::instance();
        if (data.root().empty()) data.find_root(std::filesystem::read_symlink("/proc/self/exe"));
        renderer_ = engine::Renderer::create_software(1280, 720);
        engine::Gui::of(tree_).set_viewport_size({1280, 720});
    }
    ~UikitScreen() { ui::AssadoCache::desligar(); }

    bool ok() const { return renderer_ != nullptr; }
    engine::SceneTree& tree() { return tree_; }

    // Binds the skin cache and runs frames until the skins asked for are baked.
    void bake() {
        ui::AssadoCache::Ambiente amb;
        amb.tree = &tree_;
        amb.renderer = renderer_.get();
        ui::AssadoCache::ligar(amb);
        for (int i = 0; i < 5; ++i) {
            tree_.draw(*renderer_);
            tree_.frame(1.0 / 60);
        }
    }

    // Times whole frames: clear, then draw the tree.
    void time_frames(benchmark::State& state, engine::Color background) {
        tree_.draw(*renderer_);
        for (auto _ : state) {
            renderer_->clear(background);
            tree_.draw(*renderer_);
        }
        state.counters["baked_skins"] = static_cast<double>(ui::AssadoCache::prontos());
    }

  private:
    std::unique_ptr<engine::Renderer> renderer_;
    engine::SceneTree tree_;
};

}  // namespace bench_support
