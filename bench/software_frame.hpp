#pragma once

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

#include "engine/core/game_data.hpp"
#include "engine/render/renderer.hpp"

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

}  // namespace bench_support
