#pragma once

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <memory>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/core/variant.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/gui.hpp"
#include "support/scene_harness.hpp"
#include "support/shots.hpp"

namespace hud_test {

// A floor of `cols` x `rows` with nothing but its size and "solid".
inline engine::Dictionary floor_rec(int cols, int rows, engine::Variant solid = std::string()) {
    engine::Dictionary d;
    d.set("cols", int64_t{cols});
    d.set("rows", int64_t{rows});
    d.set("solid", std::move(solid));
    return d;
}

// A text of `cols` x `rows` cells, "1" on the border, "0" inside.
inline std::string walled(int cols, int rows) {
    std::string s;
    for (int y = 0; y < rows; ++y)
        for (int x = 0; x < cols; ++x)
            s += (x == 0 || y == 0 || x == cols - 1 || y == rows - 1) ? '1' : '0';
    return s;
}

inline std::array<int, 3> rgb(const engine::Image& img, int x, int y) {
    const engine::Color c = img.get_pixel(x, y);
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}

inline std::array<int, 3> rgb(engine::Color c) {
    return {int(std::lround(c.r * 255)), int(std::lround(c.g * 255)), int(std::lround(c.b * 255))};
}

// Channels within `tol` of each other.
inline bool near(std::array<int, 3> a, std::array<int, 3> b, int tol = 6) {
    for (int i = 0; i < 3; ++i)
        if (std::abs(a[i] - b[i]) > tol) return false;
    return true;
}

// The built game data, for the fonts the controls draw with.
inline void use_game_data() {
    engine::GameData& gd = engine::GameData::instance();
    if (gd.root().empty()) gd.find_root(std::filesystem::current_path() / "x");
}

// A window-less tree of a fixed size, drawn on the software renderer.
class ScreenTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { use_game_data(); }
    void use_screen(float w, float h_) {
        screen = {w, h_};
        engine::Gui::of(h.tree()).set_viewport_size(screen);
    }
    engine::Image draw() {
        auto r = engine::Renderer::create_software(int(screen.x), int(screen.y));
        r->clear(engine::Color(0.3f, 0.3f, 0.35f, 1));
        h.tree().draw(*r);
        return r->read_pixels();
    }
    void save(const engine::Image& img, const std::string& name) {
        std::filesystem::path dir = support::shots_dir();
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(img.save_png((dir / (name + ".png")).string()));
    }

    testing_support::SceneHarness h;
    engine::Vector2 screen{1280, 720};
};

}  // namespace hud_test
