#include <benchmark/benchmark.h>

#include <memory>

#include "engine/render/shadow_bake_cache.hpp"
#include "engine/scene/scene_tree.hpp"
#include "fx/fx_layer.hpp"
#include "game/sim/world_sim.hpp"
#include "game/view/damage_numbers.hpp"
#include "game/view/game_scene.hpp"
#include "game/view/map_view.hpp"
#include "game/view/sombra_layer.hpp"
#include "game/world/map_loader.hpp"
#include "game/world/mapa_fonte.hpp"
#include "software_frame.hpp"
#include "support/partida_roteirizada.hpp"
#include "ui/luz.hpp"

namespace {

// The match view on the shipped forest map at 1280 x 720 on the software
// renderer: four players of the four classes using their skills among 300
// monsters, all within the screen, at 60 frames a second (a tick every third
// frame). The frame's time is split between the world's step and the view
// (the ticks' visuals, the frame update and the drawing).
void run(benchmark::State& state, bool actor_shadows) {
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    view::MapView::usar_renderer(renderer.get());
    ui::Luz::get().qualidade = "alta";
    const int monsters = static_cast<int>(state.range(0));

    engine::SceneTree tree;
    support::PartidaRoteirizada partida(std::make_unique<sim::WorldSim>(
        5, world::MapLoader::parse(world::MapaFonte::carregar("teste_floresta"))));
    sim::WorldSim& w = partida.mundo();
    const char* classes[] = {"knight", "paladin", "sorcerer", "druid"};
    const engine::Vector2 centre(30, 16);
    for (int i = 0; i < 4; ++i)
        partida.add_player(centre + engine::Vector2(float(i % 2), float(i / 2)), classes[i]);
    const char* kinds[] = {"orc", "wolf", "orc-shaman", "troll", "orc-berserker"};
    for (int i = 0; i < monsters; ++i) {
        // Spread over the screen around the players: 20 x 11 tiles.
        const float x = centre.x - 9.5f + float((i * 37) % 190) / 10.0f;
        const float y = centre.y - 5.0f + float((i * 53) % 100) / 10.0f;
        partida.add_monster(kinds[i % 5], engine::Vector2(x, y));
    }
    auto* gs = tree.root()->make_child<view::GameScene>();
    view::GameSceneOpts opts;
    opts.map_name = "teste_floresta";
    opts.nuvens = true;
    gs->setup(partida, opts);
    if (!actor_shadows) gs->sombras->hide();
    const int64_t me = gs->player_id();
    gs->set_input_provider(
        [&] { return support::PartidaRoteirizada::roteiro(w, *w.get_entity(me), w.tick + 1); });
    const double dt = 1.0 / 60.0;
    for (int i = 0; i < 60; ++i) tree.frame(dt);  // bakes, caches, pools

    double step_s = 0.0, frame_s = 0.0, draw_s = 0.0;
    int frames = 0;
    for (auto _ : state) {
        const double before = partida.segundos_step;
        const bench_support::FrameTimes t = bench_support::timed_frame(tree, *renderer, dt);
        step_s += partida.segundos_step - before;
        frame_s += t.frame_s;
        draw_s += t.draw_s;
        ++frames;
    }
    view::MapView::usar_renderer(nullptr);
    if (frames == 0) return;
    int in_view = 0;
    const engine::Rect2 r = gs->visible_rect();
    for (const sim::EntityPtr& e : w.entities)
        if (e->alive && r.has_point(e->pos * 64.0f)) ++in_view;
    state.counters["step_ms"] = 1000.0 * step_s / frames;
    state.counters["view_ms"] = 1000.0 * (frame_s - step_s + draw_s) / frames;
    state.counters["draw_ms"] = 1000.0 * draw_s / frames;
    state.counters["views"] = double(gs->views.size());
    state.counters["alive_in_view"] = in_view;
    state.counters["effects"] = gs->fx->taken();
    state.counters["texts"] = gs->numbers->shown();
    // The shadows' baked pictures kept at the end, against the cache's byte bound.
    state.counters["shadow_bakes"] = double(engine::ShadowBakeCache::instance().size());
    state.counters["shadow_bake_kb"] = double(engine::ShadowBakeCache::instance().bytes()) / 1024.0;
}

void BM_MatchViewFrame(benchmark::State& state) {
    run(state, true);
}
// Where the time goes: the same without the actors' moving shadows.
void BM_MatchViewFrameNoActorShadows(benchmark::State& state) {
    run(state, false);
}

}  // namespace

BENCHMARK(BM_MatchViewFrame)->Arg(0)->Arg(300)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MatchViewFrameNoActorShadows)->Arg(300)->Unit(benchmark::kMillisecond);
