/*
 * Times the software renderer replaying prepared draw lists. The atlas, the lists and the sprite
 * positions are built once before the loop, so an iteration covers only the clear, the sprites,
 * the texts drawn over them and the present.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "../tests/support/shipped_data.hpp"
#include "engine/render/canvas.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace {

// Gives null when the file cannot be read, which the caller turns into a skipped benchmark.
std::shared_ptr<engine::Font> bench_font() {
    auto bytes = engine::read_file(support::shipped_path("assets/fonts/LilitaOne-Regular.ttf"));
    return bytes ? engine::Font::from_bytes(std::move(*bytes), 18, "bench@18") : nullptr;
}

// One frame of a busy match on the software renderer: 2000 sprites taken from
// an atlas page, each its own item, and 200 outlined strings.
void BM_SoftwareFrame2000Sprites200Texts(benchmark::State& state) {
    auto renderer = engine::Renderer::create_software(1280, 720);
    auto font = bench_font();
    if (!renderer || !font) {
        state.SkipWithError("no software renderer or font (set CLIENTE_SOURCE)");
        return;
    }
    engine::Image page(256, 256);
    for (int y = 0; y < 256; ++y) {
        for (int x = 0; x < 256; ++x) {
            // Pixels whose x + y is a multiple of 7 are fully transparent, so each sprite mixes
            // both kinds: (3, 4) has alpha 0 and (3, 5) has alpha 1.
            page.set_pixel(
                x, y,
                engine::Color((x % 32) / 32.0f, (y % 32) / 32.0f, 0.5f, (x + y) % 7 ? 1.0f : 0.0f));
        }
    }
    auto atlas = engine::Texture::from_image(std::move(page));
    std::vector<engine::DrawList> sprites(2000), texts(200);
    std::vector<engine::Transform2D> where(2000);
    for (int i = 0; i < 2000; ++i) {
        // The page holds 8 x 8 cells of 32 pixels, and sprite 64 starts again at the first. Sprite
        // 10 takes column 2 of row 1, the region at (64, 32), and draws it at twice its size with
        // its origin at the bottom centre.
        float cell = static_cast<float>(i % 64);
        sprites[i].draw_texture_rect_region(
            atlas, engine::Rect2{{-32, -64}, {64, 64}},
            engine::Rect2{{std::fmod(cell * 32, 256.0f), std::floor(cell / 8) * 32}, {32, 32}});
        where[i] = engine::Transform2D::translation(
            {static_cast<float>((i * 37) % 1280), static_cast<float>((i * 53) % 720)});
    }
    engine::TextStyle style;
    style.outline_size = 2;
    for (int i = 0; i < 200; ++i) {
        texts[i].draw_string(
            *font, {static_cast<float>((i * 61) % 1200), static_cast<float>((i * 29) % 700 + 20)},
            "-" + std::to_string(i * 7), engine::Color(1, 0.9f, 0.2f, 1), style);
    }
    for (auto _ : state) {
        renderer->clear(engine::Color(0.1f, 0.2f, 0.1f, 1));
        for (int i = 0; i < 2000; ++i) {
            engine::Canvas::replay(sprites[i], where[i], engine::Color(1, 1, 1, 1),
                                   engine::TextureFilter::NEAREST, *renderer);
        }
        for (auto& t : texts) {
            engine::Canvas::replay(t, {}, engine::Color(1, 1, 1, 1), engine::TextureFilter::LINEAR,
                                   *renderer);
        }
        renderer->present();
        // Makes the compiler treat the memory written by the frame as observed, so those writes
        // are not dropped.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_SoftwareFrame2000Sprites200Texts)->Unit(benchmark::kMillisecond);

}  // namespace
