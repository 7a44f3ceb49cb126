#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "engine/render/canvas.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "support/sdl_environment.hpp"

namespace render_test {

struct Rgba {
    int r, g, b, a;
};

inline Rgba rgba_of(const engine::Image& img, int x, int y) {
    uint32_t v = img.get_rgba(x, y);
    return {int(v >> 24), int((v >> 16) & 0xFF), int((v >> 8) & 0xFF), int(v & 0xFF)};
}

// Each channel within 3 of the expected one (the blend rounding of renderers).
inline ::testing::AssertionResult near(const engine::Image& img, int x, int y, Rgba want) {
    Rgba got = rgba_of(img, x, y);
    auto ok = [](int a, int b) { return std::abs(a - b) <= 3; };
    if (ok(got.r, want.r) && ok(got.g, want.g) && ok(got.b, want.b))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << got.r << "," << got.g << "," << got.b
           << " instead of " << want.r << "," << want.g << "," << want.b;
}

// A software renderer over a small surface; `frame` clears, replays and reads back.
class SoftwareFrame : public ::testing::Test {
  protected:
    void SetUp() override {
        renderer = engine::Renderer::create_software(W, H);
        ASSERT_NE(renderer, nullptr);
    }

    engine::Image frame(const engine::DrawList& list,
                        engine::Color background = engine::Color(0, 0, 0, 1),
                        engine::Color modulate = engine::Color(1, 1, 1, 1),
                        const engine::Transform2D& xform = engine::Transform2D()) {
        renderer->clear(background);
        engine::Canvas::replay(list, xform, modulate, engine::TextureFilter::NEAREST, *renderer);
        return renderer->read_pixels();
    }

    // Writes the picture for a person to look at when RENDER_TEST_SHOTS names a folder.
    static void keep(const engine::Image& img, const std::string& name) {
        if (const char* dir = std::getenv("RENDER_TEST_SHOTS"))
            img.save_png(std::string(dir) + "/" + name + ".png");
    }

    static constexpr int W = 64;
    static constexpr int H = 64;
    std::unique_ptr<engine::Renderer> renderer;
};

}  // namespace render_test
