#include <benchmark/benchmark.h>

#include "support/uikit_gallery.hpp"
#include "uikit_screen.hpp"

namespace {

// The widget gallery (frames, a window, slots, skill buttons, bars, stars over
// the wall background) drawn at 1280 x 720 on the software renderer, with the
// skins baked. `rotulos`: with the captions and titles (labels); the widgets'
// own numbers are drawn either way.
void frame_of_gallery(benchmark::State& state, bool rotulos) {
    bench_support::UikitScreen screen;
    if (!screen.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    support::UikitGallery gallery(rotulos);
    gallery.montar(*screen.tree().root());
    screen.bake();
    screen.time_frames(state, engine::Color(0, 0, 0, 1));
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
