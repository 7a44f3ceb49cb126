/*
 * Sets up an event dispatch over real drawing layers and a fake world, and turns whatever it does
 * into counts, texts and recorded calls that a test can compare. SetUp loads the effect table,
 * makes the two entities with their views and ends in fresh(), which builds the layers and hands
 * them to a new dispatch through ctx(). A test may call fresh() again between table rows: layers
 * and recorders start empty, while entities and views stay. Events then go into the dispatch,
 * run() moves its time on, and the counters read the layers' pools.
 */
#pragma once

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "actor_fixture.hpp"
#include "engine/core/math_types.hpp"
#include "fx/fx_db.hpp"
#include "fx/fx_layer.hpp"
#include "game/sim/sim_event.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/corpos_layer.hpp"
#include "game/view/damage_numbers.hpp"
#include "game/view/event_dispatch.hpp"
#include "game/view/telegraph_view.hpp"

namespace view_test {

// An event dispatch drawing on its own layers, over a FakeSim with the local
// player (id 1) at (10, 10) and a monster (id 2) at (14, 10), each with an
// actor view. Shakes, sounds and the view's hooks are recorded. The effect
// table knows the named effects (effect 20 is 64 pixels wide) and missiles 3,
// 4, 9 and 37, with no sheets.
class DispatchTest : public ActorTest {
  protected:
    // Keys under "e" are effect ids and under "m" missile ids. The 64-pixel width of effect 20
    // matters: a hit asked to cover 2 tiles must come out at scale 2 * 64 / 64 = 2.0.
    static constexpr const char* TABELA = R"({
      "e": {"1": {"dur": [100], "w": 32, "h": 32}, "3": {"dur": [100], "w": 32, "h": 32},
            "5": {"dur": [100], "w": 64, "h": 64}, "12": {"dur": [100], "w": 32, "h": 32},
            "13": {"dur": [100], "w": 32, "h": 32}, "14": {"dur": [100], "w": 32, "h": 32},
            "15": {"dur": [100], "w": 32, "h": 32}, "20": {"dur": [100], "w": 64, "h": 64},
            "21": {"dur": [100], "w": 32, "h": 32}, "40": {"dur": [100], "w": 32, "h": 32}},
      "m": {"3": {"dur": [100], "w": 32, "h": 32}, "4": {"dur": [100], "w": 32, "h": 32},
            "9": {"dur": [100], "w": 32, "h": 32}, "37": {"dur": [100], "w": 32, "h": 32}}
    })";

    void SetUp() override {
        // A failed ASSERT leaves SetUp here, before any entity, view or dispatch exists.
        ASSERT_TRUE(fx::FxDb::carregar(TABELA).empty());
        me = entity("player", "knight", {10, 10}, 200, 200);
        foe = entity("monster", "orc", {14, 10});
        view_for(*me);
        view_for(*foe);
        fresh();
    }
    // New layers and a new dispatch; the recorders emptied.
    void fresh() {
        // The new dispatch has had no begin_tick(), so nothing is cut by distance until a test
        // calls it again.
        fxl = std::make_unique<fx::FxLayer>();
        numbers = std::make_unique<view::DamageNumbers>();
        tele = std::make_unique<view::TelegraphView>();
        corpos = std::make_unique<view::CorposLayer>();
        // The same seed each time, so a table row does not depend on the rows before it.
        numbers->seed(1);
        shakes.clear();
        sounds.clear();
        spawned.clear();
        targeted.clear();
        died.clear();
        snaps.clear();
        // Built last: ctx() copies raw layer pointers, which must already be those of the new
        // layers.
        dispatch = std::make_unique<view::EventDispatch>(ctx());
    }
    // FxDb is reached without an object, so the table from SetUp would otherwise stay for later
    // tests.
    void TearDown() override { fx::FxDb::recarregar(); }

    view::EventDispatchCtx ctx() {
        view::EventDispatchCtx c;
        c.fx = fxl.get();
        c.numbers = numbers.get();
        c.telegraphs = tele.get();
        c.corpos = corpos.get();
        // Looked up on every call, so erasing an id from views makes that actor's view vanish even
        // for hits already under way.
        c.actor_view = [this](int64_t id) -> view::ActorView* {
            auto it = views.find(id);
            return it == views.end() ? nullptr : it->second;
        };
        c.shake = [this](float a, float s) { shakes.emplace_back(a, s); };
        c.sim = &world;
        c.local_id = [this] { return me ? me->id : -1; };
        c.sound = [this](const sim::SimEvent& ev) { sounds.push_back(ev); };
        c.spawned = [this](int64_t id) { spawned.push_back(id); };
        c.hit_by_local = [this](int64_t id) { targeted.push_back(id); };
        c.died = [this](int64_t id) { died.push_back(id); };
        c.snap_camera = [this](engine::Vector2 p) { snaps.push_back(p); };
        return c;
    }
    view::ActorView* view_for(const sim::Entity& e) {
        view::ActorView* v = view_of(e);
        // Entity positions are in tiles and views in pixels: (10, 10) becomes (640, 640).
        v->set_position(e.pos * 64.0f);
        views[e.id] = v;
        return v;
    }

    // What is showing now.
    int effects(int64_t id = -1) const {
        // A negative id counts every effect showing; any other counts only that id.
        int n = 0;
        for (const fx::FxLayer::Effect& e : fxl->effects()) n += e.taken && (id < 0 || e.id == id);
        return n;
    }
    template <class T>
    static int count(const std::vector<T>& slots) {
        int n = 0;
        for (const T& s : slots) n += s.taken;
        return n;
    }
    int rings() const { return count(fxl->rings()); }
    int slashes() const { return count(fxl->slashes()); }
    int bolts() const { return count(fxl->bolts()); }
    int flying() const { return count(fxl->missiles()); }
    int particles() const { return fxl->particles_shown(); }
    // The texts showing, in pool order.
    std::vector<std::string> texts() const {
        std::vector<std::string> out;
        for (const view::DamageNumbers::Entry& e : numbers->entries())
            if (e.taken) out.push_back(e.text);
        return out;
    }
    // Nothing at all has been drawn or shaken.
    bool untouched() const {
        // Sounds and the spawned, targeted, died and camera records are not looked at, so tests
        // check those apart.
        return fxl->taken() == 0 && numbers->shown() == 0 && tele->shown() == 0 &&
               corpos->total() == 0 && shakes.empty();
    }
    // Runs the dispatch's frames for `secs`, in steps of `dt`.
    void run(double secs, double dt = 0.01) {
        // The 1e-9 keeps rounding in t from adding a step: 0.3 s at 0.01 is 30 frames. Only the
        // dispatch is called, the numbers layer is not advanced.
        for (double t = 0; t < secs - 1e-9; t += dt) dispatch->frame(dt);
    }

    std::unique_ptr<fx::FxLayer> fxl;
    std::unique_ptr<view::DamageNumbers> numbers;
    std::unique_ptr<view::TelegraphView> tele;
    std::unique_ptr<view::CorposLayer> corpos;
    std::map<int64_t, view::ActorView*> views;
    std::vector<std::pair<float, float>> shakes;
    std::vector<sim::SimEvent> sounds;
    std::vector<int64_t> spawned, targeted, died;
    std::vector<engine::Vector2> snaps;
    sim::Entity* me = nullptr;
    sim::Entity* foe = nullptr;
    // Declared last, so it is destroyed before the layers it points to when the fixture ends.
    std::unique_ptr<view::EventDispatch> dispatch;
};

}  // namespace view_test
