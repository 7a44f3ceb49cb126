#include <benchmark/benchmark.h>

#include "assar_peles.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "game/intro/intro_cena.hpp"
#include "software_frame.hpp"
#include "ui/assado_cache.hpp"

// The prologue at 1280 x 720 on the software renderer: one frame of a shot
// while its line types out (the caption changes every few frames), with the
// shot's mist, particles and shades.
namespace {

struct Cena {
    engine::SceneTree tree;
    intro::IntroCena* cena = nullptr;

    Cena(engine::Renderer& r, int shot) {
        engine::Gui::of(tree).set_viewport_size({1280, 720});
        cena = tree.root()->make_child<intro::IntroCena>();
        cena->mostrar(shot);
        bench_support::assar_peles(tree, r);
    }
    ~Cena() { ui::AssadoCache::desligar(); }
    void quadro(engine::Renderer& r) {
        // Keep the shot typing: start it over before its line is complete.
        if (cena->tempo() > 1.5) cena->mostrar(cena->cena());
        tree.frame(1.0 / 60);
        r.clear(engine::Color(0, 0, 0, 1));
        tree.draw(r);
        r.present();
    }
};

// Shot 0 (light mist, slow motes), 2 (the impact: streaks and the flash at
// its start) and 3 (dense mist over the crater).
void BM_IntroQuadro(benchmark::State& state) {
    auto r = bench_support::software_frame(state);
    if (!r) return;
    Cena c(*r, static_cast<int>(state.range(0)));
    for (auto _ : state) c.quadro(*r);
}
BENCHMARK(BM_IntroQuadro)->Arg(0)->Arg(2)->Arg(3)->Unit(benchmark::kMillisecond);

}  // namespace
