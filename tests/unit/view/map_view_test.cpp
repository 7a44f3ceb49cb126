// The map view: layers and cells, the shadow rules, failures, slicing, the
// bake and elevation.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>

#include "engine/core/clock.hpp"
#include "engine/render/renderer.hpp"
#include "engine/scene/task.hpp"
#include "game/view/map_tile_set.hpp"
#include "game/view/tile_layer.hpp"
#include "map_fixture.hpp"
#include "support/log_capturado.hpp"

using engine::Vector2;
using engine::Vector2i;
using view::MapView;
using view::TileLayer;
using view_test::MapaTest;

namespace {

// Matches any part of a line, so whatever the logger puts around the message does not matter.
bool tem_linha(const support::LogCapturado& log, const std::string& text) {
    return std::any_of(log.linhas.begin(), log.linhas.end(),
                       [&](const std::string& l) { return l.find(text) != std::string::npos; });
}

// Runs `construir` to its end one frame at a time; the frames it took.
int construir(testing_support::SceneHarness& h, MapView* m, engine::Node* world, int64_t orcamento,
              bool* ok) {
    // Set by the coroutine's last statement, after `ok` has been written, so once the loop sees it
    // the result can be read.
    bool fim = false;
    // The lambda captures nothing and takes everything as parameters. Parameters are copied into
    // the coroutine's frame, whereas captures would live in the lambda object, which is gone at
    // the end of this statement while the build is still running.
    m->start([](MapView* m, engine::Node* w, int64_t o, bool* ok, bool* fim) -> engine::Task<void> {
        *ok = co_await m->construir("teste", w, o);
        *fim = true;
    }(m, world, orcamento, ok, &fim));
    int frames = 0;
    // The cap turns a build that never ends into a failed expectation instead of a hung run.
    while (!fim && frames < 10000) {
        h.step();
        ++frames;
    }
    return frames;
}

}  // namespace

TEST_F(MapaTest, LayersHoldTheirCellsAndHighRowsSortWithTheWorld) {
    MapView* m = novo_mapa();
    ASSERT_TRUE(m->load_map("teste", world));
    EXPECT_EQ(m->cols, 12);
    EXPECT_EQ(m->pixel_size(), Vector2(768, 640));
    ASSERT_EQ(m->camadas().size(), 3u);
    EXPECT_EQ(m->camadas()[0]->name(), "Chao");
    EXPECT_EQ(m->camadas()[1]->name(), "Baixo_0");
    EXPECT_EQ(m->camadas()[2]->name(), "Alto_0");
    EXPECT_EQ(m->camadas()[0]->parent()->name(), "Ground");
    EXPECT_EQ(m->camadas()[1]->parent()->name(), "Ground");
    // High layers go straight under the world node, not under Ground, so that their rows can sort
    // against the figures there.
    EXPECT_EQ(m->camadas()[2]->parent(), world);
    EXPECT_EQ(m->z_index(), -10);

    TileLayer* baixo = m->camada("Baixo_0");
    // A tile larger than one cell is stored once, at its bottom-right cell; the other cells it
    // covers read as empty.
    EXPECT_EQ(baixo->cell(5, 7), view_test::T_ARVORE);
    EXPECT_EQ(baixo->cell(4, 6), -1);  // covered by the tree, held by (5, 7)
    TileLayer* alto = m->camada("Alto_0");
    EXPECT_EQ(alto->cell(10, 5), view_test::T_TOPO);
    EXPECT_EQ(alto->cell(11, 5), -1) << "an index outside the tile list is empty";
    EXPECT_TRUE(alto->is_y_sort_enabled());
    // One sorted row, at the bottom edge of row 5.
    ASSERT_EQ(alto->child_count(), 1);
    auto* row = dynamic_cast<engine::CanvasItem*>(alto->child(0));
    ASSERT_NE(row, nullptr);
    // A row sorts by its bottom edge: row 5 ends at 6 * 64 = 384, so a figure whose foot is above
    // that line goes behind it.
    EXPECT_FLOAT_EQ(row->position().y, 6 * 64.0f);

    // Drawn with the bottom-right cell on its cell: the 2 x 2 tree covers
    // cells 4..5 x 6..7.
    h.step();
    // The bottom-right corner of cell (5, 7) is (384, 512). Taking away the tree's 128 x 128 gives
    // the rect's origin, (256, 384).
    bool tree = false;
    for (const engine::DrawCommand& c : baixo->update_draw_list().commands())
        if (c.kind == engine::DrawKind::TEXTURE_RECT && c.rect.position == Vector2(256, 384) &&
            c.rect.size == Vector2(128, 128))
            tree = true;
    EXPECT_TRUE(tree);
}

TEST_F(MapaTest, ShortCellListsReadAsEmptyAndFree) {
    engine::Dictionary rec = view_test::mapa_teste();
    engine::PackedInt32Array chao;
    // With 12 columns, 30 entries fill two rows and six cells of the third. Index 29 is (5, 2),
    // the last one given, and index 30 is (6, 2), the first one missing.
    for (int i = 0; i < 30; ++i) chao.push_back(view_test::T_CHAO);
    rec.set("chao", chao);
    rec.set("solid", std::string(5, '#'));
    engine::PackedInt32Array baixo;
    // 110 empty entries put the rock at index 110 = 9 * 12 + 2, which is cell (2, 9).
    for (int i = 0; i < 110; ++i) baixo.push_back(-1);
    baixo.push_back(view_test::T_PEDRA);  // (2, 9): its cell lies past the solid text
    rec.set("baixo", engine::Array{baixo});
    mapas["teste"] = rec;
    MapView* m = novo_mapa();
    ASSERT_TRUE(m->load_map("teste", world));
    EXPECT_EQ(m->camada("Chao")->cell(5, 2), view_test::T_CHAO);
    EXPECT_EQ(m->camada("Chao")->cell(6, 2), -1);
    // The layer is padded to the full 12 x 10 however short the list was, so code that indexes by
    // cell stays in range.
    EXPECT_EQ(m->camada("Chao")->cells().size(), 120u);
    // A 1x1 tile needs a blocking cell to cast a shadow, and cells past the end of the solid text
    // count as free.
    EXPECT_TRUE(m->pecas().empty()) << "the rock stands on a free cell";
}

TEST_F(MapaTest, ShadowRules) {
    MapView* m = novo_mapa();
    ASSERT_TRUE(m->load_map("teste", world));
    struct Caso {
        const char* what;
        Vector2i cell;
        bool piece;
    };
    // Taken together: a small low tile casts only from a blocking cell, a larger one from a free
    // cell too, while tiles that nearly fill their square, high tiles and walls give no piece.
    // Walls are handled as bands instead.
    const Caso casos[] = {
        {"1x1 rock on a blocking cell", {6, 3}, true},
        {"1x1 rock on a free cell", {8, 3}, false},
        {"2x2 tree on a free cell", {5, 7}, true},
        {"cob 0.9 on a blocking cell", {9, 7}, false},
        {"opaque tile without cob on a blocking cell", {1, 8}, false},
        {"high rock top on a free cell", {10, 5}, false},
        {"wall cell", {3, 1}, false},
    };
    for (const Caso& c : casos) {
        // A piece is recognised by its holding cell: the rect ends at that cell's bottom-right
        // corner and the foot line is 8 pixels above its bottom. For the tree at (5, 7) that means
        // an end of (384, 512) and a foot at 504.
        const bool found = std::any_of(m->pecas().begin(), m->pecas().end(), [&](const auto& p) {
            return p.pe_y == float(c.cell.y + 1) * 64 - 8 &&
                   p.rect.end() == Vector2(float(c.cell.x + 1), float(c.cell.y + 1)) * 64;
        });
        EXPECT_EQ(found, c.piece) << c.what;
    }
    // The table only looks at chosen cells; the exact count rules out pieces anywhere else.
    EXPECT_EQ(m->pecas().size(), 2u);
    // Pieces keep the order of the cells, so the rock in row 3 comes before the tree in row 7.
    const MapView::Peca* tree = &m->pecas()[1];
    EXPECT_EQ(tree->rect.position, Vector2(4 * 64, 6 * 64));
    EXPECT_EQ(tree->rect.size, Vector2(128, 128));
    // Coverage: measured on the atlas for an opaque tile, "cob" when given.
    EXPECT_DOUBLE_EQ(m->cobertura(view_test::T_ELEV), 1.0);
    EXPECT_DOUBLE_EQ(m->cobertura(view_test::T_COB), 0.9);
    EXPECT_LT(m->cobertura(view_test::T_PEDRA), 0.82);
    // A run of three walls: one band, at its left end.
    ASSERT_EQ(m->faixas().size(), 1u);
    // The three walls share one entry, placed at (2, 1), the first cell of the run, rather than
    // one entry for each wall.
    EXPECT_EQ(m->faixas()[0], Vector2i(2, 1));
}

TEST_F(MapaTest, FailuresAreLoggedAndBuildNothing) {
    engine::Dictionary otbm = view_test::mapa_teste();
    otbm.set("fonte", "otbm");
    // The record asks for three pages and only atlas_0 and atlas_1 are supplied below, so page 2
    // is the one the log must name.
    otbm.set("tileset", engine::Dictionary{{"paginas", 3}});
    mapas["otbm"] = otbm;
    mapas["sem_atlas"] = view_test::mapa_teste();
    imagens["maps/_tileset/atlas_0.png"] = imagens["maps/teste/atlas.png"];
    imagens["maps/_tileset/atlas_1.png"] = imagens["maps/teste/atlas.png"];
    struct Caso {
        const char* name;
        const char* line;
    };
    const Caso casos[] = {
        {"nenhum", "mapa ausente: nenhum"},
        {"otbm", "atlas do tileset ausente: pagina 2"},
        {"sem_atlas", "atlas.png ausente: sem_atlas"},
        {"../teste", "mapa ausente: ../teste"},
    };
    for (const Caso& c : casos) {
        // A new capture in each round, so a line logged for one case cannot satisfy the next.
        support::LogCapturado log;
        MapView* m = novo_mapa();
        EXPECT_FALSE(m->load_map(c.name, world)) << c.name;
        EXPECT_TRUE(tem_linha(log, c.line)) << c.name;
        // A failed load leaves no half-built layers behind.
        EXPECT_TRUE(m->camadas().empty()) << c.name;
        EXPECT_FALSE(m->pronto);
    }
    // A valid-looking record under a name that is no slug builds no path.
    mapas["a/b"] = view_test::mapa_teste();
    imagens["maps/a/b/atlas.png"] = imagens["maps/teste/atlas.png"];
    support::LogCapturado log;
    EXPECT_FALSE(novo_mapa()->load_map("a/b", world));
    EXPECT_TRUE(tem_linha(log, "atlas.png ausente: a/b"));
}

TEST_F(MapaTest, ASlicedBuildEqualsAOneShotBuild) {
    // A clock that moves 120 microseconds at every read: slices really end.
    std::atomic<uint64_t> now{1'000'000};
    // Time moves only when it is read, which makes the slices repeatable: five reads add 600
    // microseconds and overrun a budget of 500, whatever the speed of the machine.
    engine::Clock::set_source([&] { return now += 120; });
    // 80 columns make 800 cells in each layer, enough work to spread over several frames.
    mapas["teste"] = view_test::mapa_teste(80);
    // The build done in one go is the reference that the sliced one is compared with.
    MapView* a = novo_mapa();
    ASSERT_TRUE(a->load_map("teste", world));
    MapView* b = novo_mapa();
    bool ok = false;
    const int frames_100 = construir(h, b, world, 100, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(b->pronto);
    MapView* c = novo_mapa();
    const int frames_500 = construir(h, c, world, 500, &ok);
    MapView* d = novo_mapa();
    const int frames_20000 = construir(h, d, world, 20000, &ok);
    // The source reads a local variable by reference, so it must be taken out before this test
    // returns.
    engine::Clock::set_source({});
    EXPECT_GT(frames_100, 2);
    // With the floor both runs cut their work at the same clock readings, so even the frame counts
    // agree exactly.
    EXPECT_EQ(frames_100, frames_500) << "a budget under 500 behaves as 500";
    EXPECT_LT(frames_20000, frames_500);

    // ASSERT, since the loop below indexes both lists by the size of the first.
    ASSERT_EQ(a->camadas().size(), b->camadas().size());
    for (size_t i = 0; i < a->camadas().size(); ++i) {
        EXPECT_EQ(a->camadas()[i]->name(), b->camadas()[i]->name());
        EXPECT_EQ(a->camadas()[i]->cells(), b->camadas()[i]->cells());
    }
    EXPECT_EQ(a->elevacao(), b->elevacao());
    ASSERT_EQ(a->pecas().size(), b->pecas().size());
    for (size_t i = 0; i < a->pecas().size(); ++i)
        EXPECT_EQ(a->pecas()[i].rect, b->pecas()[i].rect);
    EXPECT_EQ(a->faixas(), b->faixas());
}

TEST_F(MapaTest, HeadlessBuildsAreReadyWithoutTargets) {
    // No renderer is registered in this test, so the build has nothing to bake with. It must still
    // finish and report so.
    MapView* m = novo_mapa();
    // Connected before the build starts, so a signal sent in an early frame would be counted as
    // well.
    testing_support::SignalSpy<> spy(m->construido);
    bool ok = false;
    construir(h, m, world, 6000, &ok);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(m->pronto);
    EXPECT_EQ(spy.count(), 1u);
    EXPECT_TRUE(m->sombras_assadas().empty());
    EXPECT_TRUE(m->chao_assado().empty());
    // With no bake the pieces are all there is to draw the shadows from, so they have to survive
    // the build.
    EXPECT_FALSE(m->pecas().empty()) << "the pieces stay as they are";

    // A map with no shadow at all is ready at once.
    engine::Dictionary liso = view_test::mapa_teste();
    // The rock and the tree that give the pieces are in the low layers, so emptying the lists
    // removes them.
    liso.set("baixo", engine::Array{});
    liso.set("alto", engine::Array{});
    mapas["teste"] = liso;
    MapView* l = novo_mapa();
    ASSERT_TRUE(l->load_map("teste", world));
    EXPECT_TRUE(l->pronto);
    EXPECT_TRUE(l->pecas().empty());
}

TEST_F(MapaTest, ElevationMarksLiftingTiles) {
    MapView* m = novo_mapa();
    EXPECT_FLOAT_EQ(m->elevacao_em({1.5f, 8.5f}), 0.0f) << "before the grid exists";
    ASSERT_TRUE(m->load_map("teste", world));
    struct Caso {
        Vector2 at;
        float lift;
    };
    // Positions are in cells, and the fraction only says where inside the cell. (1.0, 8.99) is
    // still in (1, 8), the lifting tile, while (2.0, 8.5) already belongs to the next column. Left
    // of the map, in row 10 of a map whose last row is 9, or far away, the answer is zero.
    const Caso casos[] = {{{1.5f, 8.5f}, 7.0f},  {{1.0f, 8.99f}, 7.0f}, {{2.0f, 8.5f}, 0.0f},
                          {{-0.5f, 8.5f}, 0.0f}, {{1.5f, 10.0f}, 0.0f}, {{100, 100}, 0.0f}};
    for (const Caso& c : casos)
        EXPECT_FLOAT_EQ(m->elevacao_em(c.at), c.lift) << c.at.x << "," << c.at.y;
}

TEST_F(MapaTest, ReloadStartsOver) {
    MapView* m = novo_mapa();
    ASSERT_TRUE(m->load_map("teste", world));
    engine::Dictionary rec = view_test::mapa_teste();
    rec.set("alto", engine::Array{});
    mapas["teste"] = rec;
    // Reads the record again under the same name, so the change made to `mapas` takes effect.
    ASSERT_TRUE(m->recarregar());
    EXPECT_EQ(m->camadas().size(), 2u);
    // Checked without a step in between: the old layers must have left the world by the time the
    // call returns.
    EXPECT_EQ(world->child_count(), 0) << "the old high layer is gone";
    int sombras = 0;
    // The shadow node is replaced, not added to; a second one would darken the ground twice.
    for (engine::Node* n : m->children()) sombras += n->name() == "SombrasMapa";
    EXPECT_EQ(sombras, 1);
}

TEST_F(MapaTest, SyntheticCheckerboard) {
    MapView* m = novo_mapa();
    // The flags run row by row, four to a row, so the single 1 makes cell (1, 0) blocking.
    m->build_synthetic(4, 3, {0, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(m->pixel_size(), Vector2(256, 192));
    auto r = engine::Renderer::create_software(256, 192);
    ASSERT_NE(r, nullptr);
    h.step();
    h.tree().draw(*r);
    engine::Image img = r->read_pixels();
    auto is = [&](int x, int y, engine::Color c) {
        const engine::Color p = img.get_pixel(x, y);
        // The two free colours differ by 0.03 in green, just over this tolerance, so the even and
        // odd squares are still told apart.
        return std::abs(p.r - c.r) < 0.02f && std::abs(p.g - c.g) < 0.02f &&
               std::abs(p.b - c.b) < 0.02f;
    };
    EXPECT_TRUE(is(32, 32, {0.14f, 0.2f, 0.11f}));             // (0, 0): x + y even
    EXPECT_TRUE(is(64 + 1, 1, {0.3f, 0.28f, 0.26f}));          // blocking, its rim
    EXPECT_TRUE(is(64 + 32, 32, {0.38f, 0.35f, 0.32f}));       // and its inset
    EXPECT_TRUE(is(128 + 32, 64 + 32, {0.12f, 0.17f, 0.1f}));  // (2, 1)
}

// The same map, but with a software renderer registered, so that loading really bakes.
class MapaAssado : public MapaTest {
  protected:
    void SetUp() override {
        MapaTest::SetUp();
        // 12 x 10 cells of 64 pixels: the picture has the size of the map, and a map pixel can be
        // read at its own coordinates.
        renderer = engine::Renderer::create_software(768, 640);
        ASSERT_NE(renderer, nullptr);
        MapView::usar_renderer(renderer.get());
    }
    engine::Image desenhar() {
        // Every picture first moves the scene on by one frame, so two in a row are not taken at
        // the same moment.
        h.step();
        renderer->clear(engine::Color(0, 0, 0, 1));
        h.tree().draw(*renderer);
        return renderer->read_pixels();
    }
    std::unique_ptr<engine::Renderer> renderer;
};

TEST_F(MapaAssado, ShadowsAreBakedAndDarkenTheGroundUpAndLeft) {
    MapView* m = novo_mapa();
    ASSERT_TRUE(m->load_map("teste", world));
    EXPECT_TRUE(m->pronto);
    ASSERT_FALSE(m->sombras_assadas().empty());
    EXPECT_FALSE(m->chao_assado().empty());
    engine::Image img = desenhar();
    // The tree (4..5 x 6..7) casts up and to the left; the open ground far
    // from everything keeps its colour.
    const engine::Color free = img.get_pixel(11 * 64 + 32, 9 * 64 + 32);
    EXPECT_NEAR(free.g, view_test::cor_chao().g, 0.02f);
    // Six pixels left of the tree's rect, which starts at x = 256, and 34 above its bottom edge at
    // 512: ground that only the cast shadow can darken.
    const engine::Color shade = img.get_pixel(250, 478);
    EXPECT_LT(shade.g, free.g - 0.08f);
    EXPECT_GT(shade.g, free.g * 0.5f) << "a shadow, not a hole";
    // The wall band darkens just left of the run, most against the wall.
    const engine::Color band = img.get_pixel(2 * 64 - 2, 64 + 32);
    EXPECT_LT(band.g, free.g * 0.7f);

    // The baked pictures keep their pixels: a device reset loses nothing.
    for (const auto& c : m->sombras_assadas()) EXPECT_NE(c.texture->image(), nullptr);
    renderer->notify_device_reset();
    // After the reset the textures have to be filled again from the images they keep; the same
    // shade shows that they were.
    const engine::Color again = desenhar().get_pixel(250, 478);
    EXPECT_NEAR(again.g, shade.g, 0.01f);
}

TEST_F(MapaAssado, AViewThatBakesNothingDrawsTheSamePicture) {
    MapView* m = novo_mapa();
    ASSERT_TRUE(m->load_map("teste", world));
    const engine::Image baked = desenhar();
    m->queue_free();
    world->queue_free();
    // queue_free only marks the nodes; this step removes them, so the first map cannot show up in
    // the second picture.
    h.step();
    m = novo_mapa();
    // Has to be set before loading, since the bake is part of load_map.
    m->sem_assar = true;
    ASSERT_TRUE(m->load_map("teste", world));
    EXPECT_TRUE(m->pronto);
    EXPECT_TRUE(m->sombras_assadas().empty());
    EXPECT_TRUE(m->chao_assado().empty());
    const engine::Image live = desenhar();
    // Open ground, the tree's shadow, the wall band.
    for (engine::Vector2i p : {engine::Vector2i{11 * 64 + 32, 9 * 64 + 32},
                               {250, 478},
                               {2 * 64 - 2, 64 + 32},
                               {3 * 64 + 32, 5 * 64 + 32}}) {
        // The two paths need not agree to the bit; 0.03 allows between seven and eight steps out
        // of 255 in each channel.
        const engine::Color a = baked.get_pixel(p.x, p.y), b = live.get_pixel(p.x, p.y);
        EXPECT_NEAR(a.r, b.r, 0.03f) << p.x << "," << p.y;
        EXPECT_NEAR(a.g, b.g, 0.03f) << p.x << "," << p.y;
        EXPECT_NEAR(a.b, b.b, 0.03f) << p.x << "," << p.y;
    }
}

TEST_F(MapaAssado, OnlyChunksThatHoldAShadowAreBaked) {
    mapas["teste"] = view_test::mapa_teste(160);  // 10240 pixels wide, 5120 at half size
    MapView* m = novo_mapa();
    ASSERT_TRUE(m->load_map("teste", world));
    // Every shadow of the map lies in its first 12 columns (384 pixels at half size).
    ASSERT_FALSE(m->sombras_assadas().empty());
    for (const engine::BakedChunk& c : m->sombras_assadas()) {
        // 12 columns * 64 / 2 = 384. A chunk starting further right would hold no shadow and only
        // cost memory.
        EXPECT_LT(c.area.position.x, 384);
        EXPECT_LE(c.area.size.x, MapView::PEDACO_MAX);
        EXPECT_LE(c.area.size.y, renderer->max_texture_size());
    }
    // The ground is baked whole, in pieces.
    int64_t area = 0;
    for (const engine::BakedChunk& c : m->chao_assado())
        area += int64_t(c.area.size.x) * c.area.size.y;
    // The ground is baked at full size, unlike the shadows, so its chunks add up to 10240 x 640
    // pixels.
    EXPECT_EQ(area, int64_t(160 * 64) * (10 * 64));
}

TEST_F(MapaAssado, AnimatedGroundStaysLive) {
    MapView* m = novo_mapa();
    ASSERT_TRUE(m->load_map("teste", world));
    const engine::Color a = desenhar().get_pixel(32, 32);
    // Long enough for the animation to reach another frame. The ground baked at load time must
    // therefore leave cell (0, 0) out.
    h.step(0.2);
    const engine::Color b = desenhar().get_pixel(32, 32);
    EXPECT_NE(a.g, b.g) << "the water plays its frames";
    EXPECT_NEAR(desenhar().get_pixel(3 * 64 + 32, 5 * 64 + 32).g, view_test::cor_chao().g, 0.02f);
}

TEST_F(MapaAssado, OutsideTheTreeNothingIsBaked) {
    // This view is never added to the tree and gets no world. The fixture's renderer is
    // registered, so being outside the tree is what stops the bake.
    view::MapView m;
    ASSERT_TRUE(m.load_map("teste", nullptr));
    EXPECT_TRUE(m.pronto);
    EXPECT_TRUE(m.sombras_assadas().empty());
}

TEST_F(MapaTest, TheWorldGoingFirstLeavesTheMapSound) {
    MapView* m = novo_mapa();
    ASSERT_TRUE(m->load_map("teste", world));
    world->queue_free();
    h.step(1.0 / 60, 2);
    // The map must drop its hold on the freed layer, or later use would reach a dead node. Chao
    // and Baixo_0 remain because they are under the map itself.
    EXPECT_EQ(m->camadas().size(), 2u) << "the high layer went with the world";
    // Mid-build, the build ends without the lost layers.
    MapView* b = novo_mapa();
    ASSERT_TRUE(b->iniciar("teste", world));
    // A budget of 1 is too small to finish, so the build is surely halfway when the world goes.
    EXPECT_FALSE(b->passo(1));
    world->queue_free();
    h.step();
    // Each call carries on where the last one stopped and returns true at the end, so a build
    // stuck on a lost layer would never leave this loop.
    while (!b->passo(0)) {
    }
    EXPECT_TRUE(b->pronto);
}
