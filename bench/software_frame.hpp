#pragma once

#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <memory>

#include "engine/core/game_data.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_tree.hpp"

namespace bench_support {

// A software renderer (1280 x 720 unless asked otherwise) over the built game
// data (found from the program's folder); null when SDL refuses.
inline std::unique_ptr<engine::Renderer> software_renderer(int w = 1280, int h = 720) {
    engine::GameData& data = engine::GameData::instance();
    if (data.root().empty()) data.find_root(std::filesystem::read_symlink("/proc/self/exe"));
    return engine::Renderer::create_software(w, h);
}

// The same, with the benchmark skipped when there is none.
inline std::unique_ptr<engine::Renderer> software_frame(benchmark::State& state) {
    auto renderer = software_renderer();
    if (!renderer) state.SkipWithError("no software renderer");
    return renderer;
}

// The seconds one frame of a tree took, and then its drawing.
struct FrameTimes {
    double frame_s = 0.0;
    double draw_s = 0.0;
};

// One frame of `tree` at `dt`, then the whole picture drawn on a cleared frame.
inline FrameTimes timed_frame(engine::SceneTree& tree, engine::Renderer& renderer, double dt) {
    const auto t0 = std::chrono::steady_clock::now();
    tree.frame(dt);
    const auto t1 = std::chrono::steady_clock::now();
    renderer.clear(engine::Color(0, 0, 0, 1));
    tree.draw(renderer);
    const auto t2 = std::chrono::steady_clock::now();
    return {std::chrono::duration<double>(t1 - t0).count(),
            std::chrono::duration<double>(t2 - t1).count()};
}

}  // namespace bench_support
