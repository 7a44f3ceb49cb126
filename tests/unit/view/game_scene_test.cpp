// The match view driver: its clock, the input provider, the target, the life
// of actor views around the camera, light mode and the camera.
#include "game/view/game_scene.hpp"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "actor_fixture.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/embedded_view.hpp"
#include "fx/fx_layer.hpp"
#include "game/sim/cmd.hpp"
#include "game/sim/sim_const.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/aim_view.hpp"
#include "game/view/camera_follow.hpp"
#include "game/view/damage_numbers.hpp"
#include "game/view/map_view.hpp"
#include "game/view/nuvens_view.hpp"
#include "game/view/sombra_layer.hpp"
#include "support/fake_audio.hpp"
#include "support/log_capturado.hpp"
#include "ui/luz.hpp"

using engine::Rect2;
using engine::Vector2;
using sim::DT;
using view::ActorView;
using view::CameraFollow;
using view::GameScene;
using view::GameSceneOpts;

namespace {

class GameSceneTest : public view_test::ActorTest {
  protected:
    void SetUp() override {
        ui::Luz& l = ui::Luz::get();
        saved_ = {l.qualidade, l.limite_fps, l.leve};
        l.qualidade = "alta";
        l.limite_fps = 0;
        l.leve = false;
    }
    void TearDown() override {
        ui::Luz& l = ui::Luz::get();
        l.qualidade = saved_.qualidade;
        l.limite_fps = saved_.limite_fps;
        l.aplicar_leve(saved_.leve);
    }

    GameScene* make(const GameSceneOpts& o = {}) {
        gs = h.root()->make_child<GameScene>();
        gs->setup(world, o);
        return gs;
    }
    // A wide open map with the player in the middle of it.
    void big_map(int n = 200) {
        world.set_map(std::vector<std::string>(n, std::string(n, '.')));
        world.player_start = {float(n) / 2, float(n) / 2};
    }
    static GameSceneOpts with_clouds() {
        GameSceneOpts o;
        o.nuvens = true;
        return o;
    }
    // A 1920-px screen with the player 100 px from the map's left edge.
    void edge_of_wide_screen() {
        big_map(80);
        world.player_start = {100.0f / 64, 40};
        make();
        gs->camera->set_viewport_size(Vector2(1920, 1080));
        h.step(DT);
    }
    // Exactly one tick each.
    void ticks(int n) {
        for (int i = 0; i < n; ++i) gs->advance(DT);
    }
    sim::SimEvent dano(int64_t src, int64_t alvo, bool pz = false) {
        return sim::SimEvent{{"t", "dano"}, {"src", src},       {"alvo", alvo},
                             {"valor", 5},  {"pos", Vector2()}, {"pz", pz}};
    }

    struct Saved {
        std::string qualidade;
        int limite_fps;
        bool leve;
    } saved_;
    GameScene* gs = nullptr;
};

}  // namespace

TEST_F(GameSceneTest, ChildrenInOrderWithTheirLevels) {
    make(with_clouds());
    std::vector<std::string> names;
    for (engine::Node* c : gs->children()) names.push_back(c->name());
    EXPECT_EQ(names, (std::vector<std::string>{"Map", "Corpos", "Sombras", "Telegraphs", "Aim",
                                               "World", "Nuvens", "Fx", "Numbers", "Camera"}));
    const struct {
        const char* name;
        int z;
    } levels[] = {{"Map", -10}, {"Telegraphs", -5}, {"Aim", -1},
                  {"World", 0}, {"Fx", 30},         {"Numbers", 40}};
    for (const auto& l : levels)
        EXPECT_EQ(gs->get_node_as<engine::CanvasItem>(l.name)->z_index(), l.z) << l.name;
    EXPECT_TRUE(gs->world->is_y_sort_enabled());
    // No map named: the plain map of the collision grid, and a camera kept on it.
    EXPECT_TRUE(gs->map_view->sintetico());
    EXPECT_EQ(gs->map_view->pixel_size(), Vector2(2048, 2048));
    // The local player was made, has a view and is followed.
    ASSERT_EQ(world.plist.size(), 1u);
    EXPECT_EQ(gs->player_id(), world.plist[0]->id);
    ASSERT_NE(gs->view_of(gs->player_id()), nullptr);
    EXPECT_EQ(gs->camera->target(), gs->view_of(gs->player_id()));
    EXPECT_EQ(gs->view_of(gs->player_id())->display_name, "Knight");
}

TEST_F(GameSceneTest, FixedStepRunsAtMostFiveTicksAFrame) {
    make();
    const struct {
        std::vector<double> frames;
        int64_t ticks;
        double acc, fraction;
    } cases[] = {
        {{DT - 0.000001}, 1, 0.0, 0.0},
        {{0.0499}, 0, 0.0499, 0.998},
        {{0.0499, 0.0499}, 1, 0.0498, 0.996},  // carried over
        {{0.4}, 5, 0.0, 0.0},                  // the rest is dropped
        {{0.4, 0.01}, 5, 0.01, 0.2},
        {{0.12}, 2, 0.02, 0.4},
        {{1.0 / 60, 1.0 / 60, 1.0 / 60}, 1, 0.0, 0.0},
    };
    for (const auto& c : cases) {
        GameScene* g = h.root()->make_child<GameScene>();
        support::FakeSim s;
        g->setup(s);
        for (double f : c.frames) g->advance(f);
        EXPECT_EQ(g->ticks(), c.ticks) << c.frames.size() << " x " << c.frames[0];
        EXPECT_EQ(s.tick, c.ticks);
        EXPECT_NEAR(g->accumulator(), c.acc, 1e-6) << c.frames[0];
        EXPECT_NEAR(g->fraction(), c.fraction, 1e-4) << c.frames[0];
        g->queue_free();
    }
}

TEST_F(GameSceneTest, ProviderIsAskedOncePerTickAndCommandsAreNumbered) {
    make();
    const int64_t me = gs->player_id();
    std::vector<std::optional<sim::Cmd>> answers = {
        sim::make_cmd(0, {1, 0}), sim::make_cmd(0), sim::make_cmd(0),
        sim::make_cmd(17),        std::nullopt,     sim::make_cmd(0)};
    answers[1]->has_seq = false;  // a record without "seq"
    size_t calls = 0;
    gs->set_input_provider([&]() -> std::optional<sim::Cmd> {
        return calls < answers.size() ? answers[calls++] : std::nullopt;
    });
    gs->advance(0.12);  // two ticks
    EXPECT_EQ(calls, 2u);
    world.plist[0]->alive = false;  // asked for the dead player's command too
    gs->advance(0.4);               // five more, the last answered with nothing
    EXPECT_EQ(calls, 6u);
    ASSERT_EQ(world.commands.size(), 7u);
    const int64_t seqs[] = {1, 2, 3, 17, 5, 6, 7};
    for (size_t i = 0; i < 7; ++i) {
        ASSERT_EQ(world.commands[i].size(), 1u);
        ASSERT_EQ(world.commands[i].count(me), 1u) << "keyed by the local player";
        EXPECT_EQ(world.commands[i].at(me).seq, seqs[i]) << i;
        EXPECT_TRUE(world.commands[i].at(me).has_seq);
    }
    EXPECT_EQ(world.commands[0].at(me).move, Vector2(1, 0));
    // Nothing from the provider: the empty command, numbered.
    EXPECT_EQ(world.commands[4].at(me), sim::make_cmd(5));
    EXPECT_EQ(world.commands[6].at(me), sim::make_cmd(7));

    // No provider at all: every tick still steps, with the empty command.
    gs->set_input_provider(nullptr);
    ticks(1);
    EXPECT_EQ(world.commands.back().at(me), sim::make_cmd(8));
}

TEST_F(GameSceneTest, TargetIsHeldAHundredTicksAfterItsRenewal) {
    sim::Entity* orc = entity("monster", "orc", {18, 16});
    make();
    const int64_t me = gs->player_id();
    testing_support::SignalSpy<const sim::Entity*> changed(gs->target_changed);
    std::vector<int64_t> announced;
    gs->target_changed.connect([&](const sim::Entity* e) {
        announced.push_back(e ? e->id * 1000 + world.tick : -world.tick);
    });
    for (int i = 1; i < 10; ++i) world.script.push_back({});
    // A hit in a protection zone, and one on the player himself, mark nothing.
    world.script.back() = {dano(me, orc->id, true), dano(orc->id, me)};
    world.script.push_back({dano(me, orc->id)});  // tick 10
    ticks(9);
    EXPECT_TRUE(announced.empty()) << "nothing announced while there is no target";
    ticks(1);
    EXPECT_EQ(gs->target_id(), orc->id);
    ticks(100);  // tick 110
    EXPECT_EQ(gs->target_id(), orc->id);
    ticks(1);  // tick 111
    EXPECT_EQ(gs->target_id(), -1);
    EXPECT_EQ(announced, (std::vector<int64_t>{orc->id * 1000 + 10, -111}));
    ticks(20);
    EXPECT_EQ(changed.count(), 2u);

    // Marking keeps it for as long as the mark is renewed.
    gs->set_marked(orc->id);
    EXPECT_EQ(gs->target_id(), orc->id);
    EXPECT_TRUE(gs->view_of(orc->id)->targeted);
    for (int i = 0; i < 300; ++i) {
        ticks(1);
        gs->set_marked(orc->id);
    }
    EXPECT_EQ(gs->target_id(), orc->id);
    EXPECT_EQ(changed.count(), 3u);

    // Its death drops it at the death event, announced at the end of that tick.
    world.script.push_back(
        {sim::SimEvent{{"t", "morte"}, {"alvo", orc->id}, {"pos", orc->pos}, {"tipo", "orc"}}});
    size_t at_event = 0;
    gs->event.connect([&](const sim::SimEvent& ev) {
        if (ev.get_string("t") == "morte") at_event = changed.count();
    });
    ticks(1);
    EXPECT_EQ(at_event, 3u);
    EXPECT_EQ(gs->target_id(), -1);
    EXPECT_EQ(changed.count(), 4u);
    EXPECT_EQ(std::get<0>(changed.calls.back()), nullptr);

    // Unmarking takes the ring off; a target gone from the world is dropped.
    gs->set_marked(-1);
    EXPECT_FALSE(gs->view_of(orc->id)->targeted);
    sim::Entity* other = entity("monster", "orc", {17, 17});
    ticks(1);
    gs->set_marked(other->id);
    EXPECT_EQ(changed.count(), 5u);
    world.remove(other->id);
    ticks(1);
    EXPECT_EQ(gs->target_id(), -1);
    EXPECT_EQ(changed.count(), 6u);
}

TEST_F(GameSceneTest, ViewsAreMadeSleptAndFreedAroundTheCamera) {
    big_map();
    make();
    // The screen spans x 5760..7040 around the player at 6400 px.
    ASSERT_EQ(gs->visible_rect(), (Rect2{Vector2(5760, 6040), Vector2(1280, 720)}));
    auto at_px = [](float x) { return Vector2(x / 64.0f, 100.0f); };
    sim::Entity* near = entity("monster", "orc", at_px(7040 + 600));
    sim::Entity* far = entity("monster", "orc", at_px(7040 + 700));
    sim::Entity* boss = entity("boss", "orc", at_px(7040 + 300));
    sim::Entity* dies = entity("monster", "orc", at_px(7040 + 300));
    h.step(DT);
    EXPECT_NE(gs->view_of(near->id), nullptr) << "made within 640 px";
    EXPECT_EQ(gs->view_of(far->id), nullptr);
    // Beyond 192 px the views sleep: hidden, not fed.
    for (sim::Entity* e : {near, boss, dies}) {
        ActorView* v = gs->view_of(e->id);
        ASSERT_NE(v, nullptr);
        EXPECT_TRUE(v->dormindo);
        EXPECT_FALSE(v->is_visible());
    }
    // Inside again: awake.
    near->pos = at_px(7040 + 150);
    h.step(DT);
    EXPECT_FALSE(gs->view_of(near->id)->dormindo);
    near->pos = at_px(7040 + 300);
    h.step(DT, 2);
    EXPECT_TRUE(gs->view_of(near->id)->dormindo);

    // Beyond 1024 px a sleeping view goes, but not a boss's, a dying one's or
    // the player's own.
    gs->view_of(dies->id)->die();
    for (sim::Entity* e : {near, boss, dies}) e->pos = at_px(7040 + 2000);
    h.step(DT);
    EXPECT_EQ(gs->view_of(near->id), nullptr);
    EXPECT_NE(gs->view_of(boss->id), nullptr);
    ASSERT_NE(gs->view_of(dies->id), nullptr);
    // The sleeping dying one still ends its fade, then goes.
    h.step(0.5, 2);
    EXPECT_NE(gs->view_of(dies->id), nullptr);
    h.step(0.2);
    EXPECT_EQ(gs->view_of(dies->id), nullptr);
    // Back within 640 px: a new view.
    near->pos = at_px(7040 + 500);
    h.step(DT);
    EXPECT_NE(gs->view_of(near->id), nullptr);

    // Taken out of the world: freed at once, asleep or awake.
    sim::Entity* close = entity("monster", "orc", at_px(6400 + 64));
    h.step(DT);
    ASSERT_FALSE(gs->view_of(close->id)->dormindo);
    const int64_t gone[] = {boss->id, close->id};
    for (int64_t id : gone) world.remove(id);
    h.step(DT);
    for (int64_t id : gone) EXPECT_EQ(gs->view_of(id), nullptr) << id;
    // The player's own view stays whatever the distance.
    sim::Entity* me = world.plist[0].get();
    me->pos = at_px(7040 + 3000);
    h.step(DT);
    EXPECT_NE(gs->view_of(me->id), nullptr);
}

TEST_F(GameSceneTest, EntityDeadOnArrivalIsShownDying) {
    sim::Entity* corpse = entity("monster", "orc", {18, 16});
    corpse->alive = false;
    sim::Entity* ghost = world.add_entity("player", "knight", {14, 16});
    ghost->alive = false;
    make();
    EXPECT_TRUE(gs->view_of(corpse->id)->dying);
    EXPECT_FALSE(gs->view_of(corpse->id)->dead_hold);
    EXPECT_TRUE(gs->view_of(ghost->id)->dead_hold) << "a dead player is held until revived";
}

TEST_F(GameSceneTest, VisibleRectFollowsTheCameraAtTheMapEdge) {
    // A 1920-px screen with the player 100 px from the left edge: the camera
    // stops at the edge, and so does what counts as on screen.
    edge_of_wide_screen();
    EXPECT_EQ(gs->camera->screen_center().x, 960.0f);
    EXPECT_EQ(gs->visible_rect().position.x, 0.0f);
    sim::Entity* e = entity("monster", "orc", {1700.0f / 64, 40});
    h.step(DT, 3);
    ASSERT_NE(gs->view_of(e->id), nullptr);
    EXPECT_FALSE(gs->view_of(e->id)->dormindo) << "on screen, so awake";
}

TEST_F(GameSceneTest, FarEventsAreCutAroundTheCameraNotThePlayer) {
    // The camera held at the left edge of a 1920-px screen, the player 100 px
    // from it: the screen and its 640-px margin reach x = 2560.
    edge_of_wide_screen();
    std::vector<std::string> reemitted;
    gs->event.connect([&](const sim::SimEvent& ev) { reemitted.push_back(ev.get_string("t")); });
    const struct {
        float x_px;
        int shown;
    } cases[] = {{2500, 1}, {2600, 0}};
    for (const auto& c : cases) {
        const int before = gs->numbers->shown();
        world.script.push_back({sim::SimEvent{
            {"t", "cura"}, {"alvo", 999}, {"valor", 7}, {"pos", Vector2(c.x_px / 64, 40)}}});
        ticks(1);
        EXPECT_EQ(gs->numbers->shown() - before, c.shown) << c.x_px;
    }
    EXPECT_EQ(reemitted, (std::vector<std::string>{"cura", "cura"})) << "dropped ones too";
}

TEST_F(GameSceneTest, AutomaticLightModeOnlyForASlowMachine) {
    ui::Luz& luz = ui::Luz::get();
    struct Caso {
        const char* what;
        std::string qualidade;
        int cap;
        double fps;
        bool embutida;
        bool unfocused;
        bool paused;
        int switches;
    };
    const Caso cases[] = {
        {"steady 44", "auto", 0, 44, false, false, false, 1},
        {"exactly 45", "auto", 0, 45, false, false, false, 0},
        {"quality alta", "alta", 0, 30, false, false, false, 0},
        {"own cap of 30", "auto", 30, 30, false, false, false, 0},
        {"cap of 60", "auto", 60, 40, false, false, false, 1},
        {"embedded", "auto", 0, 30, true, false, false, 0},
        {"unfocused", "auto", 0, 30, false, true, false, 0},
        {"paused", "auto", 0, 30, false, false, true, 0},
    };
    for (const Caso& c : cases) {
        luz.qualidade = c.qualidade;
        luz.limite_fps = c.cap;
        luz.aplicar_leve(false);
        testing_support::SceneHarness hh;
        support::FakeSim s;
        auto* g = hh.root()->make_child<GameScene>();
        g->embutida = c.embutida;
        g->setup(s);
        using K = engine::AppEvent::Kind;
        if (c.unfocused) hh.inject(engine::AppEvent{K::FocusLost});
        if (c.paused) hh.inject(engine::AppEvent{K::Paused});
        std::vector<std::tuple<bool, bool, double>> got;
        double t = 0.0;
        g->qualidade_mudou.connect([&](bool on, bool autom) { got.emplace_back(on, autom, t); });
        const double dt = 1.0 / c.fps;
        for (int i = 0; i < int(20 * c.fps); ++i) {
            t += dt;
            hh.step(dt);
        }
        ASSERT_EQ(int(got.size()), c.switches) << c.what;
        if (c.switches) {
            EXPECT_TRUE(std::get<0>(got[0]) && std::get<1>(got[0])) << c.what;
            EXPECT_NEAR(std::get<2>(got[0]), 9.0, 2 * dt) << c.what;
            EXPECT_TRUE(luz.leve);
        } else {
            EXPECT_FALSE(luz.leve) << c.what;
        }
    }
    // Focus back: the watch goes on from where it stopped.
    luz.qualidade = "auto";
    luz.limite_fps = 0;
    luz.aplicar_leve(false);
    support::FakeSim s;
    auto* g = h.root()->make_child<GameScene>();
    g->setup(s);
    h.step(0.1, 30);
    EXPECT_NEAR(g->auto_running(), 3.0, 1e-6);
    h.inject(engine::AppEvent{engine::AppEvent::Kind::FocusLost});
    h.step(0.1, 30);
    EXPECT_NEAR(g->auto_running(), 3.0, 1e-6);
    h.inject(engine::AppEvent{engine::AppEvent::Kind::FocusGained});
    h.step(0.1, 10);
    EXPECT_NEAR(g->auto_running(), 4.0, 1e-6);
}

TEST_F(GameSceneTest, LightModeHidesCloudsAndMapShadows) {
    make(with_clouds());
    // A map shadow node, as a built map has.
    auto* shadows = gs->map_view->make_child<engine::CanvasItem>("SombrasMapa");
    testing_support::SignalSpy<bool, bool> spy(gs->qualidade_mudou);
    gs->set_leve(true);
    EXPECT_FALSE(gs->nuvens->is_visible());
    EXPECT_FALSE(shadows->is_visible());
    EXPECT_TRUE(ui::Luz::get().leve);
    gs->set_leve(false);
    EXPECT_TRUE(gs->nuvens->is_visible());
    EXPECT_TRUE(shadows->is_visible());
    EXPECT_EQ(spy.calls, (std::vector<std::tuple<bool, bool>>{{true, false}, {false, false}}));

    // Without clouds the signal still comes.
    testing_support::SceneHarness hh;
    support::FakeSim s;
    auto* g = hh.root()->make_child<GameScene>();
    g->setup(s);
    testing_support::SignalSpy<bool, bool> spy2(g->qualidade_mudou);
    g->set_leve(false);
    EXPECT_EQ(g->nuvens, nullptr);
    EXPECT_EQ(spy2.count(), 1u);
}

TEST_F(GameSceneTest, AimFollowsThePlayer) {
    make();
    const engine::Dictionary def{{"kind", "pierce"}, {"range", 6}, {"half_width", 0.5}};
    gs->update_aim({1, 0});
    EXPECT_FALSE(gs->aim->active) << "nothing to move before it is shown";
    gs->show_aim(def, {1, 0});
    ASSERT_TRUE(gs->aim->active);
    EXPECT_EQ(gs->aim->direction(), Vector2(1, 0));
    gs->update_aim({0, 1});
    EXPECT_EQ(gs->aim->direction(), Vector2(0, 1));
    gs->hide_aim();
    EXPECT_FALSE(gs->aim->active);
}

TEST(CameraFollowTest, AWeakerShakeNeverCutsAStrongerOneShort) {
    testing_support::SceneHarness h;
    auto* cam = h.root()->make_child<CameraFollow>();
    cam->snap_to({500, 500});
    cam->shake(14, 0.4);
    cam->update(0.1);  // 10.5 px of strength left
    EXPECT_NEAR(cam->shake_left(), 0.3, 1e-9);
    const struct {
        float amp;
        double dur;
        float want_amp;
        double want_left;
    } cases[] = {{5, 1.0, 14, 0.3}, {10.4f, 1.0, 14, 0.3}, {12, 0.5, 12, 0.5}};
    for (const auto& c : cases) {
        cam->shake(c.amp, c.dur);
        EXPECT_EQ(cam->shake_amplitude(), c.want_amp) << c.amp;
        EXPECT_NEAR(cam->shake_left(), c.want_left, 1e-9) << c.amp;
    }
    // It fades out linearly and ends at rest.
    double before = 1e9;
    for (int i = 0; i < 5; ++i) {
        cam->update(0.1);
        const Vector2 o = cam->offset();
        const double limit = 12.0 * cam->shake_left() / 0.5;
        EXPECT_LE(std::abs(o.x), limit + 1e-4);
        EXPECT_LE(std::abs(o.y), limit + 1e-4);
        EXPECT_LT(limit, before);
        before = limit;
    }
    cam->update(0.1);
    EXPECT_EQ(cam->offset(), Vector2());
    // A duration below 0.01 s lasts 0.01 s.
    cam->shake(3, 0.0);
    EXPECT_NEAR(cam->shake_duration(), 0.01, 1e-12);
    // The same seed gives the same shake.
    CameraFollow a, b;
    a.shake(8, 1);
    b.shake(8, 1);
    a.update(0.1);
    b.update(0.1);
    EXPECT_EQ(a.offset(), b.offset());
    EXPECT_NE(a.offset(), Vector2());
}

TEST(CameraFollowTest, EasesTowardItsTargetInsideTheMap) {
    testing_support::SceneHarness h;
    auto* view = h.root()->make_child<engine::CanvasItem>();
    auto* target = view->make_child<engine::CanvasItem>();
    auto* cam = view->make_child<CameraFollow>();
    cam->set_bounds({2048.6f, 2048});
    target->set_position({1000, 1000});
    cam->set_target(target);
    cam->snap_to(target->position());
    h.step(1.0 / 60);
    EXPECT_EQ(cam->screen_center(), Vector2(1000, 1000));
    // The view is placed so that the camera's centre is the screen's.
    EXPECT_EQ(view->position(), Vector2(640 - 1000, 360 - 1000));

    // A step away: a share of about 7 x the frame time of the way each frame.
    target->set_position({1100, 1000});
    h.step(1.0 / 60);
    const float moved = cam->screen_center().x - 1000;
    EXPECT_GT(moved, 100 * 7.0f / 60 * 0.9f);
    EXPECT_LT(moved, 100 * 7.0f / 60 * 1.05f);
    h.step(1.0 / 60, 120);
    EXPECT_NEAR(cam->screen_center().x, 1100, 0.5);

    // Toward a corner: never past the map while easing, then held at its edge
    // (the bounds in whole pixels).
    target->set_position({10, 2040});
    for (int i = 0; i < 200; ++i) {
        h.step(1.0 / 60);
        const Vector2 c = cam->screen_center();
        ASSERT_GE(c.x, 640.0f) << i;
        ASSERT_LE(c.y, 2048.0f - 360) << i;
    }
    EXPECT_EQ(cam->screen_center(), Vector2(640, 2048 - 360));
    // Without a target it stays where it is.
    cam->set_target(nullptr);
    h.step(1.0 / 60, 10);
    EXPECT_EQ(cam->screen_center(), Vector2(640, 2048 - 360));
    // Zoom: the visible size is the screen divided by it.
    cam->set_zoom(0.8f);
    EXPECT_EQ(cam->visible_rect().size, Vector2(1600, 900));
}

TEST_F(GameSceneTest, ProjectilesMoveTheirMissilesEveryTick) {
    make();
    // Monster shots keep their id; player shots are kept apart by a base.
    gs->fx->missile_start(7, {10, 10}, {1, 0}, 5);
    gs->fx->missile_start(GameScene::PPROJ_BASE + 7, {10, 12}, {1, 0}, 5);
    sim::MonsterProjectile mp;
    mp.id = 7;
    mp.pos = {11, 10};
    sim::SpellProjectile pp;
    pp.id = 7;
    pp.pos = {13, 12};
    world.projectiles = {mp};
    world.pprojs = {pp};
    ticks(1);
    std::map<int64_t, Vector2> at;
    for (const fx::FxLayer::Missile& m : gs->fx->missiles())
        if (m.taken) at[m.key] = m.pos;
    EXPECT_EQ(at[7], Vector2(11, 10) * 64.0f);
    EXPECT_EQ(at[GameScene::PPROJ_BASE + 7], Vector2(13, 12) * 64.0f);
}

TEST_F(GameSceneTest, PlayerIsAnnouncedAtSetupAndAfterEveryTick) {
    gs = h.root()->make_child<GameScene>();
    std::vector<int64_t> ticks_seen;
    gs->player_changed.connect([&](const sim::Entity& e) {
        EXPECT_EQ(e.id, world.plist[0]->id);
        ticks_seen.push_back(world.tick);
    });
    GameSceneOpts o;
    o.player_name = "Aldric";
    gs->setup(world, o);
    gs->advance(0.12);
    EXPECT_EQ(ticks_seen, (std::vector<int64_t>{0, 1, 2}));
    EXPECT_EQ(gs->player_name, "Aldric");
    EXPECT_EQ(gs->view_of(gs->player_id())->display_name, "Aldric");
    // Every event of the tick goes on to the host in order, the dropped ones too.
    world.script.push_back(
        {sim::SimEvent{{"t", "xp"}, {"alvo", 1}, {"valor", 3}}, sim::SimEvent{{"t", "nada"}}});
    std::vector<std::string> got;
    gs->event.connect([&](const sim::SimEvent& ev) { got.push_back(ev.get_string("t")); });
    support::LogCapturado log;  // the unknown kind is reported
    ticks(1);
    EXPECT_EQ(got, (std::vector<std::string>{"xp", "nada"}));
    EXPECT_EQ(log.linhas.size(), 1u);
}

TEST_F(GameSceneTest, PreparedMapIsKeptOnlyWhenItWasBuilt) {
    const struct {
        const char* prepared;
        bool pronto;
        const char* named;
        const char* shown;  // "" the plain map
    } cases[] = {
        {"teste_floresta", true, "cidade", "teste_floresta"},
        {"teste_floresta", false, "", ""},
        {"nao_existe", true, "", ""},
        {"nao_existe", true, "teste_floresta", "teste_floresta"},
    };
    for (const auto& c : cases) {
        support::LogCapturado log;
        testing_support::SceneHarness hh;
        support::FakeSim s;
        auto* g = hh.root()->make_child<GameScene>();
        std::optional<bool> result;
        g->start(
            [](GameScene* g, std::string name, std::optional<bool>* out) -> engine::Task<void> {
                *out = co_await g->preparar_mapa(name);
            }(g, c.prepared, &result));
        for (int i = 0; i < 400 && !result; ++i) hh.step();
        ASSERT_TRUE(result.has_value()) << c.prepared;
        EXPECT_EQ(*result, std::string(c.prepared) != "nao_existe");
        EXPECT_EQ(g->mapa_preparado, *result);
        GameSceneOpts o;
        o.mapa_pronto = c.pronto;
        o.map_name = c.named;
        g->setup(s, o);
        EXPECT_EQ(g->map_view->sintetico(), std::string(c.shown).empty()) << c.prepared << c.named;
        if (*c.shown) {
            EXPECT_EQ(g->map_view->map_name, c.shown);
        }
        // A missing map says so.
        EXPECT_EQ(log.linhas.empty(), std::string(c.prepared) != "nao_existe") << c.prepared;
    }
}

TEST_F(GameSceneTest, EventSoundsPlayUnlessSilenced) {
    auto* audio = h.root()->make_child<support::FakeAudio>();
    make();
    const int64_t me = gs->player_id();
    const Vector2 at = world.plist[0]->pos;
    for (bool mudo : {false, true}) {
        gs->sem_som = mudo;
        audio->played.clear();
        const int before = gs->fx->taken();
        world.script.push_back({sim::SimEvent{{"t", "cast"},
                                              {"src", me},
                                              {"skill", 1},
                                              {"kind", "spin"},
                                              {"pos", at},
                                              {"dir", Vector2(1, 0)},
                                              {"radius", 2.0}}});
        ticks(1);
        EXPECT_EQ(audio->played.empty(), mudo) << mudo;
        EXPECT_GT(gs->fx->taken(), before) << "the visuals stay";
    }
}

// Two match views at once, each in an embedded view: each sees its own
// surface and its actors cast on its own shadow layer.
TEST_F(GameSceneTest, ViewsInEmbeddedViewsKeepTheirOwnSurfaceAndShadows) {
    support::FakeSim other;
    struct Palco {
        engine::EmbeddedView* ev;
        GameScene* gs;
    } palcos[2];
    support::FakeSim* sims[2] = {&world, &other};
    for (int i = 0; i < 2; ++i) {
        auto* ev = h.root()->make_child<engine::EmbeddedView>();
        ev->set_rect(Rect2{Vector2(float(400 * i), 0), Vector2(400, 300)});
        ev->set_view_size(Vector2(float(200 + 100 * i), 150));
        sims[i]->add_entity("monster", "orc", Vector2(17, 16));
        auto* g = ev->make_child<GameScene>();
        g->embutida = true;
        g->setup(*sims[i]);
        palcos[i] = {ev, g};
    }
    h.step(DT);
    for (int i = 0; i < 2; ++i) {
        GameScene* g = palcos[i].gs;
        EXPECT_EQ(g->camera->viewport_size(), Vector2(float(200 + 100 * i), 150)) << i;
        EXPECT_EQ(g->visible_rect().size, Vector2(float(200 + 100 * i), 150)) << i;
        EXPECT_EQ(g->sombras->rastreados(), 2) << i << ": the player and the orc, not the other's";
        EXPECT_EQ(view::SombraLayer::de(*g->view_of(g->player_id())), g->sombras) << i;
    }
    palcos[1].ev->set_view_size(Vector2(320, 240));
    h.step(DT);
    EXPECT_EQ(palcos[1].gs->camera->viewport_size(), Vector2(320, 240)) << "follows a new size";
    // The player's view is drawn in the middle of its own view on screen.
    const Vector2 centro = palcos[1].gs->view_of(palcos[1].gs->player_id())->global_position();
    EXPECT_NEAR(centro.x, 400 + 200, 1.0f);
    EXPECT_NEAR(centro.y, 150, 1.0f);
}
