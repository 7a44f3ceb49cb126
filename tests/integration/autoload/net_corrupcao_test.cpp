#include <enet/enet.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <chrono>
#include <functional>
#include <random>
#include <thread>
#include <utility>
#include <vector>

#include "engine/net/enet_host.hpp"
#include "net_rede.hpp"
#include "support/rele_udp.hpp"

using autoload::Net;

namespace {

// Net against the test server through a relay that garbles what the server
// sends: datagrams that pass the UDP checksum but not as they were sent.
class NetCorrupcao : public net_test::NetRede {
  protected:
    void SetUp() override {
        NetRede::SetUp();
        ASSERT_TRUE(rele_.iniciar(srv_.porta()));
    }

    // One server tick and one client frame, through the relay.
    void tique() {
        srv_.base().enviar_snapshots();
        srv_.poll();
        rele_.poll();
        h_.step(DT);
        rele_.poll();
    }
    bool online_pelo_rele() {
        auto fim = rodar(net_->conectar("127.0.0.1", rele_.porta(), "dev:ana"));
        for (int i = 0; i < 500 && !fim->pronto; ++i) {
            srv_.poll();
            rele_.poll();
            h_.step(DT);
            rele_.poll();
        }
        return fim->pronto && fim->valor;
    }
    // Client frames without new snapshots until the client has counted `alvo`
    // of them: on a busy machine the loopback may deliver the last ones late.
    void esperar_snapshots(int64_t alvo) {
        for (int i = 0; i < 200 && net_->snaps_total < alvo; ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            srv_.poll();
            rele_.poll();
            h_.step(DT);
            rele_.poll();
        }
    }

    support::ReleUdp rele_;
};

TEST_F(NetCorrupcao, SnapshotsVoltamDepoisDeUmNumeroDeSequenciaAdulterado) {
    ASSERT_TRUE(online_pelo_rele());
    for (int i = 0; i < 5; ++i) tique();
    int64_t antes = net_->snaps_total;
    ASSERT_GT(antes, 0);
    // The next snapshot's datagram claims a sequence number far ahead.
    bool adulterado = false;
    rele_.ao_cliente = [&](std::vector<uint8_t>& d) {
        if (adulterado) return;
        for (const auto& c : support::comandos_nao_confiaveis(d)) {
            if (c.canal != net::Protocolo::CANAL_SNAPSHOT) continue;
            d[c.pos_sequencia] = 0xFF;
            d[c.pos_sequencia + 1] = 0xF0;
            adulterado = true;
        }
    };
    const int n = 30;
    for (int i = 0; i < n; ++i) tique();
    ASSERT_TRUE(adulterado);
    // Only the good packets ENet drops before the guard sets its number back go missing.
    const int64_t esperados = n - (engine::EnetHost::STALE_RUN - 1);
    esperar_snapshots(antes + esperados);
    EXPECT_TRUE(net_->online);
    EXPECT_GE(net_->snaps_total - antes, esperados);
}

TEST_F(NetCorrupcao, DatagramaQueNaoSeLeComoOEnetEscreveSePerde) {
    // Each hook garbles the next snapshot's datagram one way.
    const std::pair<const char*, std::function<void(std::vector<uint8_t>&, size_t)>> casos[] = {
        // The send becomes a disconnect that asks for an acknowledgement, in a
        // datagram that carries no send time: ENet would wait for good.
        {"desconexao", [](std::vector<uint8_t>& d, size_t cmd) { d[cmd] = 0x84; }},
        {"canal inexistente", [](std::vector<uint8_t>& d, size_t cmd) { d[cmd + 1] = 9; }},
        {"bytes a mais", [](std::vector<uint8_t>& d, size_t) { d.push_back(0); }},
    };
    ASSERT_TRUE(online_pelo_rele());
    for (const auto& [nome, garblar] : casos) {
        SCOPED_TRACE(nome);
        for (int i = 0; i < 3; ++i) tique();
        int64_t antes = net_->snaps_total;
        bool feito = false;
        rele_.ao_cliente = [&, garblar = garblar](std::vector<uint8_t>& d) {
            if (feito) return;
            for (const auto& c : support::comandos_nao_confiaveis(d)) {
                if (c.canal != net::Protocolo::CANAL_SNAPSHOT) continue;
                size_t cmd = c.pos_sequencia - sizeof(ENetProtocolCommandHeader);
                garblar(d, cmd);
                feito = true;
                break;
            }
        };
        for (int i = 0; i < 20; ++i) tique();
        ASSERT_TRUE(feito);
        esperar_snapshots(antes + 19);
        EXPECT_TRUE(net_->online);
        EXPECT_EQ(net_->estado, Net::ONLINE);
        EXPECT_EQ(net_->snaps_total - antes, 19);
        rele_.ao_cliente = {};
    }
}

TEST_F(NetCorrupcao, CincoPorCentoDeDatagramasCorrompidosNaoCongelamOCliente) {
    ASSERT_TRUE(online_pelo_rele());
    std::mt19937 rng(20261231);
    std::uniform_real_distribution<double> sorte(0.0, 1.0);
    rele_.ao_cliente = [&](std::vector<uint8_t>& d) {
        if (d.empty() || sorte(rng) >= 0.05) return;
        // One to three random bytes, anywhere in the datagram.
        int k = 1 + static_cast<int>(rng() % 3);
        for (int i = 0; i < k; ++i) d[rng() % d.size()] ^= static_cast<uint8_t>(1 + rng() % 255);
    };
    int sem_snapshot = 0, pior = 0;
    int64_t ultimo = net_->snaps_total;
    for (int i = 0; i < 1500; ++i) {
        tique();
        if (net_->online && net_->snaps_total == ultimo) {
            pior = std::max(pior, ++sem_snapshot);
        } else {
            sem_snapshot = 0;
        }
        ultimo = net_->snaps_total;
    }
    // A frozen stream would stay silent for good; a few frames of loss are normal.
    EXPECT_LT(pior, 30);
    EXPECT_GT(net_->snaps_total, 1000);
}

}  // namespace
