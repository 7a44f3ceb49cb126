/*
 * Times whole frames of a synthetic fight, updates and drawing together, with actors, effects and
 * floating numbers switched on separately so their costs can be compared. `Scene` builds the nodes
 * and `step` plays one frame at 60 a second: every third frame changes the entities and passes
 * them to their views, and the frames between only interpolate. `run` warms the scene up, times
 * `step` plus clear and draw, then reports how much was live at the end. Nothing in the script is
 * random: positions and choices follow from the frame number and running counters.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "engine/scene/scene_tree.hpp"
#include "fx/fx_layer.hpp"
#include "game/sim/entity.hpp"
#include "game/view/actor_view.hpp"
#include "game/view/damage_numbers.hpp"
#include "software_frame.hpp"

namespace {

// A crowded fight at 1280 x 720 on the software renderer: 300 actors on screen
// with their bars and names (players in outfits, monsters, bosses, summons),
// walking and trading blows, fed 20 ticks a second as the match view does,
// over about 200 live effects and a full pool of floating numbers.
struct Scene {
    engine::SceneTree tree;
    // `entities[i]` and `views[i]` are the same actor, so both lists must grow together. The tree
    // owns the views and the two layers; these are plain pointers into it.
    std::vector<std::shared_ptr<sim::Entity>> entities;
    std::vector<view::ActorView*> views;
    fx::FxLayer* fxl = nullptr;
    view::DamageNumbers* nums = nullptr;
    int frame = 0;
    // Running counter shared by effects and numbers; it picks their places and kinds, so
    // successive ones differ.
    int n = 0;

    Scene(int actors, bool effects, bool texts) {
        const char* monsters[] = {"orc",   "goblin",     "skeleton",  "wolf",
                                  "troll", "orc-shaman", "dark-monk", "orc-berserker"};
        const char* outfits[] = {"warrior", "hunter", "mage", "druid"};
        auto* world = tree.root()->make_child<engine::CanvasItem>("World");
        world->set_y_sort_enabled(true);
        for (int i = 0; i < actors; ++i) {
            auto e = std::make_shared<sim::Entity>();
            e->id = i + 1;
            engine::Dictionary look;
            // The order of the tests sets the mix: of 300 actors, 30 are players, 6 bosses (7, 57,
            // 107...), 15 allies (3, 23, 43...) and the other 249 monsters.
            if (i % 10 == 0) {
                e->kind = "player";
                e->type = "knight";
                look = engine::Dictionary{{"o", outfits[(i / 10) % 4]}, {"s", i % 20 ? 0 : 1}};
            } else if (i % 50 == 7) {
                e->kind = "boss";
                e->type = i % 100 == 7 ? "orc-warlord" : "troll-king";
            } else if (i % 20 == 3) {
                e->kind = "ally";
                e->type = "skeleton";
            } else {
                e->kind = "monster";
                e->type = monsters[i % 8];
            }
            // Scatters the actors over x 0.6 to 19.5 and y 0.8 to 10.7; actor 1 lands on (4.3,
            // 6.1).
            e->pos = engine::Vector2(0.6f + static_cast<float>((i * 37) % 190) / 10.0f,
                                     0.8f + static_cast<float>((i * 53) % 100) / 10.0f);
            e->hp = e->hp_max = 100;
            auto* v = world->make_child<view::ActorView>();
            v->setup(*e, e->kind == "player" ? "Jogador " + std::to_string(i) : "", look);
            entities.push_back(e);
            views.push_back(v);
        }
        // A layer that is not asked for stays null, which is how `step` and `run` know to leave it
        // out.
        if (effects) fxl = tree.root()->make_child<fx::FxLayer>();
        if (texts) {
            nums = tree.root()->make_child<view::DamageNumbers>();
            nums->seed(1);
        }
    }

    // A repeatable scatter in pixels that keeps 40 px from the frame's edges: `place(13)` is (40 +
    // 1261 % 1200, 40 + 689 % 640) = (101, 89).
    engine::Vector2 place(int i) const {
        return {40.0f + static_cast<float>((i * 97) % 1200),
                40.0f + static_cast<float>((i * 53) % 640)};
    }

    void step() {
        const double dt = 1.0 / 60.0;
        if (frame % 3 == 0) {
            // A tick: everyone walks a little on a circle; some are hit.
            const double t = frame / 60.0;
            for (size_t i = 0; i < entities.size(); ++i) {
                sim::Entity& e = *entities[i];
                // The index shifts the phase, so the actors walk out of step. At 0.1 a tick and
                // 1.5 radians a second each circles with a radius of about 1.3 and stays near its
                // start.
                const double a = t * 1.5 + static_cast<double>(i);
                e.pos = e.pos + engine::Vector2(static_cast<float>(std::cos(a) * 0.1),
                                                static_cast<float>(std::sin(a) * 0.1));
                e.facing = engine::Vector2(static_cast<float>(std::cos(a)),
                                           static_cast<float>(std::sin(a)));
                // `frame` is a multiple of 3 here, so an actor is hit every 111 frames, and about
                // 8 of 300 are hit in each tick.
                if ((i + static_cast<size_t>(frame)) % 37 == 0) {
                    // Health runs 100, 93, ... 16, 9 and then refills, so nobody dies and the load
                    // stays even.
                    e.hp = e.hp > 10 ? e.hp - 7 : e.hp_max;
                    views[i]->hit_flash();
                }
                // Groups of five neighbours take turns being slowed, one group in nine, for 90
                // frames (1.5 s) at a time.
                e.slow_tk = (i / 5 + static_cast<size_t>(frame) / 90) % 9 == 0 ? 10 : 0;
                views[i]->tick_update(e);
            }
        }
        // How far the frame is between two ticks: 0, 1/3, then 2/3.
        const double alpha = (frame % 3) / 3.0;
        for (view::ActorView* v : views) v->frame_update(alpha, dt);
        if (fxl) {
            const int ids[] = {1, 3, 5, 12, 13, 14, 15};
            // Bounded: without the effect table nothing shows, and the frame still ends.
            for (int k = 0; fxl->effects_shown() < 100 && k < 200; ++k, ++n)
                fxl->play_effect(ids[n % 7], place(n));
            // Missiles take their position in units of 64 px, unlike the calls around them, which
            // take pixels: (101, 89) becomes about (1.58, 1.39).
            for (int k = 0; fxl->missiles_shown() < 20 && k < 40; ++k, ++n)
                fxl->missile_start(n, place(n) * (1.0f / 64.0f), {1, 0.3f}, 0.5f);
            if (fxl->particles_shown() < 60)
                fxl->burst(place(n++), "faiscas", {1, 0.6f, 0.2f, 1}, 12);
            // The three shapes use places `n` to `n + 3`, so the counter moves on by 4.
            if (fxl->taken() < 200) {
                fxl->ring(place(n), 60, {0.4f, 0.8f, 1, 1});
                fxl->slash(place(n + 1), {1, 0}, 50);
                fxl->bolt(place(n + 2), place(n + 3));
                n += 4;
            }
            fxl->advance(dt);
        }
        if (nums) {
            // About 100 new numbers a second: the pool stays full.
            for (int k = 0; k < 2; ++k, ++n) nums->damage(place(n), n % 400, n % 5 == 0);
            nums->advance(dt);
        }
        tree.frame(dt);
        ++frame;
    }
};

void run(benchmark::State& state, int actors, bool effects, bool texts) {
    // Comes before the scene so that a skipped benchmark builds nothing, and so that the scene is
    // destroyed first.
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    Scene scene(actors, effects, texts);
    for (int i = 0; i < 60; ++i) scene.step();  // warm caches and pools
    for (auto _ : state) {
        scene.step();
        renderer->clear(engine::Color(0.24f, 0.36f, 0.18f, 1));
        scene.tree.draw(*renderer);
    }
    // The counts are read once after the loop, so they describe the last frame and are not
    // averages.
    state.counters["actors"] = actors;
    if (scene.fxl) {
        state.counters["effects"] = scene.fxl->taken();
        state.counters["sprites"] = scene.fxl->effects_shown();
        state.counters["missiles"] = scene.fxl->missiles_shown();
        state.counters["particles"] = scene.fxl->particles_shown();
    }
    if (scene.nums) state.counters["texts"] = scene.nums->shown();
}

void BM_SoftwareFrameActorsEffectsNumbers(benchmark::State& state) {
    run(state, 300, true, true);
}
// Where the time goes: the actors alone, and fewer of them.
void BM_SoftwareFrameActorsOnly(benchmark::State& state) {
    run(state, static_cast<int>(state.range(0)), false, false);
}

// The effects and the floating numbers over an empty field, each alone.
void BM_SoftwareFrameEffectsOnly(benchmark::State& state) {
    run(state, 0, true, false);
}
void BM_SoftwareFrameNumbersOnly(benchmark::State& state) {
    run(state, 0, false, true);
}

}  // namespace

BENCHMARK(BM_SoftwareFrameActorsEffectsNumbers)->Unit(benchmark::kMillisecond);
// Two crowd sizes, to show how the cost grows with the number of actors.
BENCHMARK(BM_SoftwareFrameActorsOnly)->Arg(100)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrameEffectsOnly)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SoftwareFrameNumbersOnly)->Unit(benchmark::kMillisecond);
