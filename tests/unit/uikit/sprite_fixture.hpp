/*
 * Gives sprite tests a private data folder and the means to fill it. SpriteData points GameData at
 * an empty temporary folder before a test runs; the test then writes text files and painted images
 * there for the sprite components to load. ContaFalsa answers for the account with a fixed outfit
 * and a settable avatar. The data root and the sprite caches are shared by the whole process, so
 * TearDown restores the one and empties the others.
 */
#pragma once

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "engine/core/game_data.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture_cache.hpp"
#include "engine/scene/node.hpp"
#include "game/world/outfit_looks.hpp"
#include "ui/components/avatars.hpp"
#include "ui/components/creature_def.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/components/spell_icons.hpp"
#include "ui/servico_chars.hpp"

namespace sprite_test {

namespace fs = std::filesystem;

// Reads 0xRRGGBB as an opaque colour: 0xFF8000 gives about (1, 0.502, 0, 1). Bits above the low 24
// are ignored.
inline engine::Color hex(uint32_t rgb) {
    return engine::Color(static_cast<float>((rgb >> 16) & 0xFF) / 255.0f,
                         static_cast<float>((rgb >> 8) & 0xFF) / 255.0f,
                         static_cast<float>(rgb & 0xFF) / 255.0f, 1.0f);
}

// An image whose pixel (x, y) is `colour(x, y)`.
inline engine::Image paint(int w, int h, const std::function<engine::Color(int, int)>& colour) {
    engine::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set_pixel(x, y, colour(x, y));
    return img;
}

// The account service as the sprites see it.
class ContaFalsa : public engine::Node, public ui::ServicoChars {
  public:
    ContaFalsa() : engine::Node(ui::ServicoChars::NOME) {}
    world::LookRecord look_of(const std::string& cls) const override {
        // "o" is overwritten after the default is taken, so a look that came through this service
        // carries "hunter" whatever class was asked for.
        world::LookRecord l = world::OutfitLooks::default_look(cls);
        l.set("o", "hunter");
        return l;
    }
    int64_t avatar_atual() const override { return avatar; }
    int64_t avatar = 17;
};

// A game-data folder of its own for each test, with the sprite caches
// forgotten before and after, so no test sees another's sheets.
class SpriteData : public ::testing::Test {
  protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() /
                ("uikit_sprites_" + std::to_string(getpid()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Clears what an earlier run with the same process id and test name may have left.
        fs::remove_all(root_);
        fs::create_directories(root_);
        old_root_ = engine::GameData::instance().root();
        engine::GameData::instance().set_root(root_);
        forget();
    }
    void TearDown() override {
        forget();
        // The root goes back before the folder is deleted, so GameData does not point at a folder
        // that is gone.
        engine::GameData::instance().set_root(old_root_);
        fs::remove_all(root_);
    }
    static void forget() {
        engine::TextureCache::instance().clear();
        ui::OutfitView::reset_caches();
        ui::CreatureDef::reset();
        ui::Avatars::reset();
        ui::SpellIcons::reset();
    }

    void write(const std::string& rel, const std::string& text) {
        fs::create_directories((root_ / rel).parent_path());
        std::ofstream(root_ / rel, std::ios::binary) << text;
    }
    void write_png(const std::string& rel, const engine::Image& img) {
        fs::create_directories((root_ / rel).parent_path());
        ASSERT_TRUE(img.save_png((root_ / rel).string())) << rel;
    }

    fs::path root_;
    fs::path old_root_;
};

}  // namespace sprite_test
