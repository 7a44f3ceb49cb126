// The mirror fed by the real connection service against the test game server
// on loopback, whose world steps with the commands it receives, with the
// service's simulated network delaying both directions.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <memory>
#include <thread>

#include "autoload/net.hpp"
#include "engine/core/game_data.hpp"
#include "engine/scene/task_scope.hpp"
#include "game/net/servico_espelho_de.hpp"
#include "game/net/sim_espelho.hpp"
#include "support/scene_harness.hpp"
#include "devserver/servidor_jogo_teste.hpp"
#include "support/shipped_data.hpp"

namespace {

engine::Task<void> guardar(engine::Task<bool> t, std::shared_ptr<int> fim) {
    *fim = (co_await std::move(t)) ? 1 : 0;
}

class EspelhoRede : public ::testing::Test {
  protected:
    void SetUp() override {
        support::use_built_data();
        ASSERT_TRUE(srv_.iniciar());
        autoload::Net::Ambiente amb;
        amb.args = {"--lag=60"};
        amb.hash_mapa = [](const std::string&) { return std::string(); };
        net_ = h_.root()->add(std::make_unique<autoload::Net>(std::move(amb)));
    }

    // One tick of 50 ms: the server serves, snapshots and flushes, then the
    // client runs its frame (transport poll, simulated delays, signals).
    void quadro() {
        srv_.poll();
        srv_.enviar_snapshots();
        srv_.poll();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
        h_.step(0.05);
    }

    bool conectar() {
        auto fim = std::make_shared<int>(-1);
        tarefas_.start(guardar(net_->conectar("127.0.0.1", srv_.porta(), "dev:ana"), fim));
        for (int i = 0; i < 400 && *fim < 0; ++i) {
            srv_.poll();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            h_.step(0.05);
        }
        return *fim == 1;
    }

    // The client's player in the server's world.
    const sim::Entity& jogador() {
        const sim::Entity* p = srv_.jogador(srv_.online().at(0));
        EXPECT_NE(p, nullptr);
        static const sim::Entity nenhum;
        return p ? *p : nenhum;
    }

    testing_support::SceneHarness h_;
    devserver::ServidorJogoTeste srv_;
    autoload::Net* net_ = nullptr;
    engine::TaskScope tarefas_;
};

TEST_F(EspelhoRede, PredictionAgreesWithTheServerUnderLag) {
    ASSERT_TRUE(conectar());
    ASSERT_TRUE(net_->online);
    ASSERT_GT(net_->pid, 0);
    ASSERT_EQ(net_->rede_simulada().lag_ms(), 60.0);

    auto face = net::servico_de(*net_);
    auto m = std::make_shared<net::SimEspelho>(face, engine::Dictionary{}, net_->pid, "sala_1");
    sim::Entity* eu = m->add_player({10.0f, 10.0f});
    ASSERT_EQ(eu->id, net_->pid);
    m->sincronizar();

    // Fifty ticks each way; the first leg runs into the map's west wall, which
    // stops the server's world and the prediction alike.
    const engine::Vector2 rota[] = {{-1, 0}, {0, 1}, {1, 0}, {0, -1}};
    float max_desvio = 0.0f, min_x = 100.0f, max_y = 0.0f;
    for (int t = 0; t < 200; ++t) {
        sim::Cmd c = sim::make_cmd(0, rota[(t / 50) % 4]);
        m->step({{eu->id, c}});
        quadro();
        if (t >= 20) {
            engine::Vector2 servidor = jogador().pos;
            max_desvio = std::max(max_desvio, eu->pos.distance_to(servidor));
            min_x = std::min(min_x, servidor.x);
            max_y = std::max(max_y, servidor.y);
        }
    }
    engine::Vector2 servidor = jogador().pos;
    EXPECT_LT(eu->pos.distance_to(servidor), 1.0f);
    EXPECT_LT(max_desvio, 1.0f);
    // The server walked the same path, held by its collision within one tick's
    // move of the wall cell's edge.
    EXPECT_GT(min_x, 1.0 + eu->radius - 0.01);
    EXPECT_LT(min_x, 1.0 + eu->radius + 0.2);
    EXPECT_GT(max_y, 19.5f);
    EXPECT_TRUE(m->local_confirmado);
    // The lag is real time: on a busy machine more snapshots are still in
    // flight or in the playback buffer when the walk ends, so this asks only
    // that the stream kept flowing (most of the 200 ticks applied).
    EXPECT_GT(m->snaps_aplicados, 100);
    EXPECT_GT(m->ack_servidor, 150);
    // Acknowledged moves are gone; only those still in flight remain.
    EXPECT_LT(m->historico().size(), 12u);

    // At rest both sides settle where the path ends: ten tiles east of where
    // the wall stopped the player.
    for (int t = 0; t < 20; ++t) {
        m->step({{eu->id, sim::make_cmd()}});
        quadro();
    }
    servidor = jogador().pos;
    EXPECT_LT(eu->pos.distance_to(servidor), 0.05f);
    EXPECT_LT(servidor.distance_to({min_x + 10.0f, 10.0f}), 0.05f);
    m->desligar();
}

}  // namespace
