// The actors on the software renderer: pixel probes of one actor with its bar
// and ground shadow, and a screenshot of a whole fight for people to look at.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "actor_fixture.hpp"
#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "fx/fx_db.hpp"
#include "fx/fx_layer.hpp"
#include "game/view/actor_bar.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/aim_view.hpp"
#include "game/view/corpos_layer.hpp"
#include "game/view/damage_numbers.hpp"
#include "game/view/telegraph_view.hpp"
#include "support/pixels.hpp"
#include "support/shots.hpp"
#include "ui/ui_kit.hpp"
#include "view_fixture.hpp"

using engine::Color;
using engine::Dictionary;
using engine::Image;
using engine::Vector2;
using view::ActorView;

using support::channel;
using support::is;
using support::luma;

class ActorPixels : public view_test::ActorTest {
  protected:
    // Draws the harness's whole tree once on a new software renderer and reads the pixels back.
    // Without a renderer it records a failure and returns an empty image, so callers should check
    // for that before probing.
    Image render(int w, int h_px) {
        auto r = engine::Renderer::create_software(w, h_px);
        EXPECT_NE(r, nullptr);
        if (!r) return Image();
        // Opaque black, so parts of the picture that no node covers have a known colour.
        r->clear(Color(0, 0, 0, 1));
        h.tree().draw(*r);
        return r->read_pixels();
    }
};

TEST_F(ActorPixels, BarFillShadowAndBody) {
    const Color ground(0.35f, 0.45f, 0.30f, 1);
    h.root()->make_child<view_test::Ground>(Vector2(640, 480), ground);
    // Health of 50 out of 100 puts the end of the fill exactly at the bar's centre, x = 320.
    sim::Entity* e = entity("monster", "orc", {5, 5}, 50, 100);  // at (320, 320)
    ActorView* v = view_of(*e);
    // The view is updated by hand first; the step then lets the tree process the result before it
    // is drawn.
    v->frame_update(0, 1.0 / 60);
    h.step();
    Image img = render(640, 480);
    ASSERT_FALSE(img.empty());

    // The bar: 68 pixels centred, its top at the bar line - 6, half filled.
    const int top = 320 + int(v->bar_line()) - 6, mid = top + 4;
    // The bar spans x = 286 to 354. The probes at 289 and 317 lie in the filled half and those at
    // 323 and 351 in the empty half; 355 is on the outline and 360 is already ground. Staying 3
    // pixels away from each border keeps blended edge pixels out of the test.
    EXPECT_TRUE(is(img, 320 - 34 + 3, mid, ui::rgb(0xc0392b)));
    EXPECT_TRUE(is(img, 320 - 3, mid, ui::rgb(0xc0392b)));
    EXPECT_TRUE(is(img, 320 + 3, mid, view::ActorBar::BACK));
    EXPECT_TRUE(is(img, 320 + 31, mid, view::ActorBar::BACK));
    EXPECT_TRUE(is(img, 320 + 35, mid, view::ActorBar::OUTLINE));
    EXPECT_TRUE(is(img, 320, top - 2, view::ActorBar::OUTLINE));
    EXPECT_TRUE(is(img, 320 + 40, mid, ground));
    // The light stripe along the top of the fill.
    EXPECT_GT(luma(img, 300, top), luma(img, 300, mid) + 20);
    // The name over it: bright text somewhere in the 16 pixels above.
    int bright = 0;
    // Counts bright pixels instead of comparing exact ones, so the check does not depend on the
    // shapes of the letters.
    for (int y = top - 20; y < top - 2; ++y)
        for (int x = 300; x < 340; ++x) bright += luma(img, x, y) > 550;
    EXPECT_GT(bright, 10);

    // The ground shadow darkens the ground under the feet, not beside it.
    const int below_feet = 320 + 22;
    EXPECT_LT(luma(img, 320, below_feet), luma(img, 320 + 60, below_feet) - 40);
    // At 60 pixels to the side the ground must look exactly as it does in the far corner, which
    // shows that the shadow has ended by then.
    EXPECT_EQ(luma(img, 320 + 60, below_feet), luma(img, 600, 460));
    // The body stands on the foot point.
    EXPECT_FALSE(is(img, 320, 320 - 10, ground));

    // A hurt flash brightens the body.
    const int before = luma(img, 320, 320 - 10) + luma(img, 318, 320 - 20);
    // The same two body points are measured before and after. Only 0.02 s passes in between, so
    // the flash is still near its start when the second picture is taken.
    v->hit_flash();
    v->frame_update(0, 0.02);
    h.step();
    Image lit = render(640, 480);
    EXPECT_GT(luma(lit, 320, 320 - 10) + luma(lit, 318, 320 - 20), before + 60);
}

TEST_F(ActorPixels, BodiesStandOnTheFootPoint) {
    const Color ground(0.35f, 0.45f, 0.30f, 1);
    h.root()->make_child<view_test::Ground>(Vector2(640, 480), ground);
    // A sheet creature and an outfit player, each on its own tile column.
    sim::Entity* orc = entity("monster", "orc", {2.5f, 4});
    sim::Entity* me = entity("player", "knight", {7.5f, 4});
    // The two views take different drawing paths, one from the creature's type and one from the
    // look dictionary, and both must put their feet on the same line.
    ActorView* views[] = {view_of(*orc), view_of(*me, "", Dictionary{{"o", "warrior"}, {"s", 0}})};
    for (ActorView* v : views) {
        v->hp_max = 0;  // no bar: only the body above the ground
        v->frame_update(0, 1.0 / 60);
    }
    h.step();
    Image img = render(640, 480);
    for (ActorView* v : views) {
        // Tile columns 2.5 and 7.5 are pixels 160 and 480, so the 80 pixel windows, 120 to 200 and
        // 440 to 520, never overlap. The foot line of both is 4 x 64 = 256.
        const int x0 = int(v->position().x) - 40, foot = int(v->sombra_pe().y);
        // Rows are scanned downwards, so the last match is the lowest dark row. If nothing dark is
        // found it stays -1 and the check fails.
        int lowest = -1;
        for (int y = foot - 60; y < foot + 20; ++y)
            for (int x = x0; x < x0 + 80; ++x)
                if (luma(img, x, y) < 120) lowest = y;  // the dark outline of the body
        // The soles' row of the sheet covers the two screen rows from the foot point.
        EXPECT_EQ(lowest, foot + 1) << v->type;
    }
}

class ViewActorsShot : public view_test::ActorTest {
  protected:
    // The effect table is shared by the whole process. Reloading it replaces a small table that
    // another test may have passed to `carregar`, so the effects of this scene can be found.
    void SetUp() override { fx::FxDb::recarregar(); }
};

TEST_F(ViewActorsShot, AFightOnTheGrass) {
    constexpr int W = 1280, H = 720;
    engine::Node* root = h.root();
    root->make_child<view_test::Ground>(Vector2(W, H), Color(0.24f, 0.36f, 0.18f, 1), true);
    // The layers are added from the ground up: warnings and aim shapes, then corpses, actors,
    // effects, and the damage numbers last. Moving a line here can change what covers what in the
    // picture.
    auto* tele = root->make_child<view::TelegraphView>();
    auto* aim = root->make_child<view::AimView>();
    auto* aim2 = root->make_child<view::AimView>();
    auto* corpos = root->make_child<view::CorposLayer>();
    auto* world_node = root->make_child<engine::CanvasItem>("World");
    // Actors are ordered by their vertical position, so one standing lower on the screen covers
    // one behind it.
    world_node->set_y_sort_enabled(true);
    auto* fxl = root->make_child<fx::FxLayer>();
    auto* nums = root->make_child<view::DamageNumbers>();
    // A fixed seed makes the random part of the numbers the same in each run.
    nums->seed(3);

    struct Who {
        const char* kind;
        const char* type;
        Vector2 pos;
        double hp;
        const char* name;
        Dictionary look;
    };
    const Dictionary warrior{{"o", "warrior"}, {"s", 0}, {"c", engine::Array{78, 88, 95, 114}}};
    const Dictionary mage{{"o", "mage"},
                          {"s", 1},
                          {"c", engine::Array{94, 79, 85, 114}},
                          {"m", "war-horse"},
                          {"r", 1}};
    // The order matters: the code below picks actors by index, for example 3 for the boss, and
    // `world.entities` must hold them in this same order.
    const Who cast[] = {
        {"player", "knight", {7.5f, 7.2f}, 82, "Aldo", warrior},
        {"player", "sorcerer", {4.2f, 5.6f}, 55, "Lia", mage},
        {"ally", "skeleton", {9.4f, 9.3f}, 40, "", {}},
        {"boss", "orc-warlord", {13.2f, 5.6f}, 640, "", {}},
        {"monster", "orc", {16.4f, 8.2f}, 55, "", {}},
        {"monster", "goblin", {17.2f, 3.6f}, 30, "", {}},
        {"monster", "wolf", {11.0f, 2.6f}, 70, "", {}},
        {"monster", "troll", {2.6f, 9.0f}, 100, "", {}},
        {"monster", "orc", {14.6f, 9.8f}, 0, "", {}},  // falling
    };
    std::vector<ActorView*> views;
    for (const Who& w : cast) {
        // The boss has a maximum of 900 and the rest 100, so its bar is about 71 % full at 640.
        sim::Entity* e =
            entity(w.kind, w.type, w.pos, w.hp, std::string(w.kind) == "boss" ? 900 : 100);
        // Created under the sorted "World" node, so that the actors take part in its vertical
        // ordering.
        auto* v = world_node->make_child<ActorView>();
        v->setup(*e, w.name, w.look);
        views.push_back(v);
    }
    sim::Entity& orc = *world.entities[4];
    orc.slow_tk = 20;
    orc.status = {Dictionary{{"t", "freeze"}}};
    // The view learns of the slowdown and the status only through this call; changing the entity
    // alone would not show.
    views[4]->tick_update(orc);
    sim::Entity& goblin = *world.entities[5];
    goblin.status = {Dictionary{{"t", "dot"}, {"elem", "fogo"}}};
    views[5]->tick_update(goblin);
    // The entity's facing and the attack direction are given the same vector, so the body and its
    // swing agree.
    world.entities[0]->facing = {1, -0.2f};
    views[0]->attack_pulse({1, -0.2f});
    views[1]->attack_pulse({1, 0});
    views[2]->attack_pulse({1, 0});
    views[3]->attack_pulse({-1, 0.3f});
    views[4]->attack_pulse({-1, 0});
    views[5]->attack_pulse({-1, 0.4f});
    views[6]->attack_pulse({1, 0.2f});
    views[7]->attack_pulse({1, -0.3f});
    views[3]->set_targeted(true);
    views[6]->hit_flash();
    // The balloon over this actor is what the yellow search at the end looks for.
    views[1]->falar("Cuidado, o chefe vai golpear o chao!");
    // Starts the fall, which the frames further down carry on.
    views[8]->die();

    // Corpses of earlier kills, with their blood.
    corpos->adicionar("orc", {1.3f, 1.4f});
    corpos->adicionar("orc", {1.6f, 1.2f});
    corpos->adicionar("goblin", {18.4f, 10.3f});
    corpos->adicionar("skeleton", {7.2f, 1.6f});
    corpos->adicionar("wolf", {10.5f, 10.6f});

    // The boss's stomp warning, the player's aim and a second shape.
    tele->add_event(Dictionary{
        {"kind", "circle"}, {"pos", Vector2(13.2f, 6.0f)}, {"radius", 2.2}, {"time", 1.2}});
    tele->add_event(Dictionary{{"kind", "line"},
                               {"from", Vector2(14.5f, 1.2f)},
                               {"to", Vector2(19.0f, 1.4f)},
                               {"width", 0.9},
                               {"time", 1.0}});
    // The origin is in pixels, so the actor's tile position is multiplied by 64. It repeats that
    // actor's entry in `cast`, and has to follow if the entry moves.
    aim->show_for(Dictionary{{"kind", "pierce"}, {"range", 4.5}, {"half_width", 0.35}},
                  Vector2(7.5f, 7.2f) * 64, Vector2(1, -0.35f));
    aim2->show_for(Dictionary{{"kind", "rain"}, {"radius", 1.0}, {"range", 3.0}},
                   Vector2(4.2f, 5.6f) * 64, Vector2(0.3f, 1));

    // One of each effect kind.
    fxl->play_effect(fx::FxLayer::E_EXPLO, Vector2(18.6f, 6.4f) * 64);
    fxl->play_effect(fx::FxLayer::E_BLOOD, Vector2(11.0f, 2.4f) * 64);
    fxl->play_effect(fx::FxLayer::E_POFF, Vector2(14.6f, 9.6f) * 64);
    fxl->play_effect(fx::FxLayer::E_ENERGY, Vector2(9.4f, 9.0f) * 64);
    fxl->play_effect(fx::FxLayer::E_BLUE, Vector2(4.2f, 5.2f) * 64);
    fxl->play_effect(fx::FxLayer::E_RED, Vector2(13.2f, 5.0f) * 64);
    fxl->play_effect(fx::FxLayer::E_GREEN, Vector2(2.6f, 8.6f) * 64);
    fxl->play_effect(fx::FxLayer::E_HITAREA, Vector2(16.6f, 1.3f) * 64);
    // Missiles take their start in tiles, unlike the effects above and the shapes below, which
    // take pixels.
    fxl->missile_start(1, {9.6f, 6.5f}, {1, -0.3f}, 0.0f, fx::FxLayer::M_FIRE);
    fxl->missile_start(2, {6.2f, 4.9f}, {1, -0.3f}, 0.0f, 3);
    fxl->missile_start(3, {15.4f, 4.0f}, {-1, 0.5f}, 0.0f, 37);
    fxl->slash(Vector2(8.2f, 6.9f) * 64, {1, -0.3f}, 60, 110, Color(1.0f, 0.85f, 0.5f, 1), 0.25f);
    fxl->ring(Vector2(9.4f, 9.5f) * 64, 56, Color(0.4f, 1.0f, 0.6f, 1), 1.0f);
    fxl->bolt(Vector2(4.6f, 5.0f) * 64, Vector2(10.8f, 2.3f) * 64);
    fxl->burst(Vector2(17.2f, 3.3f) * 64, "faiscas", Color(1.0f, 0.6f, 0.2f, 1), 16);
    fxl->burst(Vector2(16.4f, 7.6f) * 64, "gelo", Color(0.6f, 0.85f, 1.0f, 1), 12);
    fxl->burst(Vector2(2.6f, 8.4f) * 64, "folhas", Color(0.5f, 0.9f, 0.3f, 1), 12);

    // Gives the point at the top of an actor's head in scene pixels. The callers subtract a little
    // more where the number has to clear a bar or a name.
    auto over = [&](int i) {
        return views[size_t(i)]->position() + Vector2(0, views[size_t(i)]->head_y);
    };
    nums->damage(over(3) + Vector2(0, -22), 148, true);
    nums->damage(over(4) + Vector2(0, -26), 37, false);
    nums->damage(over(6), 22, false);
    nums->damage(over(0) + Vector2(0, -4), 18, false, true);
    nums->heal(over(2), 25);

    // Eight frames are about 0.13 s, early enough for short effects to be still on screen. The
    // warnings are given 0.08 s per frame instead, 0.64 s in all, so that they appear partly
    // filled.
    for (int i = 0; i < 8; ++i) {
        const double dt = 1.0 / 60.0;
        for (ActorView* v : views) v->frame_update(1.0, dt);
        fxl->advance(dt);
        nums->advance(dt);
        tele->advance(0.08);
        h.step(dt);
    }
    // The falling orc half gone.
    for (int i = 0; i < 30; ++i) views[8]->frame_update(1.0, 0.018);
    // The fall ran for 30 x 0.018 = 0.54 s on that one view. A step of zero length then updates
    // the tree without ageing anything else.
    h.step(0.0);

    auto r = engine::Renderer::create_software(W, H);
    ASSERT_NE(r, nullptr);
    r->clear(Color(0, 0, 0, 1));
    h.tree().draw(*r);
    Image img = r->read_pixels();
    std::filesystem::path dir = support::shots_dir();
    // The folder may not exist yet on a first run; this call does nothing if it does.
    std::filesystem::create_directories(dir);
    EXPECT_TRUE(img.save_png((dir / "view_actors.png").string()));

    // What a player would look for: the boss's amber bar, the target ring's red,
    // the ally's green bar, the balloon's yellow.
    ActorView* boss = views[3];
    // Probes 40 pixels left of the centre and 3 below the bar's top. The bar empties from the
    // right, so the left side is still filled at 640 of 900.
    const Vector2 bb = boss->position() + Vector2(-40, boss->bar_line() - 6 + 3);
    EXPECT_TRUE(is(img, int(bb.x), int(bb.y), ui::rgb(0xe0a020)));
    ActorView* ally = views[2];
    // With 40 of 100 health only the left part is filled, so the probe has to stay well left of
    // the centre.
    const Vector2 ab = ally->position() + Vector2(-30, ally->bar_line() - 6 + 4);
    EXPECT_TRUE(is(img, int(ab.x), int(ab.y), ui::rgb(0x3fae4a)));
    bool yellow = false;
    const Vector2 bal = views[1]->position() + Vector2(0, views[1]->head_y - 20);
    // Searches an area 200 pixels wide and 40 high around the balloon's place and stops at the
    // first match. Text edges are blended, so one clearly yellow pixel is enough and no exact
    // position is expected.
    for (int y = int(bal.y) - 30; y < int(bal.y) + 10 && !yellow; ++y)
        for (int x = int(bal.x) - 100; x < int(bal.x) + 100 && !yellow; ++x) {
            const uint32_t v = img.get_rgba(x, y);
            // Strong red and green with weak blue is yellow. The limit on blue keeps white pixels,
            // such as bright text, from matching.
            yellow = channel(v, 0) > 220 && channel(v, 1) > 190 && channel(v, 2) < 120;
        }
    EXPECT_TRUE(yellow);
}
