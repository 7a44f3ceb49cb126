#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/atomic_file.hpp"
#include "engine/core/file_source.hpp"
#include "engine/core/game_data.hpp"
#include "engine/render/texture_cache.hpp"
#include "support/fake_audio.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace kit_test {

// A colour as the 8-bit channels a pixel probe reads.
inline ui_test::Rgb rgb_of(engine::Color c) {
    return {static_cast<int>(std::lround(c.r * 255)), static_cast<int>(std::lround(c.g * 255)),
            static_cast<int>(std::lround(c.b * 255))};
}

// Vector icons of a test's own in "assets/icons_ui/", laid over the shipped
// data (which the controls read their fonts from); the image cache is emptied
// before and after, since it keeps what it loaded for the whole run.
class IconesDeTeste {
  public:
    IconesDeTeste() {
        dir_ = std::filesystem::temp_directory_path() /
               ("icones_" + std::to_string(::getpid()) + "_" +
                ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_ / "assets/icons_ui");
        engine::GameData::instance().mount(std::make_shared<engine::DirectorySource>(dir_));
        engine::TextureCache::instance().clear();
    }
    ~IconesDeTeste() {
        engine::GameData::instance().unmount_all();
        engine::TextureCache::instance().clear();
        std::filesystem::remove_all(dir_);
    }
    IconesDeTeste(const IconesDeTeste&) = delete;
    IconesDeTeste& operator=(const IconesDeTeste&) = delete;

    // `corpo` is what goes inside an <svg> of 64 x 64.
    void escrever(const std::string& nome, const std::string& corpo) {
        std::string svg =
            "<svg xmlns='http://www.w3.org/2000/svg' width='64' height='64' viewBox='0 0 64 64'>" +
            corpo + "</svg>";
        ASSERT_TRUE(engine::write_file_atomic(dir_ / "assets/icons_ui" / (nome + ".svg"), svg).ok);
    }
    // A white square over the middle half.
    void quadrado(const std::string& nome) {
        escrever(nome, "<rect x='16' y='16' width='32' height='32' fill='#ffffff'/>");
    }

  private:
    std::filesystem::path dir_;
};
inline bool near(ui_test::Rgb a, ui_test::Rgb b, int tol) {
    return std::abs(a.r - b.r) <= tol && std::abs(a.g - b.g) <= tol && std::abs(a.b - b.b) <= tol;
}

// The median of each channel over a 5 x 5 patch, so that a speck or a brushed
// line of a surface does not decide.
inline ui_test::Rgb median_at(const engine::Image& img, int cx, int cy) {
    std::vector<int> r, g, b;
    for (int y = cy - 2; y <= cy + 2; ++y)
        for (int x = cx - 2; x <= cx + 2; ++x) {
            ui_test::Rgb p = ui_test::rgb_at(img, x, y);
            r.push_back(p.r);
            g.push_back(p.g);
            b.push_back(p.b);
        }
    auto mid = [](std::vector<int>& v) {
        std::nth_element(v.begin(), v.begin() + 12, v.end());
        return v[12];
    };
    return {mid(r), mid(g), mid(b)};
}

}  // namespace kit_test
