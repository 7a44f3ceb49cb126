#include "ui/components/creature_sprite.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/renderer.hpp"
#include "sprite_fixture.hpp"
#include "support/scene_harness.hpp"
#include "support/sdl_environment.hpp"

using engine::Color;
using engine::Vector2;
using engine::Vector2i;
using ui::CreatureDef;
using ui::CreatureSprite;

using sprite_test::paint;

namespace {

// Cell (c, r) of every fixture sheet is the colour (40c, 30r, 255).
Color cell_colour(int c, int r) {
    return Color(static_cast<float>(40 * c) / 255.0f, static_cast<float>(30 * r) / 255.0f, 1, 1);
}

class CreatureSpriteTest : public sprite_test::SpriteData {
  protected:
    void SetUp() override {
        SpriteData::SetUp();
        write("data/creatures.json", R"({"creatures": {
            "minotaur": {"fw": 8, "fh": 6, "idle": 2, "walk": 4, "ax": 4, "ay": 6,
                         "used": [1, 2, 6, 4], "name": "Minotauro"},
            "wolf": {"fw": 8, "fh": 6, "idle": 3, "walk": 1},
            "slime": {"fw": 8, "fh": 6, "idle": 0, "walk": -2},
            "ghost": {"fw": 8, "fh": 6, "idle": 2, "walk": 2, "ax": 2, "used": [1, 2, 3]}}})");
        for (const char* type : {"minotaur", "wolf", "slime"})
            write_png(std::string("assets/creatures/") + type + ".png",
                      paint(32, 48, [](int x, int y) { return cell_colour(x / 8, y / 6); }));
    }
    testing_support::SceneHarness h;
};

TEST_F(CreatureSpriteTest, FrameChoice) {
    const CreatureDef& mino = *CreatureDef::find("minotaur");
    const CreatureDef& wolf = *CreatureDef::find("wolf");
    const CreatureDef& slime = *CreatureDef::find("slime");
    const struct {
        const CreatureDef* def;
        int dir;
        bool walking;
        double clock;
        Vector2i cell;
    } cases[] = {
        // Walking rows at 11 frames a second.
        {&mino, CreatureSprite::DIR_E, true, 0.0, {0, 6}},
        {&mino, CreatureSprite::DIR_E, true, 0.1, {1, 6}},
        {&mino, CreatureSprite::DIR_N, true, 0.3, {3, 5}},
        {&mino, CreatureSprite::DIR_W, true, 0.37, {0, 7}},
        // Standing at 8 frames a second.
        {&mino, CreatureSprite::DIR_S, false, 0.13, {1, 0}},
        {&mino, CreatureSprite::DIR_S, false, 0.25, {0, 0}},
        // One walking frame: the standing animation, in the standing row.
        {&wolf, CreatureSprite::DIR_E, true, 0.13, {1, 2}},
        {&wolf, CreatureSprite::DIR_E, true, 0.26, {2, 2}},
        // One frame of each: the first standing frame.
        {&slime, CreatureSprite::DIR_N, true, 5.0, {0, 1}},
        // Facings outside 0..3 wrap.
        {&slime, 6, false, 0.0, {0, 2}},
        {&slime, -1, false, 0.0, {0, 3}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(CreatureSprite::frame_cell(*c.def, c.dir, c.walking, c.clock), c.cell)
            << "dir " << c.dir << " at " << c.clock;
}

TEST_F(CreatureSpriteTest, TheTableIsReadOnceWithItsDefaults) {
    const CreatureDef* m = CreatureDef::find("minotaur");
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(Vector2i(m->ax, m->ay), Vector2i(4, 6));
    EXPECT_EQ(m->used, (engine::Rect2i{{1, 2}, {6, 4}}));
    EXPECT_EQ(m->name, "Minotauro");
    const CreatureDef* s = CreatureDef::find("slime");
    EXPECT_EQ(s->idle, 1);
    EXPECT_EQ(s->walk, 1);
    // Without an anchor or a box: the middle of the bottom edge, and a zero box.
    EXPECT_EQ(Vector2i(s->ax, s->ay), Vector2i(4, 6));
    EXPECT_EQ(s->used, engine::Rect2i());
    // One of the two given; a box of fewer than four numbers is none.
    const CreatureDef* g = CreatureDef::find("ghost");
    EXPECT_EQ(Vector2i(g->ax, g->ay), Vector2i(2, 6));
    EXPECT_EQ(g->used, engine::Rect2i());
    EXPECT_EQ(CreatureSprite::creature_ids(),
              (std::vector<std::string>{"ghost", "minotaur", "slime", "wolf"}));
    // Read once: a later change of the file is not seen.
    write("data/creatures.json", R"({"creatures": {}})");
    EXPECT_NE(CreatureDef::find("wolf"), nullptr);

    forget();
    sprite_test::fs::remove(root_ / "data/creatures.json");
    EXPECT_TRUE(CreatureSprite::creature_ids().empty());
    EXPECT_EQ(CreatureDef::find("minotaur"), nullptr);
}

TEST_F(CreatureSpriteTest, DrawsTheFrameScaledAtItsCorner) {
    auto* s = h.root()->make_child<CreatureSprite>();
    s->zoom = 2.0f;
    s->set_position(Vector2(10, 10));
    h.step(0.0);  // in the tree: shows the minotaur
    EXPECT_EQ(s->combined_minimum_size(), Vector2(16, 12));
    auto r = engine::Renderer::create_software(64, 64);
    ASSERT_NE(r, nullptr);
    auto probe = [&](int x, int y) {
        r->clear(Color(0, 0, 0, 1));
        h.tree().draw(*r);
        return r->read_pixels().get_rgba(x, y);
    };
    auto rgba = [](Color c) { return engine::Image(1, 1, c).get_rgba(0, 0); };
    // Walking east, frame 0, then frame 2 after 0.2 s.
    EXPECT_EQ(probe(11, 11), rgba(cell_colour(0, 6)));
    EXPECT_EQ(probe(25, 21), rgba(cell_colour(0, 6)));
    EXPECT_EQ(probe(27, 23), 0x000000FFu);  // beyond 16 x 12
    h.step(0.1, 2);
    EXPECT_EQ(probe(11, 11), rgba(cell_colour(2, 6)));
    s->walking = false;
    s->dir = CreatureSprite::DIR_S;
    h.step(0.01);
    EXPECT_EQ(probe(11, 11), rgba(cell_colour(1, 0)));  // 0.21 s standing: frame 1

    // In the table without a sheet, or not in it: nothing drawn.
    s->set_creature("ghost");
    EXPECT_FALSE(s->has_sheet());
    EXPECT_EQ(probe(11, 11), 0x000000FFu);
    s->set_creature("dragon");
    EXPECT_FALSE(s->has_sheet());
    EXPECT_EQ(s->combined_minimum_size(), Vector2(128, 128));
    EXPECT_EQ(probe(11, 11), 0x000000FFu);
}

}  // namespace
