/*
 * Measures frames of the match screen with the server world running in the same process and its
 * state reaching the screen through a fake network node. Full records of the entities go out once,
 * before the screen opens; later snapshots carry the short form, written and read back by the
 * codec. One step function drives both the warm-up and the timed loop, and it keeps a running
 * total of the server's share, which is subtracted from the client's figure at the end.
 */
#include <benchmark/benchmark.h>

#include <chrono>
#include <memory>
#include <vector>

#include "engine/scene/scene_tree.hpp"
#include "engine/ui/gui.hpp"
#include "game/net/codec.hpp"
#include "game/net/protocolo.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/sim/world_sim.hpp"
#include "game/view/game_scene.hpp"
#include "game/view/map_view.hpp"
#include "game/world/map_loader.hpp"
#include "game/world/mapa_fonte.hpp"
#include "game/world/mundo.hpp"
#include "scenes/jogo/jogo.hpp"
#include "software_frame.hpp"
#include "support/partida_roteirizada.hpp"
#include "support/rede_falsa.hpp"
#include "support/router_falso.hpp"
#include "ui/luz.hpp"

namespace {

using engine::Array;
using engine::Dictionary;
using engine::Vector2;

// hp travels as a fraction of hp_max, so 30 of 120 becomes 0.25, and an entity with no maximum
// gives 0 instead of a division by zero. The fields added by completo, hp_max among them, are left
// out of snapshots.
Dictionary registro(const sim::Entity& e, bool completo) {
    Dictionary r{{"id", e.id},
                 {"x", e.pos.x},
                 {"y", e.pos.y},
                 {"facing", 0.0},
                 {"flags", e.alive ? net::Protocolo::F_VIVO : 0},
                 {"hp", e.hp_max > 0 ? e.hp / e.hp_max : 0.0}};
    if (completo) {
        r.set("kind", std::string(e.kind));
        r.set("type", e.type);
        r.set("hp_max", e.hp_max);
        r.set("level", e.level);
    }
    return r;
}

// Passing through the codec gives the screen values as they come out of decoding, not the world's
// own. Dead entities still in the list are sent too, with flags 0.
net::Snapshot snapshot_de(const sim::WorldSim& w) {
    Array regs;
    for (const sim::EntityPtr& e : w.entities) regs.push_back(registro(*e, false));
    std::vector<uint8_t> b;
    net::Codec::escrever_snapshot(b, w.tick, 0,
                                  Dictionary{{"cd", Array{0, 0, 0, 0, 0, 0}}, {"hp", 100.0}}, regs);
    return net::Codec::ler_snapshot(b);
}

// The whole match screen at 1280 x 720 on the software renderer, in the
// first campaign stage: its mirror fed by a server world of four players of
// the four classes fighting among 200 monsters on the screen, a snapshot per
// server tick (every third frame at 60 frames a second), the view, the HUD
// and the screen's own per-frame work. The server's step and the encoding of
// its snapshots are left out of the figures.
void BM_MatchScreenFrame(benchmark::State& state) {
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    // This hands over a raw pointer, so both exits below reset it to null before the renderer is
    // destroyed.
    view::MapView::usar_renderer(renderer.get());
    ui::Luz::get().qualidade = "alta";
    ui::Luz::get().leve = false;
    const int monstros = static_cast<int>(state.range(0));

    const world::FaseDef fase = world::Mundo::primeira_fase();
    const world::SimMap mapa = world::Mundo::montar_mapa(fase);
    support::PartidaRoteirizada servidor(std::make_unique<sim::WorldSim>(
        5, world::MapLoader::parse(world::MapaFonte::carregar(fase.get_string("mapa")))));
    sim::WorldSim& w = servidor.mundo();
    const char* classes[] = {"knight", "paladin", "sorcerer", "druid"};
    const Vector2 centro(30, 16);
    for (int i = 0; i < 4; ++i)
        servidor.add_player(centro + Vector2(float(i % 2), float(i / 2)), classes[i]);
    const char* tipos[] = {"orc", "wolf", "orc-shaman", "troll", "orc-berserker"};
    for (int i = 0; i < monstros; ++i) {
        // The spread is fixed, so runs are comparable: monster 7 gets x = 30 - 9.5 + 6.9 = 27.4
        // and y = 16 - 5 + 7.1 = 18.1. The two remainders repeat together only after 1900
        // monsters, so 200 of them start from distinct points.
        const float x = centro.x - 9.5f + float((i * 37) % 190) / 10.0f;
        const float y = centro.y - 5.0f + float((i * 53) % 100) / 10.0f;
        servidor.add_monster(tipos[i % 5], Vector2(x, y));
    }
    // The screen plays as the first player in the world's list; the fake network and the mirror
    // must both get this same id.
    const int64_t pid = w.players().front()->id;

    engine::SceneTree tree;
    engine::Gui::of(tree).set_viewport_size({1280, 720});
    tree.root()->make_child<support::RouterFalso>();
    auto* rede = tree.root()->make_child<support::RedeFalsa>();
    rede->pid = pid;
    auto srv = rede->servico_espelho();
    // The mirror is stored before the entry records are emitted and the screen is opened, so it is
    // already in place for both.
    net::SimEspelho::guardar_pendente(
        srv.get(), std::make_shared<net::SimEspelho>(srv, mapa, pid, fase.get_string("id")));
    Array todos;
    for (const sim::EntityPtr& e : w.entities) todos.push_back(registro(*e, true));
    rede->espelho.entrou.emit(todos);
    tree.register_screen("jogo", [] { return std::make_unique<scenes::Jogo>(); });
    tree.change_screen("jogo");
    const double dt = 1.0 / 60.0;
    int64_t quadro = 0;
    double servidor_s = 0.0;
    auto passo = [&] {
        // The count is tested before it is raised, so frames 0, 3, 6 and so on carry a tick. The
        // 90 warm-up frames leave it at a multiple of three, and the first timed frame has a tick
        // as well.
        if (quadro++ % 3 == 0) {
            const auto a = std::chrono::steady_clock::now();
            servidor.step({});
            net::Snapshot s = snapshot_de(w);
            servidor_s +=
                std::chrono::duration<double>(std::chrono::steady_clock::now() - a).count();
            // Emitted after the clock is read, because handling a snapshot is the client's work
            // and belongs in its figure.
            rede->espelho.snapshot.emit(s);
        }
        tree.frame(dt);
    };
    for (int i = 0; i < 90; ++i) passo();  // bakes, caches, pools
    auto* jogo = dynamic_cast<scenes::Jogo*>(tree.current_screen());
    if (!jogo || !jogo->rodando()) {
        state.SkipWithError("the match screen did not start");
        view::MapView::usar_renderer(nullptr);
        return;
    }

    double total_s = 0.0, draw_s = 0.0;
    // Drops what the warm-up added; otherwise client_ms would lose server time that total_s never
    // contained.
    servidor_s = 0.0;
    int quadros = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        passo();
        const auto t1 = std::chrono::steady_clock::now();
        renderer->clear(engine::Color(0, 0, 0, 1));
        tree.draw(*renderer);
        const auto t2 = std::chrono::steady_clock::now();
        total_s += std::chrono::duration<double>(t2 - t0).count();
        draw_s += std::chrono::duration<double>(t2 - t1).count();
        ++quadros;
    }
    if (quadros > 0) {
        // total_s spans the whole step and the drawing, so a mean of 12 ms with 2 ms of server
        // work gives 10 here. draw_ms is a part of this figure, not an addition to it.
        state.counters["client_ms"] = 1000.0 * (total_s - servidor_s) / quadros;
        state.counters["draw_ms"] = 1000.0 * draw_s / quadros;
        state.counters["server_ms"] = 1000.0 * servidor_s / quadros;
        state.counters["views"] = double(jogo->gs->views.size());
    }
    view::MapView::usar_renderer(nullptr);
}

}  // namespace

BENCHMARK(BM_MatchScreenFrame)->Arg(200)->Unit(benchmark::kMillisecond);
