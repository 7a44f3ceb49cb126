#include <benchmark/benchmark.h>

#include "support/uikit_gallery.hpp"
#include "uikit_screen.hpp"

namespace {

// The whole widget gallery (frames, a window, slots, skill buttons, bars,
// stars, glyphs, pills, eye buttons, big buttons, a toast and the loading
// overlay's forms over the wall background) on a software screen 1280 px wide
// and as tall as the gallery (`altura_tela` 0) or of the height given (what
// fits of it), with the skins baked. `rotulos`: with the captions and titles
// (labels); the widgets' own texts are drawn either way.
void frame_of_gallery(benchmark::State& state, bool rotulos, int altura_tela = 0) {
    // The height the gallery takes, from a first build on a screen of its own.
    float altura = static_cast<float>(altura_tela);
    if (altura_tela <= 0) {
        bench_support::UikitScreen medida;
        altura = support::UikitGallery(rotulos).montar(*medida.tree().root());
    }
    bench_support::UikitScreen screen(static_cast<int>(support::UikitGallery::LARGURA),
                                      static_cast<int>(altura));
    if (!screen.ok()) {
        state.SkipWithError("no software renderer");
        return;
    }
    support::UikitGallery gallery(rotulos);
    gallery.montar(*screen.tree().root());
    // The toast fully in.
    for (int i = 0; i < 24; ++i) screen.tree().frame(1.0 / 60);
    screen.bake();
    screen.time_frames(state, engine::Color(0, 0, 0, 1));
}

void BM_SoftwareFrameWidgetGallery(benchmark::State& state) {
    frame_of_gallery(state, true);
}
void BM_SoftwareFrameWidgetGalleryNoLabels(benchmark::State& state) {
    frame_of_gallery(state, false);
}
// A 1280 x 720 screen: the gallery's top part over the whole background.
void BM_SoftwareFrameWidgetGallery720(benchmark::State& state) {
    frame_of_gallery(state, true, 720);
}

}  // namespace

BENCHMARK(BM_SoftwareFrameWidgetGallery)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrameWidgetGalleryNoLabels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrameWidgetGallery720)->Unit(benchmark::kMillisecond);
