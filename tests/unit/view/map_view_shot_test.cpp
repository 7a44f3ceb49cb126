// The shipped maps on the software renderer, for people to look at.
#include <gtest/gtest.h>

#include <filesystem>

#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "fx/fx_db.hpp"
#include "fx/fx_layer.hpp"
#include "game/view/map_view.hpp"
#include "game/view/npc_view.hpp"
#include "game/view/nuvens_view.hpp"
#include "game/view/portal_view.hpp"
#include "game/view/sombra_layer.hpp"
#include "game/world/mapa_fonte.hpp"
#include "game/world/npcs.hpp"
#include "support/scene_harness.hpp"
#include "support/shipped_data.hpp"
#include "support/shots.hpp"

using engine::Vector2;

namespace {

// Everything drawn hangs under mundo, which acts as the camera: one scale and one position move
// the map, the World node and the layers together.
class MapShot : public ::testing::Test {
  protected:
    static void SetUpTestSuite() { support::use_built_data(); }
    void SetUp() override {
        renderer = engine::Renderer::create_software(W, H);
        ASSERT_NE(renderer, nullptr);
        view::MapView::usar_renderer(renderer.get());
        mundo = h.root()->make_child<engine::CanvasItem>("Camera");
    }
    // The registration holds a raw pointer, so it is cleared while the renderer still lives. The
    // fixture's members go afterwards.
    void TearDown() override { view::MapView::usar_renderer(nullptr); }

    // The map with the view's top-left corner at `at` (pixels).
    view::MapView* mapa(const std::string& name, Vector2 at, float zoom = 1.0f) {
        mundo->set_scale(Vector2(zoom, zoom));
        // A map point p lands on screen at (p - at) * zoom, so `at` lands on the origin. With at
        // (128, 256) and zoom 0.75 the node sits at (-96, -192).
        mundo->set_position(-at * zoom);
        auto* m = mundo->make_child<view::MapView>();
        world = mundo->make_child<engine::CanvasItem>("World");
        world->set_y_sort_enabled(true);
        // EXPECT because ASSERT cannot be used in a function that returns a value; callers check
        // `pronto` before they go on.
        EXPECT_TRUE(m->load_map(name, world)) << name;
        // The view is given in map pixels: at zoom 0.75 a 1280 x 720 picture shows about 1707 x
        // 960 of them.
        m->set_visivel(engine::Rect2{at, Vector2(W, H) / zoom});
        return m;
    }
    engine::Image foto(const std::string& name) {
        h.step();
        // Opaque black is the marker for "nothing drawn here" that the count of black samples
        // relies on.
        renderer->clear(engine::Color(0, 0, 0, 1));
        h.tree().draw(*renderer);
        engine::Image img = renderer->read_pixels();
        std::filesystem::create_directories(support::shots_dir());
        img.save_png((support::shots_dir() / (name + ".png")).string());
        return img;
    }

    static constexpr int W = 1280, H = 720;
    std::unique_ptr<engine::Renderer> renderer;
    // Declared after the renderer and so destroyed before it: the scene's nodes never outlive the
    // renderer.
    testing_support::SceneHarness h;
    engine::CanvasItem* mundo = nullptr;
    engine::CanvasItem* world = nullptr;
};

}  // namespace

TEST_F(MapShot, OpenStageWithShadowsAndClouds) {
    view::MapView* m = mapa("teste_floresta", Vector2(800, 0));
    ASSERT_TRUE(m->pronto);
    auto* nuvens = mundo->make_child<view::NuvensView>();
    nuvens->setup(m->pixel_size(), engine::Dictionary{{"forca", 0.3}});
    nuvens->set_visivel(engine::Rect2{Vector2(800, 0), Vector2(W, H)});
    h.step(4.0);
    engine::Image img = foto("map_floresta");
    ASSERT_FALSE(img.empty());
    // Something is drawn everywhere: no black holes in the map.
    int pretos = 0;
    // One sample every 16 pixels, 80 x 45 in all. The shift drops the alpha byte, which the clear
    // leaves full, so that only colour counts.
    for (int y = 0; y < H; y += 16)
        for (int x = 0; x < W; x += 16) pretos += (img.get_rgba(x, y) >> 8) == 0;
    EXPECT_EQ(pretos, 0);
    // Either result will do: baked shadow pictures, or pieces left to be drawn live.
    EXPECT_FALSE(m->sombras_assadas().empty() && m->pecas().empty());
}

TEST_F(MapShot, HubCityWithNpcsAStallAndPortals) {
    fx::FxDb::recarregar();
    const Vector2 at(2 * 64, 4 * 64);
    view::MapView* m = mapa("cidade", at, 0.75f);
    ASSERT_TRUE(m->pronto);
    auto* sombras = mundo->make_child<view::SombraLayer>();
    // Takes World's place among the children, so the shadows come just before the figures that
    // cast them. The layer must be in the tree before the NPCs, which join it on entering.
    mundo->move_child(sombras, world->index_in_parent());
    auto* fxl = mundo->make_child<fx::FxLayer>();
    const engine::Dictionary rec = world::MapaFonte::carregar("cidade");
    std::vector<std::string> avisos;
    const engine::Array npcs = world::Npcs::resolver(rec.get_array("npcs"), avisos);
    ASSERT_FALSE(npcs.empty());
    bool barraca = false;
    for (const engine::Variant& n : npcs) {
        auto v = std::make_unique<view::NpcView>();
        v->setup(n.as_dict());
        barraca = barraca || v->tem_barraca();
        world->add(std::move(v));
    }
    EXPECT_TRUE(barraca);
    // The city's portal, and one whose requirement the player does not meet.
    view::PortalView::usar_mouse([&] { return std::optional<Vector2>(Vector2(4 * 64, 13 * 64)); });
    // The rect is in cells: 3..4 x 12..13, whose centre is pixel (256, 832), exactly where the
    // mouse source points.
    const engine::Dictionary vale{{"nome", "vale"},
                                  {"rect", engine::Rect2{Vector2(3, 12), Vector2(2, 2)}},
                                  {"rotulo", "Portal: Vale Sombrio"},
                                  {"destino", "vale_sombrio"},
                                  {"cor", "azul"}};
    const engine::Dictionary ruinas{{"nome", "ruinas"},
                                    {"rect", engine::Rect2{Vector2(8, 16), Vector2(2, 1)}},
                                    {"rotulo", "Portal: Ruinas"},
                                    {"destino", "ruinas"},
                                    {"requisito", engine::Dictionary{{"nivel", 10}}}};
    for (const auto& sd : {vale, ruinas}) {
        auto p = std::make_unique<view::PortalView>();
        p->celular = false;
        // Level 4 falls short of the 10 that "ruinas" asks for, while "vale" asks for nothing, so
        // the picture shows both states.
        p->setup(sd, view::PortalCtx::de({{"nivel", 4}}), fxl, false);
        world->add(std::move(p));
    }
    h.step(0.5);
    h.step(1.0);
    engine::Image img = foto("map_cidade");
    // The mouse source is shared by all portals, so it is reset here, ahead of the ASSERT that
    // could leave the test early.
    view::PortalView::usar_mouse({});
    ASSERT_FALSE(img.empty());
    EXPECT_GT(sombras->rastreados(), 0);
}
