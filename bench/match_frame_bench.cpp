#include <benchmark/benchmark.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "assar_peles.hpp"
#include "autoload/chars.hpp"
#include "autoload/net.hpp"
#include "devserver/servidor_jogo_completo.hpp"
#include "engine/core/user_data.hpp"
#include "engine/ui/gui.hpp"
#include "game/input/input2.hpp"
#include "game/net/sim_espelho.hpp"
#include "game/sim/world_sim.hpp"
#include "game/view/game_scene.hpp"
#include "game/view/map_view.hpp"
#include "game/world/mundo.hpp"
#include "scenes/jogo/jogo.hpp"
#include "software_frame.hpp"
#include "ui/luz.hpp"

namespace {

using engine::Vector2;

// The match screen on a stage against the local development server's game
// rules over ENet on loopback, at 1280 x 720 on the software renderer: the
// local player and three more players among 200 monsters, all within the
// screen, at 60 frames a second with a server tick every third frame. One
// iteration is one frame of the client (the connection's poll, the mirror,
// the view, the HUD and the screen's own work) and its drawing; the server's
// tick runs between frames and is counted apart.
void BM_MatchFrame(benchmark::State& state) {
    auto renderer = bench_support::software_frame(state);
    if (!renderer) return;
    const int monstros = static_cast<int>(state.range(0));

    // A user data folder of its own: the services read their settings there.
    const std::filesystem::path antes = engine::UserData::root();
    const std::filesystem::path pasta =
        std::filesystem::temp_directory_path() / ("match_frame_bench_" + std::to_string(getpid()));
    std::filesystem::create_directories(pasta);
    engine::UserData::set_root(pasta);
    view::MapView::usar_renderer(renderer.get());
    ui::Luz::get().qualidade = "alta";

    devserver::ServidorJogoTeste::Opcoes o;
    o.salas = true;
    devserver::ServidorJogoCompleto srv(o);
    srv.jogar();
    if (!srv.iniciar()) {
        state.SkipWithError("the game server could not start");
        return;
    }
    double servidor_s = 0.0;
    auto servir = [&](bool tick) {
        const auto t0 = std::chrono::steady_clock::now();
        srv.poll();
        if (tick) {
            srv.base().enviar_snapshots();
            srv.poll();
        }
        servidor_s += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    };

    {
        engine::SceneTree tree;
        engine::Gui::of(tree).set_viewport_size({1280, 720});
        autoload::Net::Ambiente na;
        na.hash_mapa = [](const std::string&) { return std::string(); };
        auto* net = tree.root()->add(std::make_unique<autoload::Net>(std::move(na)));
        auto* chars = tree.root()->add(std::make_unique<autoload::Chars>());
        tree.root()->add(std::make_unique<input::Input2>());

        const double dt = 1.0 / 60.0;
        int64_t quadro = 0;
        auto passo = [&] {
            servir(++quadro % 3 == 0);
            tree.frame(dt);
        };
        bool conectado = false;
        engine::TaskScope tarefas;
        tarefas.start([](autoload::Net* n, int porta, bool& fim) -> engine::Task<void> {
            fim = co_await n->conectar("127.0.0.1", porta, "dev:ana", {1280, 720});
        }(net, srv.porta(), conectado));
        for (int i = 0; i < 2000 && !conectado; ++i) passo();
        if (!conectado) {
            state.SkipWithError("no connection to the game server");
            return;
        }

        // The first stage, as the world map opens it.
        chars->current_fase = world::Mundo::achar_fase("floresta_1").fase;
        tree.register_screen("jogo", [] { return std::make_unique<scenes::Jogo>(); });
        tree.change_screen("jogo");
        auto jogo = [&] { return dynamic_cast<scenes::Jogo*>(tree.current_screen()); };
        auto pronto = [&] {
            scenes::Jogo* j = jogo();
            return j && j->rodando() && j->sim && j->sim->local_confirmado;
        };
        for (int i = 0; i < 2000 && !pronto(); ++i) passo();
        scenes::Jogo* j = jogo();
        devserver::ServidorJogoTeste::Sala* sala = srv.base().sala("floresta_1#ana");
        if (!pronto() || !sala) {
            state.SkipWithError("the stage did not start");
            return;
        }

        // The crowd around the local player, on the screen: 20 x 11 tiles.
        sim::WorldSim& w = *sala->mundo;
        sim::Entity* eu = w.get_entity(j->sim->pid);
        const Vector2 centro = eu->pos;
        const char* classes[] = {"paladin", "sorcerer", "druid"};
        std::vector<sim::Entity*> jogadores{eu};
        for (int i = 0; i < 3; ++i) {
            jogadores.push_back(
                w.add_player(centro + Vector2(float(i % 2) + 1, float(i / 2) + 1), classes[i]));
        }
        // Nobody dies during the run: the fight goes on at the same pace.
        for (sim::Entity* p : jogadores) p->hp = p->hp_max = 1e9;
        const char* tipos[] = {"orc", "wolf", "orc-shaman", "troll", "orc-berserker"};
        for (int i = 0; i < monstros; ++i) {
            const float x = centro.x - 9.5f + float((i * 37) % 190) / 10.0f;
            const float y = centro.y - 5.0f + float((i * 53) % 100) / 10.0f;
            if (sim::Entity* m = w.add_monster(tipos[i % 5], Vector2(x, y)))
                m->hp = m->hp_max = 1e9;
        }
        bench_support::assar_peles(tree, *renderer);
        for (int i = 0; i < 120; ++i) passo();  // everyone known, caches and pools warm

        servidor_s = 0.0;
        double frame_s = 0.0, draw_s = 0.0;
        int quadros = 0;
        for (auto _ : state) {
            state.PauseTiming();
            servir(++quadro % 3 == 0);
            state.ResumeTiming();
            const bench_support::FrameTimes t = bench_support::timed_frame(tree, *renderer, dt);
            frame_s += t.frame_s;
            draw_s += t.draw_s;
            ++quadros;
        }
        if (quadros > 0) {
            state.counters["update_ms"] = 1000.0 * frame_s / quadros;
            state.counters["draw_ms"] = 1000.0 * draw_s / quadros;
            state.counters["server_ms"] = 1000.0 * servidor_s / quadros;
            state.counters["mirrored"] = double(j->sim->entities.size());
            state.counters["views"] = double(j->gs->views.size());
        }
        tarefas.cancel_all();
        net->desconectar();
    }
    view::MapView::usar_renderer(nullptr);
    ui::AssadoCache::desligar();
    engine::UserData::set_root(antes);
    std::filesystem::remove_all(pasta);
}

}  // namespace

BENCHMARK(BM_MatchFrame)->Arg(200)->Unit(benchmark::kMillisecond);
