/*
 * Checks the map scenery at two levels: static functions that turn a biome, a cell and a seed into
 * floors and noise, and a built MapaCenario whose layout and drawn pixels are examined. The
 * fixture's montar gives each scene the same nodes and panel areas, so only the seed, or the data
 * folder in one test, changes the result. The layout can be read right after rebuild(), while the
 * pixel tests first run a frame and then capture the screen.
 */
#include "scenes/mapa/mapa_cenario.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/game_data.hpp"
#include "engine/render/texture_cache.hpp"
#include "mapa_fixture.hpp"
#include "scenes/mapa/mapa_trilha.hpp"

namespace {

using engine::Rect2;
using engine::Vector2;
using scenes::MapaCenario;
using scenes::MapaTrilha;

TEST(MapaCenarioPiso, BiomesPickTheirThreeFloors) {
    using F = std::array<std::string, 3>;
    EXPECT_EQ(MapaCenario::floors_of("swamp"), (F{"piso_swamp", "piso_swamp2", "piso_grass2"}));
    EXPECT_EQ(MapaCenario::floors_of("grass"), (F{"piso_grass", "piso_grass2", "piso_swamp2"}));
    // Snow shares the grass list, and "lava" below stands for a biome name that ends up with the
    // swamp list.
    EXPECT_EQ(MapaCenario::floors_of("snow"), (F{"piso_grass", "piso_grass2", "piso_swamp2"}));
    EXPECT_EQ(MapaCenario::floors_of("sand"), (F{"piso_swamp2", "piso_mud", "piso_grass2"}));
    EXPECT_EQ(MapaCenario::floors_of("lava"), MapaCenario::floors_of("swamp"));
}

TEST(MapaCenarioPiso, SmoothNoiseMeetsTheCellNoiseAtBlockCorners) {
    for (int64_t seed : {3, 11, 52}) {
        for (int64_t bx = 0; bx < 5; ++bx) {
            for (int64_t by = 0; by < 4; ++by) {
                // A noise block is four cells wide, so cell (8, 4) is the corner of block (2, 1)
                // and must give exactly ruido(2, 1). Between corners the value is interpolated,
                // which the check below the loops samples at cell 2, half of a block.
                EXPECT_DOUBLE_EQ(MapaCenario::ruido_suave(bx * 4, by * 4, seed),
                                 MapaCenario::ruido(bx, by, seed));
            }
        }
        // Half way along a block: the mean of its two corners.
        EXPECT_NEAR(MapaCenario::ruido_suave(2, 0, seed),
                    (MapaCenario::ruido(0, 0, seed) + MapaCenario::ruido(1, 0, seed)) / 2, 1e-12);
    }
    // The value of one cell, by hand: h = 11 * 83492791 = 918420701;
    // h ^ (h >> 13) = 918420701 ^ 112111 = 918507618 (binary xor), and so on.
    int64_t h = 11 * int64_t{83492791};
    // The product stays inside int64_t: about 9.2e8 times 1.27e9 is near 1.2e18, and the limit is
    // near 9.2e18. Only the low 16 bits are used afterwards, so the result lies between 0 and 1,
    // both ends included.
    h = (h ^ (h >> 13)) * int64_t{1274126177};
    EXPECT_DOUBLE_EQ(MapaCenario::ruido(0, 0, 11), static_cast<double>(h & 65535) / 65535.0);
    // Spread over the three floors for a screenful of cells.
    std::set<int> pisos;
    // 20 by 12 cells of 64 pixels cover 1280 x 768, a little more than the test screen.
    for (int x = 0; x < 20; ++x)
        for (int y = 0; y < 12; ++y) pisos.insert(MapaCenario::floor_index(x, y, 11));
    // Exactly three: a floor that never appears fails the check, and so does an index outside the
    // usual three.
    EXPECT_EQ(pisos.size(), 3u);
}

class Cenario : public mapa_teste::MapaTest {
  protected:
    // Fills in the inputs first and calls rebuild() last, because the layout is computed from them
    // at that point. Each call adds a new scene and leaves earlier ones in place, so a test can
    // compare several.
    MapaCenario* montar(int64_t seed) {
        auto* c = add<MapaCenario>();
        c->set_size({1280, 720});
        c->bioma = "grass";
        c->seed_value = seed;
        c->node_points = {{200, 300}, {450, 220}, {700, 330}, {950, 230}};
        c->keep_clear = {Rect2{{310, 0}, {660, 110}}, Rect2{{240, 500}, {800, 220}},
                         Rect2{{0, 0}, {200, 100}}};
        c->rebuild();
        return c;
    }
};

TEST_F(Cenario, DecorKeepsOffTheTrailTheNodesAndThePanels) {
    MapaCenario* c = montar(11);
    ASSERT_FALSE(c->liso());
    // Four nodes make three stretches of 41 points each, 123 in total. Index 40 is the last point
    // of the first stretch, so it must fall exactly on the second node.
    EXPECT_EQ(c->trail_points().size(), 3u * 41u);
    EXPECT_EQ(c->trail_points()[40], c->node_points[1]);
    const auto& decor = c->decor();
    // With an empty or nearly empty list the loop below would pass without proving anything, so
    // this has to stop the test.
    ASSERT_GT(decor.size(), 20u);
    EXPECT_LE(decor.size(), 46u);
    bool arvore = false, rocha = false;
    for (size_t i = 0; i < decor.size(); ++i) {
        const auto& it = decor[i];
        SCOPED_TRACE(it.textura);
        for (const Vector2& t : c->trail_points()) EXPECT_GE(it.p.distance_to(t), 56.0f);
        for (const Vector2& n : c->node_points) EXPECT_GE(it.p.distance_to(n), 126.0f);
        for (const Rect2& r : c->keep_clear) {
            // Grows the area by 30 pixels on each side; the size gains 60 because the origin also
            // moved by 30. The area at (310, 0) sized 660 x 110 becomes (280, -30) sized 720 x
            // 170.
            const Rect2 g{r.position - Vector2(30, 30), r.size + Vector2(60, 60)};
            EXPECT_FALSE(g.has_point(it.p));
        }
        // Comparing only with earlier items tests each pair once.
        for (size_t j = 0; j < i; ++j) EXPECT_GE(it.p.distance_to(decor[j].p), 64.0f);
        if (i > 0) {
            EXPECT_GE(it.p.y, decor[i - 1].p.y) << "drawn from the top down";
        }
        EXPECT_GE(it.p.x, 10.0f);
        EXPECT_LE(it.p.x, 1270.0f);
        EXPECT_GE(it.p.y, 40.0f);
        EXPECT_LE(it.p.y, 710.0f);
        // rfind with start position 0 can match only at the beginning, so this is a prefix test.
        // Anything that is not a tree must be a rock, and the two kinds have different fixed
        // scales.
        if (it.textura.rfind("tree_", 0) == 0) {
            arvore = true;
            EXPECT_EQ(it.escala, 1.5f);
        } else {
            ASSERT_EQ(it.textura.rfind("rock_", 0), 0u);
            rocha = true;
            EXPECT_EQ(it.escala, 2.0f);
        }
    }
    EXPECT_TRUE(arvore);
    EXPECT_TRUE(rocha);
}

TEST_F(Cenario, DirtFollowsTheTrailAndTheSeedFixesTheLayout) {
    MapaCenario* a = montar(11);
    ASSERT_FALSE(a->dirt_cells().empty());
    std::set<std::pair<int, int>> vistas;
    for (const engine::Vector2i& cel : a->dirt_cells()) {
        EXPECT_TRUE(vistas.insert({cel.x, cel.y}).second) << "once per cell";
        const Vector2 centro((cel.x + 0.5f) * 64, (cel.y + 0.5f) * 64);
        float d = 1e9f;
        for (const Vector2& t : a->trail_points()) d = std::min(d, t.distance_to(centro));
        // The limit is 0.72 of a 64-pixel cell, measured from the cell's centre to the nearest
        // trail point.
        EXPECT_LE(d, 46.08f);
    }
    // Every trail point's own cell is dirt when its centre is close enough.
    const Vector2 t = a->trail_points()[20];
    // The cast drops the fraction, which equals rounding down because the coordinates are
    // positive: x = 325 gives 5.08, so cell 5 with its centre at 352. Half the diagonal of a cell
    // is about 45.3 pixels, less than the 46.08 limit.
    const engine::Vector2i sua{static_cast<int>(t.x / 64), static_cast<int>(t.y / 64)};
    if (Vector2((sua.x + 0.5f) * 64, (sua.y + 0.5f) * 64).distance_to(t) <= 46.08f) {
        EXPECT_TRUE(vistas.count({sua.x, sua.y}));
    }

    // Same inputs and same seed must repeat the decor item by item, order included; one step of
    // the seed must change it.
    MapaCenario* b = montar(11);
    MapaCenario* c = montar(12);
    ASSERT_EQ(a->decor().size(), b->decor().size());
    for (size_t i = 0; i < a->decor().size(); ++i) {
        EXPECT_EQ(a->decor()[i].p, b->decor()[i].p);
        EXPECT_EQ(a->decor()[i].textura, b->decor()[i].textura);
    }
    // When the counts differ the flag is already true and the loop is skipped, so c's list is
    // never indexed past its end.
    bool difere = a->decor().size() != c->decor().size();
    for (size_t i = 0; !difere && i < a->decor().size(); ++i)
        difere = a->decor()[i].p != c->decor()[i].p;
    EXPECT_TRUE(difere);
}

TEST_F(Cenario, AMissingFirstFloorLeavesAPlainFill) {
    engine::GameData& gd = engine::GameData::instance();
    const std::filesystem::path antes = gd.root();
    const std::filesystem::path vazia = pasta.dir() / "sem_dados";
    std::filesystem::create_directories(vazia);
    gd.set_root(vazia);
    // Textures loaded by earlier tests would still be found in the cache and hide the missing
    // files, so it is emptied after the root changes and before the scene is built.
    engine::TextureCache::instance().clear();
    MapaCenario* c = montar(11);
    EXPECT_TRUE(c->liso());
    EXPECT_TRUE(c->decor().empty());
    EXPECT_TRUE(c->dirt_cells().empty());
    // The trail depends on the nodes alone, so it exists even when no floor can be drawn.
    EXPECT_FALSE(c->trail_points().empty());
    h.step();
    engine::Image img = pixels(1280, 720);
    // The root and the cache are shared by the whole process. They are put back before the ASSERT
    // below, which would leave the test early and pass the empty folder on to later tests.
    gd.set_root(antes);
    engine::TextureCache::instance().clear();
    ASSERT_FALSE(img.empty());
    // One dark stone fill, without darkened edges.
    for (auto [x, y] : {std::pair{2, 2}, std::pair{640, 360}, std::pair{1277, 717}})
        EXPECT_TRUE(ui_test::pixel_near(img, x, y, {0x2a, 0x26, 0x23}, 2)) << x << "," << y;
}

TEST_F(Cenario, EdgesAreDarkenedTowardsTheBorder) {
    MapaCenario* c = montar(11);
    h.step();
    engine::Image img = pixels(1280, 720);
    ASSERT_FALSE(img.empty());
    auto luz = [&](int x, int y) {
        ui_test::Rgb p = ui_test::rgb_at(img, x, y);
        return p.r + p.g + p.b;
    };
    // Along the left border, the outermost pixels are darker than those just
    // past the nine bands (126 pixels).
    int mais_escuro = 0;
    // Compares two pixels in each of 40 rows. Floor texture and decor vary the brightness from
    // place to place, so more than 30 darker rows are enough.
    for (int y = 300; y < 340; ++y) mais_escuro += luz(1, y) < luz(129, y) ? 1 : 0;
    EXPECT_GT(mais_escuro, 30);
    (void)c;
}

}  // namespace
