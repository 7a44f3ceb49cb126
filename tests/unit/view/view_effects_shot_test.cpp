/*
 * Draws one still scene holding warnings, aim shapes, effects and floating texts, saves it as a
 * PNG to look at, and probes a few pixels so that a blank or wrongly coloured picture fails. The
 * nodes hang from the harness's root, get their content first, are advanced together for six
 * steps, and then the whole tree is drawn by a software renderer. Several probe positions follow
 * from the 64-pixel tile.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "fx/fx_db.hpp"
#include "fx/fx_layer.hpp"
#include "game/view/aim_view.hpp"
#include "game/view/damage_numbers.hpp"
#include "game/view/telegraph_view.hpp"
#include "support/scene_harness.hpp"
#include "support/shots.hpp"
#include "view_fixture.hpp"

using engine::Color;
using engine::Dictionary;
using engine::Vector2;

namespace {

constexpr int W = 1280, H = 720;
const Color GROUND(0.10f, 0.12f, 0.10f, 1.0f);

// Plain sum of red, green and blue, 0 to 765, unweighted; alpha, the lowest byte, is left out.
int luma(const engine::Image& img, int x, int y) {
    uint32_t v = img.get_rgba(x, y);
    return int(v >> 24) + int((v >> 16) & 0xFF) + int((v >> 8) & 0xFF);
}

}  // namespace

class ViewEffectsShot : public view_test::ViewTest {
  protected:
    // Does not call ViewTest::SetUp, whose TABELA lists just effects 1 and 5 and missile 4, while
    // this test plays ids up to 15.
    void SetUp() override { fx::FxDb::recarregar(); }  // the shipped table and sheets
    testing_support::SceneHarness h;
};

TEST_F(ViewEffectsShot, EveryKindOnADarkGround) {
    engine::Node* root = h.root();
    root->make_child<view_test::Ground>(Vector2(W, H), GROUND);
    auto* tele = root->make_child<view::TelegraphView>();
    std::vector<view::AimView*> aims;
    for (int i = 0; i < 4; ++i) aims.push_back(root->make_child<view::AimView>());
    auto* fxl = root->make_child<fx::FxLayer>();
    auto* nums = root->make_child<view::DamageNumbers>();
    nums->seed(5);

    // Warnings: a circle and a band (tiles).
    tele->add_event(Dictionary{
        {"kind", "circle"}, {"pos", Vector2(2.5f, 2.5f)}, {"radius", 1.6}, {"time", 1.0}});
    tele->add_event(Dictionary{{"kind", "line"},
                               {"from", Vector2(0.6f, 5.2f)},
                               {"to", Vector2(5.4f, 5.2f)},
                               {"width", 1.0},
                               {"time", 1.0}});
    // The four aim shapes.
    aims[0]->show_for(Dictionary{{"kind", "dash"},
                                 {"distance", 3.0},
                                 {"back", true},
                                 {"shot", Dictionary{{"range", 3.5}, {"half_width", 0.3}}}},
                      {640, 230}, {1, 0});
    aims[1]->show_for(Dictionary{{"kind", "single"}, {"range", 2.2}, {"cone_deg", 90}}, {1000, 150},
                      {1, 1});
    aims[2]->show_for(Dictionary{{"kind", "rain"}, {"radius", 1.0}, {"range", 2.5}}, {560, 470},
                      {1, -0.4f});
    aims[3]->show_for(Dictionary{{"kind", "spin"}, {"radius", 1.4}}, {1160, 600}, {1, 0});

    // One of each effect kind.
    int x = 80;
    for (int id : {1, 3, 5, 10, 12, 13, 14, 15}) {
        fxl->play_effect(id, {float(x), 660});
        x += 90;
    }
    fxl->missile_start(1, {12.0f, 6.2f}, {1, 0}, 0.0f, 4);
    fxl->missile_start(2, {13.0f, 6.2f}, {0, -1}, 0.0f, 3);
    fxl->missile_start(3, {14.0f, 6.2f}, {-1, 1}, 0.0f, 37);
    fxl->slash({1000, 380}, {1, 0}, 70, 120, Color(1.0f, 0.55f, 0.2f, 1), 0.25f);
    fxl->ring({1160, 380}, 80, Color(0.4f, 0.8f, 1.0f, 1), 1.0f);
    fxl->bolt({780, 300}, {900, 420});
    const char* presets[] = {"faiscas", "gelo",     "folhas", "sangue",
                             "runas",   "estrelas", "fumaca", "bolhas"};
    for (int i = 0; i < 8; ++i)
        fxl->burst({float(70 + (i % 4) * 95), float(450 + (i / 4) * 85)}, presets[i],
                   Color(0.9f, 0.5f + 0.05f * i, 0.3f + 0.08f * i, 1), 14);
    nums->damage({480, 70}, 37, false);
    nums->damage({570, 70}, 120, true);
    nums->damage({660, 70}, 14, false, true);
    nums->heal({750, 70}, 25);
    nums->add({870, 70}, "Nivel 5!", Color(1.0f, 0.9f, 0.4f, 1), 26);

    // Freezes the scene partway: effects and numbers are advanced by 0.1 s in all, the warnings by
    // 6 x 0.07 = 0.42 of their time of 1.0.
    for (int i = 0; i < 6; ++i) {
        double dt = 1.0 / 60.0;
        fxl->advance(dt);
        nums->advance(dt);
        tele->advance(0.07);
        h.step(dt);
    }
    auto r = engine::Renderer::create_software(W, H);
    ASSERT_NE(r, nullptr);
    r->clear(Color(0, 0, 0, 1));
    h.tree().draw(*r);
    engine::Image img = r->read_pixels();
    std::filesystem::path dir = support::shots_dir();
    std::filesystem::create_directories(dir);
    // Written before the probes, so the picture is there to look at when one of them fails.
    EXPECT_TRUE(img.save_png((dir / "view_effects.png").string()));

    // A few probes: the bare ground, the warning's red, the aim's cyan, a text.
    int ground = luma(img, 1240, 40);
    // 0.32 x 255 gives 81. The probe sits 24 pixels right of a grid line (19 x 64 = 1216), so the
    // faint lines do not shift it.
    EXPECT_NEAR(ground, int((0.10f + 0.12f + 0.10f) * 255), 12);
    // Centre of the circle: 2.5 tiles x 64 = 160. Bare ground has more green than red, so it would
    // fail this comparison.
    uint32_t red = img.get_rgba(160, 160);  // inside the warning circle
    EXPECT_GT(int(red >> 24), int((red >> 16) & 0xFF) + 15);
    // 1.4 tiles x 64 = 89.6, so 89 pixels out lands on the rim; the bare ground's green is only
    // about 31.
    uint32_t cyan = img.get_rgba(1160 + 89, 600);  // on the spin circle's edge
    EXPECT_GT(int((cyan >> 8) & 0xFF), 150);
    bool text = false;
    // Searches a 40 x 40 block near the number 37 for one nearly white pixel, because which exact
    // pixels a glyph covers depends on the font.
    for (int yy = 30; yy < 70 && !text; ++yy)
        for (int xx = 460; xx < 500 && !text; ++xx) text = luma(img, xx, yy) > 600;
    EXPECT_TRUE(text);
}
