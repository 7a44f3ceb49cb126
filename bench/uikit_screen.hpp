#pragma once

#include <benchmark/benchmark.h>

#include <memory>

#include "assar_peles.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "software_frame.hpp"
#include "ui/assado_cache.hpp"

namespace bench_support {

// A screen on the software renderer (1280 x 720 unless asked otherwise), for
// timing what the UI kit draws: the built game data (found from the program's
// folder), a tree whose viewport matches, and the skin cache bound to both on
// request.
class UikitScreen {
  public:
    explicit UikitScreen(int w = 1280, int h = 720)
        : renderer_(bench_support::software_renderer(w, h)) {
        engine::Gui::of(tree_).set_viewport_size({static_cast<float>(w), static_cast<float>(h)});
    }
    ~UikitScreen() { ui::AssadoCache::desligar(); }

    bool ok() const { return renderer_ != nullptr; }
    engine::SceneTree& tree() { return tree_; }

    // Binds the skin cache and runs frames until the skins asked for are baked.
    void bake() { assar_peles(tree_, *renderer_); }

    // Times whole frames: clear, then draw the tree.
    void time_frames(benchmark::State& state, engine::Color background) {
        tree_.draw(*renderer_);
        for (auto _ : state) {
            renderer_->clear(background);
            tree_.draw(*renderer_);
        }
        state.counters["baked_skins"] = static_cast<double>(ui::AssadoCache::prontos());
    }

    // Times what an overlay costs on top of a screen drawn by others: `step`
    // (its updates and the tree's frame), then the drawing, with no clearing.
    template <class F>
    void time_overlay_frames(benchmark::State& state, F&& step) {
        for (auto _ : state) {
            step();
            tree_.draw(*renderer_);
        }
    }

  private:
    std::unique_ptr<engine::Renderer> renderer_;
    engine::SceneTree tree_;
};

}  // namespace bench_support
