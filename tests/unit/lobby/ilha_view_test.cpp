/*
 * Checks the lobby's island: which tiles are grass, which edges the water around it gets, how tile
 * images are drawn by a hash, and how the stage places the look and the grid over it. The rule
 * tests call static functions of IlhaView. The IlhaTest ones put a view or a whole LobbyStage in
 * the UI tree, step it and read its state or pixels. Tiles are 64 pixels wide, tile (0, 0) is
 * centred in the view, and y grows downwards.
 */
#include "scenes/lobby/ilha_view.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/game_data.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/render/texture_cache.hpp"
#include "scenes/lobby/lobby_stage.hpp"
#include "support/shipped_data.hpp"
#include "ui/components/outfit_view.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

namespace {

using scenes::IlhaView;
using scenes::LobbyStage;
using Bordas = std::vector<std::string>;

// An edge is named after the side where the land lies: tile (2, 0), right of the island, has land
// to its west and gets "w". The outer corners get one "c" piece, so (2, 2) gives "cnw". Grass
// tiles and water further out get none.
TEST(IlhaRegras, EdgesOfTheTilesAroundTheIsland) {
    struct Caso {
        int tx, ty;
        Bordas want;
    };
    const std::vector<Caso> casos = {
        {0, 0, {}},        {1, 1, {}},      {-1, 0, {}},      {2, 0, {"w"}},
        {-2, 0, {"e"}},    {0, 2, {"n"}},   {0, -2, {"s"}},   {2, 1, {"w"}},
        {1, -2, {"s"}},    {2, 2, {"cnw"}}, {-2, 2, {"cne"}}, {2, -2, {"csw"}},
        {-2, -2, {"cse"}}, {3, 0, {}},      {3, 3, {}},       {-4, 1, {}},
    };
    for (const Caso& c : casos)
        EXPECT_EQ(IlhaView::bordas_de(c.tx, c.ty), c.want) << c.tx << "," << c.ty;
    // Sweeps 81 tiles: grass is exactly the 3 x 3 block around the origin, and a block of that
    // shape has no inner corners, whose names would start with "d".
    for (int ty = -4; ty <= 4; ++ty) {
        for (int tx = -4; tx <= 4; ++tx) {
            EXPECT_EQ(IlhaView::e_grama(tx, ty), std::abs(tx) <= 1 && std::abs(ty) <= 1);
            for (const std::string& b : IlhaView::bordas_de(tx, ty))
                EXPECT_NE(b[0], 'd') << "inner corner at " << tx << "," << ty;
        }
    }
}

// Values worked out by hand from the hash; negative tiles must hash the same
// on every compiler (wrapping products, sign-keeping shifts).
TEST(IlhaRegras, NoiseAndWeightedDrawGivePinnedValues) {
    // noise5 and noise9 are the hashes under the grass and water salts. grama and agua are the
    // image indexes the weighted draw picks for the same tile and salt.
    struct Caso {
        int64_t tx, ty, noise5, noise9;
        size_t grama, agua;
    };
    const std::vector<Caso> casos = {
        {0, 0, 1750835831, 1756988739, 3, 7},          {1, -1, 1630739874, 1611439350, 0, 8},
        {-3, 2, 1313799440, 1906397825, 0, 1},         {-2, -5, 814756800, 1279025427, 0, 0},
        {123456, -654321, 1121678971, 36926038, 0, 0},
    };
    for (const Caso& c : casos) {
        EXPECT_EQ(IlhaView::noise(c.tx, c.ty, IlhaView::SALT_GRAMA), c.noise5)
            << c.tx << "," << c.ty;
        EXPECT_EQ(IlhaView::noise(c.tx, c.ty, IlhaView::SALT_AGUA), c.noise9)
            << c.tx << "," << c.ty;
        EXPECT_EQ(IlhaView::weighted(IlhaView::GRAMA_PESOS, c.tx, c.ty, IlhaView::SALT_GRAMA),
                  c.grama);
        EXPECT_EQ(IlhaView::weighted(IlhaView::AGUA_PESOS, c.tx, c.ty, IlhaView::SALT_AGUA),
                  c.agua);
    }
    // Grass other than the first image is rare: 160 against 2500.
    int raras = 0;
    // Covers 40 x 40 = 1600 tiles, where those weights give about a hundred rare ones. The limits
    // are wide, but the hash is fixed, so the count is the same on every run.
    for (int ty = -20; ty < 20; ++ty)
        for (int tx = -20; tx < 20; ++tx)
            raras += IlhaView::weighted(IlhaView::GRAMA_PESOS, tx, ty, IlhaView::SALT_GRAMA) != 0;
    EXPECT_GT(raras, 40);
    EXPECT_LT(raras, 160);
    // Weights that add up to zero leave nothing to draw from, and the answer is index 0.
    const std::array<int64_t, 2> nada = {0, 0};
    EXPECT_EQ(IlhaView::weighted(nada, 5, 5, 1), 0u);
}

class IlhaTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        support::use_built_data();
        UiTest::SetUp();
    }
};

// The steps add up to one full turn: one to frame 1, twelve more to 13, and the next wraps to 0.
// Time spent hidden is not saved up, so after show a single step gives frame 1, not 4.
TEST_F(IlhaTest, WaterTurnsOverFourteenFramesOnlyWhileVisible) {
    auto* ilha = add<IlhaView>();
    ilha->set_size({300, 200});
    h.step(0.0);
    EXPECT_EQ(ilha->frame(), 0);
    h.step(0.2);
    EXPECT_EQ(ilha->frame(), 1);
    h.step(0.2, 12);
    EXPECT_EQ(ilha->frame(), 13);
    h.step(0.2);
    EXPECT_EQ(ilha->frame(), 0);
    ilha->hide();
    h.step(0.2, 3);
    EXPECT_EQ(ilha->frame(), 0);
    ilha->show();
    h.step(0.2);
    EXPECT_EQ(ilha->frame(), 1);
}

// Game data with only some of the island's images: what is missing is left
// out, and without the first water image the view is plain water colour.
TEST_F(IlhaTest, MissingImagesLeaveTilesOutAndNoFirstWaterMeansPlainWater) {
    engine::GameData& gd = engine::GameData::instance();
    const std::filesystem::path antes = gd.root();
    // The process id keeps test processes running at the same time out of each other's directory.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("ilha_" + std::to_string(::getpid()));
    const std::filesystem::path ilha = dir / IlhaView::DIR;
    std::filesystem::create_directories(ilha);
    // Reads from the saved root, so it still finds the shipped images after the data root has
    // moved to the temporary directory.
    const auto copiar = [&](const char* nome) {
        std::filesystem::copy_file(antes / IlhaView::DIR / nome, ilha / nome,
                                   std::filesystem::copy_options::overwrite_existing);
    };
    // The cache is cleared first because the set of files changes between the two drawings. The
    // view is freed and a frame stepped so that it is gone before the next one is drawn.
    const auto desenhar = [&] {
        engine::TextureCache::instance().clear();
        auto* v = add<IlhaView>();
        v->set_size({300, 200});
        h.step();
        engine::Image img = pixels(300, 200);
        v->queue_free();
        h.step();
        return img;
    };
    gd.set_root(dir);
    copiar("grama_4515.png");
    const engine::Image so_grama = desenhar();
    copiar("agua_4597.png");
    const engine::Image sem_bordas = desenhar();
    // The data root is shared by the whole process, so it is put back, with the cache emptied,
    // before the checks. Both pictures are already held in memory.
    gd.set_root(antes);
    engine::TextureCache::instance().clear();
    std::filesystem::remove_all(dir);

    for (engine::Vector2 p : {engine::Vector2{150, 100}, engine::Vector2{5, 5}})
        EXPECT_TRUE(ui_test::pixel_near(so_grama, int(p.x), int(p.y), {31, 64, 128}, 2));
    // Tile (1, -1) draws the first grass image; the middle tile picks one
    // that is missing and stays undrawn.
    const ui_test::Rgb grama = ui_test::rgb_at(sem_bordas, 118 + 64 + 32, 68 - 64 + 32);
    EXPECT_TRUE(ui_test::pixel_near(sem_bordas, 150, 100, {0, 0, 0}, 0));
    EXPECT_GT(grama.g, grama.b);
    // Tile (-1, -2) draws the first water image; tile (2, 0) picks a missing one.
    const ui_test::Rgb agua = ui_test::rgb_at(sem_bordas, 86, 2);
    // Tile (-1, -2) spans y from -60 to 4, so just its last four rows are on screen; hence the
    // sample at y = 2.
    EXPECT_GT(agua.b, agua.r);
    EXPECT_TRUE(ui_test::pixel_near(sem_bordas, 278, 100, {0, 0, 0}, 0));
}

TEST_F(IlhaTest, StageOf300By200PlacesTheMiddleTileAndCountsTheGrid) {
    auto* palco = add<LobbyStage>();
    palco->set_size({300, 200});
    h.step();
    // (300 - 64) / 2 = 118 and (200 - 64) / 2 = 68. The feet stand 32 pixels further in, at the
    // tile's middle, and the outfit node sits 20 pixels below them.
    EXPECT_EQ(palco->scenery()->origem(), (engine::Vector2{118, 68}));
    EXPECT_EQ(palco->scenery()->centro(), (engine::Vector2{150, 100}));
    EXPECT_EQ(palco->feet(), (engine::Vector2{150, 100}));
    // The first pair counts tiles at least partly in view: the middle one plus two on either side.
    // The second is the size divided by 64 and cut: 300 / 64 gives 4 and 200 / 64 gives 3.
    EXPECT_EQ(palco->grade()->texto(), "5 x 5 tiles (4 x 3 inteiros)  |  G esconde");
    EXPECT_EQ(palco->outfit()->position(), (engine::Vector2{150, 120}));

    palco->set_size({257, 129});
    h.step();
    EXPECT_EQ(palco->scenery()->origem(), (engine::Vector2{97, 33}));  // 96.5 and 32.5 round up
    // Follows the rounded origin: 97 + 32 = 129, and 33 + 32 + 20 = 85.
    EXPECT_EQ(palco->outfit()->position(), (engine::Vector2{129, 85}));
}

TEST_F(IlhaTest, GTogglesTheGridButNotOnRepeatsNorWhileHidden) {
    auto* palco = add<LobbyStage>();
    palco->set_size({300, 200});
    h.step();
    EXPECT_FALSE(palco->grade()->is_visible());
    key(engine::keys::G);
    EXPECT_TRUE(palco->grade()->is_visible());
    engine::KeyEvent rep;
    rep.physical = rep.keycode = engine::keys::G;
    rep.pressed = true;
    rep.repeat = true;
    send(rep);
    EXPECT_TRUE(palco->grade()->is_visible());
    key(engine::keys::G, false);
    EXPECT_TRUE(palco->grade()->is_visible());
    key(engine::keys::G);
    EXPECT_FALSE(palco->grade()->is_visible());
    // The grid is already off here, so a key press that still reached the hidden stage would
    // switch it on.
    palco->hide();
    key(engine::keys::G);
    EXPECT_FALSE(palco->grade()->is_visible());
}

TEST_F(IlhaTest, SetupLookFacesSouthStandingStill) {
    auto* palco = add<LobbyStage>();
    palco->set_size({300, 200});
    // Turned and walking beforehand, so the checks below fail unless setup_look resets both.
    palco->outfit()->set_dir(2);
    palco->outfit()->set_walking(true);
    palco->setup_look(ui::OutfitView::look_of_class(*palco, "sorcerer"));
    EXPECT_EQ(palco->outfit()->dir(), 0);
    EXPECT_FALSE(palco->outfit()->is_walking());
    EXPECT_EQ(palco->outfit()->look().get_string("o"), "mage");
    EXPECT_EQ(palco->outfit()->scale(), (engine::Vector2{2, 2}));
}

}  // namespace
