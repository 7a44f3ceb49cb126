#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/scene_tree.hpp"
#include "game/sim/spells.hpp"
#include "game/sim/stats.hpp"
#include "support/sdl_environment.hpp"
#include "support/shots.hpp"

namespace arvore_test {

// The built game data (fonts, icons, the shipped tree and catalogues), put
// back before and after each test so that one test's own catalogue does not
// leak into the next.
class ArvoreTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        engine::GameData& gd = engine::GameData::instance();
        if (gd.root().empty()) {
            if (const char* d = std::getenv("CLIENTE_DATA"); d && *d)
                gd.set_root(d);
            else
                gd.find_root(std::filesystem::current_path() / "x");
        }
    }
    void SetUp() override { shipped(); }
    void TearDown() override { shipped(); }

    static engine::Dictionary data_dict(const std::string& rel) {
        auto text = engine::GameData::instance().read(rel);
        if (!text) return {};
        engine::JsonResult r = engine::json_parse(*text);
        return r.ok ? r.value.as_dict() : engine::Dictionary();
    }

    // The shipped tree, stat texts, spells and runes.
    static void shipped() {
        sim::Stats::set_tree(data_dict(sim::Stats::TREE_PATH), data_dict(sim::Stats::DEFS_PATH));
        sim::Spells::set_catalog(data_dict(sim::Spells::MAGIAS_PATH),
                                 data_dict(sim::Spells::RUNAS_PATH));
    }
};

inline engine::Image frame_of(engine::SceneTree& tree, int w = 1280, int h = 720) {
    auto r = engine::Renderer::create_software(w, h);
    if (!r) return {};
    r->clear(engine::Color(0, 0, 0, 1));
    tree.draw(*r);
    return r->read_pixels();
}

inline void save_shot(const engine::Image& img, const std::string& name) {
    std::filesystem::path dir = support::shots_dir();
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png((dir / name).string()));
}

}  // namespace arvore_test
