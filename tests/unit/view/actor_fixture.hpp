#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/core/math_types.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/texture_cache.hpp"
#include "game/sim/entity.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/monstros_visual.hpp"
#include "support/fake_sim.hpp"
#include "support/scene_harness.hpp"
#include "support/shipped_data.hpp"
#include "ui/components/creature_def.hpp"

namespace view_test {

// Actor views over the built game data (sheets, outfits, fonts, visuals) in a
// scene tree on a hand-driven clock, fed from a FakeSim.
class ActorTest : public ::testing::Test {
  protected:
    static void SetUpTestSuite() {
        support::use_built_data();
        ui::CreatureDef::reset();
        view::MonstrosVisual::reset();
    }

    sim::Entity* entity(const std::string& kind, const std::string& type,
                        engine::Vector2 pos = {5, 5}, double hp = 100, double hp_max = 100) {
        sim::Entity* e = world.add_entity(kind, type, pos);
        e->hp = hp;
        e->hp_max = hp_max;
        return e;
    }
    view::ActorView* view_of(const sim::Entity& e, const std::string& name = "",
                             const engine::Dictionary& look = {}) {
        auto* v = h.root()->make_child<view::ActorView>();
        v->setup(e, name, look);
        return v;
    }
    // The commands of the bar and of the view, recorded again.
    static const engine::DrawList& drawn(engine::CanvasItem& item) {
        return item.update_draw_list();
    }

    support::FakeSim world;
    testing_support::SceneHarness h;
};

// A game-data folder of the test's own, with the creature and visual tables
// and the textures forgotten before and after.
class OwnData : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = std::filesystem::temp_directory_path() /
                ("view_data_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_);
        old_ = engine::GameData::instance().root();
        engine::GameData::instance().set_root(root_);
        forget();
    }
    void TearDown() override {
        forget();
        engine::GameData::instance().set_root(old_);
        std::filesystem::remove_all(root_);
    }
    static void forget() {
        ui::CreatureDef::reset();
        view::MonstrosVisual::reset();
        engine::TextureCache::instance().clear();
    }
    void write(const std::string& rel, const std::string& text) {
        std::filesystem::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << text;
    }

    std::filesystem::path root_, old_;
    support::FakeSim world;
    testing_support::SceneHarness h;
};

}  // namespace view_test
