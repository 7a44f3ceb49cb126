/*
 * Checks the corpses left on the ground and the table that gives each creature its sounds, body
 * image and blood colour. adicionar floors a position to a tile and adds the corpse to that tile's
 * pile with a seed made from tile and index. Drawing turns the seed and the place in the pile into
 * a pool, drops and a body, so a layout can be repeated exactly. The table is read once and then
 * kept, so the tests that bring their own files must write them before the first lookup.
 */
#include "game/view/corpos_layer.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>

#include "actor_fixture.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "game/view/monstros_visual.hpp"
#include "view_fixture.hpp"

using engine::Color;
using engine::DrawKind;
using engine::Vector2;
using engine::Vector2i;
using view::CorposLayer;
using view::MonstrosVisual;
using view_test::of_kind;

namespace fs = std::filesystem;

namespace {

// Compares with a tolerance, since some colours are products such as 0.8f * 0.85f and need not
// match to the last bit.
bool same(Color a, Color b) {
    return std::fabs(a.r - b.r) < 1e-4f && std::fabs(a.g - b.g) < 1e-4f &&
           std::fabs(a.b - b.b) < 1e-4f && std::fabs(a.a - b.a) < 1e-4f;
}

}  // namespace

class CorposTest : public view_test::ActorTest {};

TEST_F(CorposTest, TheShippedTableGivesSoundsCorpsesAndBlood) {
    EXPECT_EQ(MonstrosVisual::som("orc", "death"), "monster_death");
    EXPECT_EQ(MonstrosVisual::som("orc", "hurt"), "monster_hurt");
    EXPECT_EQ(MonstrosVisual::som("orc", "dance"), "");
    // An unknown creature gives the same empty answer as an unknown event, so callers need no
    // check beforehand.
    EXPECT_EQ(MonstrosVisual::som("no-such-beast", "death"), "");
    EXPECT_EQ(MonstrosVisual::info("no-such-beast").img, "");
    auto body = MonstrosVisual::cadaver("orc");
    ASSERT_NE(body, nullptr);
    EXPECT_GT(body->size().x, body->size().y);  // lying down
    EXPECT_EQ(MonstrosVisual::cadaver("no-such-beast"), nullptr);
    EXPECT_TRUE(same(MonstrosVisual::cor_sangue("goblin"), MonstrosVisual::SANGUE.at("venom")));
    EXPECT_TRUE(same(MonstrosVisual::cor_sangue("orc"), {0.55f, 0.05f, 0.05f, 0.8f}));
    // A creature without an entry still bleeds, in the same red as the orc.
    EXPECT_TRUE(same(MonstrosVisual::cor_sangue("no-such-beast"), {0.55f, 0.05f, 0.05f, 0.8f}));
}

TEST_F(CorposTest, TheOldestCorpseGoesWhereverItLies) {
    CorposLayer layer;
    layer.adicionar("orc", {2.5f, 3.9f});  // tile (2, 3)
    // The 249 corpses go round 100 tiles, 20 across and 5 down. Tile (10, 10) gets those with i =
    // 0, 100 and 200, which makes the pile of three checked further down.
    for (int i = 0; i < CorposLayer::MAX_TOTAL - 1; ++i)
        layer.adicionar(i % 2 ? "goblin" : "wolf",
                        {10.0f + float(i % 20), 10.0f + float((i / 20) % 5)});
    EXPECT_EQ(layer.total(), 250);
    ASSERT_EQ(layer.pilhas().front().tile, Vector2i(2, 3));
    EXPECT_EQ(layer.pilhas().front().corpos[0].tipo, "orc");
    // The 251st: the first pile empties and goes.
    layer.adicionar("skeleton", {-0.5f, -0.5f});  // tile (-1, -1): floors
    EXPECT_EQ(layer.total(), 250);
    EXPECT_NE(layer.pilhas().front().tile, Vector2i(2, 3));
    EXPECT_EQ(layer.pilhas().back().tile, Vector2i(-1, -1));
    // Now the oldest is the first corpse of tile (10, 10), which holds three.
    const auto& first = layer.pilhas().front();
    ASSERT_EQ(first.tile, Vector2i(10, 10));
    ASSERT_EQ(first.corpos.size(), 3u);
    // This removes one corpse from a pile that lives on. The front pile is fetched anew
    // afterwards, because adding may change the container that the reference points into.
    layer.adicionar("orc", {40, 40});
    ASSERT_EQ(layer.pilhas().front().tile, Vector2i(10, 10));
    ASSERT_EQ(layer.pilhas().front().corpos.size(), 2u);
    // The survivor keeps the seed it got as second in the pile, although it is now at index 0.
    // Deriving it again from the index would change the look of corpses already lying there.
    EXPECT_EQ(layer.pilhas().front().corpos[0].seed, CorposLayer::seed_of({10, 10}, 1));

    // A position from a damaged record names no tile: nothing is added or lost.
    const float nan = std::nanf(""), inf = INFINITY;
    // NaN and infinity have no tile, and -3e9 does not fit a 32-bit integer. 2e6 would fit, so the
    // accepted range is narrower than the integer's.
    for (Vector2 bad : {Vector2(nan, 1), Vector2(1, inf), Vector2(-3e9f, 0), Vector2(0, 2e6f)})
        layer.adicionar("orc", bad);
    EXPECT_EQ(layer.total(), 250);
    EXPECT_EQ(layer.pilhas().back().tile, Vector2i(40, 40));
}

TEST_F(CorposTest, APileGrowsItsPoolsAndShiftsItsBodies) {
    const Vector2 c(100, 100);
    const uint64_t s = 12345;
    // The same seed at another place in the pile: 3 pixels more per corpse, up to the 4th.
    auto grown = [&](int i) {
        auto a = CorposLayer::pool(s, 0, c), b = CorposLayer::pool(s, i, c);
        const Vector2 mid = c + Vector2(3, 4);
        // Both pools have the same seed, so the random stretch of the first point cancels out and
        // only the ratio of the base radii is left: 24 / 21 for the second corpse, 30 / 21 from
        // the fourth on.
        return (b[0] - mid).length() / (a[0] - mid).length();
    };
    EXPECT_NEAR(grown(1), 24.0f / 21, 1e-4);
    EXPECT_NEAR(grown(3), 30.0f / 21, 1e-4);
    EXPECT_NEAR(grown(7), 30.0f / 21, 1e-4);
    // Eleven points about the shifted centre, within the stretch bounds.
    auto pts = CorposLayer::pool(s, 0, c);
    ASSERT_EQ(pts.size(), 11u);
    for (const Vector2& p : pts) {
        const Vector2 d = p - c - Vector2(3, 4);
        // Dividing by 1.15 and 0.72 undoes the flattening of the pool, and dividing by the base
        // radius of 21 leaves the random stretch of each point.
        const float k = std::hypot(d.x / 1.15f, d.y / 0.72f) / 21;
        EXPECT_GE(k, 0.7f - 1e-4f);
        EXPECT_LT(k, 1.15f + 1e-4f);
    }
    // Bodies (7, -7) further per corpse, up to the 5th.
    const Vector2 base = CorposLayer::body_offset(s, 0);
    EXPECT_LE(std::fabs(base.x), 6.0f);
    EXPECT_LE(std::fabs(base.y), 3.0f);
    // Index 6 is held at 4 steps, which gives (28, -28), so a tall pile does not wander off its
    // tile without end.
    for (int i : {1, 2, 4, 6})
        EXPECT_EQ(CorposLayer::body_offset(s, i) - base, Vector2(7, -7) * float(std::min(i, 4)))
            << i;

    // As drawn: five orcs on one tile, each with its pool, drops and body.
    CorposLayer layer;
    for (int i = 0; i < 5; ++i) layer.adicionar("orc", {3.2f, 4.7f});
    ASSERT_EQ(layer.pilhas().size(), 1u);
    const engine::DrawList& l = layer.update_draw_list();
    auto polys = of_kind(l, DrawKind::POLYGON);
    auto drops = of_kind(l, DrawKind::CIRCLE);
    auto bodies = of_kind(l, DrawKind::TEXTURE_RECT);
    ASSERT_EQ(polys.size(), 5u);
    EXPECT_EQ(drops.size(), 15u);
    ASSERT_EQ(bodies.size(), 5u);
    // Pools first, then the bodies over them.
    EXPECT_LT(polys.back() - &l.commands()[0], bodies.front() - &l.commands()[0]);
    auto img = MonstrosVisual::cadaver("orc");
    const Vector2 corner(4 * 64, 5 * 64);
    for (int i = 0; i < 5; ++i) {
        const auto& corpse = layer.pilhas()[0].corpos[size_t(i)];
        EXPECT_EQ(corpse.seed, CorposLayer::seed_of({3, 4}, i));
        EXPECT_TRUE(same(polys[size_t(i)]->color, MonstrosVisual::cor_sangue("orc")));
        // Each corpse has three drops in a row, so i * 3 is the first of corpse i. Drops are
        // fainter than the pool, with an alpha of 0.8 * 0.85 = 0.68.
        EXPECT_TRUE(same(drops[size_t(i) * 3]->color, Color(0.55f, 0.05f, 0.05f, 0.8f * 0.85f)));
        const engine::Rect2 r = bodies[size_t(i)]->rect;
        EXPECT_EQ(r.size, img->size() * 2.0f);
        // A body is placed by its lower right corner, measured from that of the tile. For tile (3,
        // 4) this is (256, 320), and only the pile offset remains after subtracting it.
        const Vector2 br = r.position + r.size - corner;
        const Vector2 want = CorposLayer::body_offset(corpse.seed, i);
        EXPECT_NEAR(br.x, want.x, 0.01);
        EXPECT_NEAR(br.y, want.y, 0.01);
    }
    // A redraw gives the very same layout.
    std::vector<engine::Vertex> before;
    // The vertices are copied out before the redraw, so the comparison does not depend on what l
    // refers to afterwards.
    for (const engine::DrawCommand& cmd : l.commands())
        before.insert(before.end(), cmd.vertices.begin(), cmd.vertices.end());
    layer.queue_redraw();
    std::vector<engine::Vertex> after;
    for (const engine::DrawCommand& cmd : layer.update_draw_list().commands())
        after.insert(after.end(), cmd.vertices.begin(), cmd.vertices.end());
    ASSERT_EQ(before.size(), after.size());
    for (size_t i = 0; i < before.size(); ++i) EXPECT_EQ(before[i].position, after[i].position);
}

using VisualsFromFiles = view_test::OwnData;

TEST_F(VisualsFromFiles, ImageNamesMustBePlainPathsBelowAssets) {
    struct Case {
        const char* img;
        bool ok;
    } cases[] = {
        {"creatures/corpses/orc.png", true},
        {"orc.png", true},
        {"a_b/c-d.png", true},
        {"../orc.png", false},
        {"/orc.png", false},
        {"a//orc.png", false},
        {"Orc.png", false},
        {"orc.jpg", false},
        {".png", false},
        {"", false},
        {"a/./orc.png", false},
        {"a\\orc.png", false},
    };
    for (const Case& c : cases) EXPECT_EQ(MonstrosVisual::img_valida(c.img), c.ok) << c.img;

    // A refused name loads nothing; a missing file is none; wrong types read as missing.
    engine::Image px(2, 1, Color(1, 0, 0, 1));
    fs::create_directories(root_ / "assets/c");
    ASSERT_TRUE(px.save_png((root_ / "assets/c/ok.png").string()));
    // This file really exists where "../secret.png" would lead from assets, so the null for "b"
    // comes from the refused name and not from a missing file.
    ASSERT_TRUE(px.save_png((root_ / "secret.png").string()));
    write("data/monstros_visual.json", R"({
        "a": {"img": "c/ok.png", "sangue": "lava", "som": {"death": "boom", "atk": 3}},
        "b": {"img": "../secret.png"},
        "c": {"img": "c/missing.png", "sangue": 7},
        "d": "not an entry"})");
    EXPECT_NE(MonstrosVisual::cadaver("a"), nullptr);
    EXPECT_EQ(MonstrosVisual::cadaver("b"), nullptr);
    EXPECT_EQ(MonstrosVisual::cadaver("c"), nullptr);
    EXPECT_EQ(MonstrosVisual::som("a", "death"), "boom");
    EXPECT_EQ(MonstrosVisual::som("a", "atk"), "");
    EXPECT_EQ(MonstrosVisual::info("c").sangue, "blood");
    const Color blood = MonstrosVisual::SANGUE.at("blood");
    // Three ways to the default: "a" names an unknown colour, "c" has a number in place of a name,
    // and "d" is no object at all.
    for (const char* t : {"a", "c", "d"}) EXPECT_TRUE(same(MonstrosVisual::cor_sangue(t), blood));

    // A corpse whose image is missing shows its pool only.
    CorposLayer layer;
    layer.adicionar("c", {1, 1});
    layer.adicionar("a", {1, 1});
    const engine::DrawList& l = layer.update_draw_list();
    EXPECT_EQ(of_kind(l, DrawKind::POLYGON).size(), 2u);
    EXPECT_EQ(of_kind(l, DrawKind::TEXTURE_RECT).size(), 1u);
}

TEST_F(VisualsFromFiles, AMissingOrBadTableIsEmptyForTheRun) {
    for (const char* text : {"", "[1, 2]", "{not json"}) {
        // Drops the table kept from the round before; otherwise the new text would never be read.
        forget();
        // The empty text stands for no file at all. The other two are valid JSON of the wrong type
        // and text that does not parse.
        if (*text) write("data/monstros_visual.json", text);
        EXPECT_EQ(MonstrosVisual::som("orc", "death"), "") << text;
        EXPECT_EQ(MonstrosVisual::cadaver("orc"), nullptr) << text;
        EXPECT_TRUE(same(MonstrosVisual::cor_sangue("orc"), MonstrosVisual::SANGUE.at("blood")));
        // Not read again.
        write("data/monstros_visual.json", R"({"orc": {"som": {"death": "x"}}})");
        EXPECT_EQ(MonstrosVisual::som("orc", "death"), "") << text;
        fs::remove(root_ / "data/monstros_visual.json");
    }
}
