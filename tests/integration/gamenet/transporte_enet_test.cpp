/*
 * Runs ENet transports against each other on loopback and checks what comes back: connect, data
 * and disconnect events, error codes and payload counters. Most tests start from a fixture with
 * one server and one client already connected and the event lists emptied. Waiting is done through
 * rodar_ate, which takes the transports to drive, the lists to fill and the condition to reach.
 * The lists follow the order in which the transports are passed, so ev[0] belongs to the server
 * and ev[1] to the client.
 */
#include "game/net/transporte_enet.hpp"

#include <gtest/gtest.h>

#include "game/net/protocolo.hpp"
#include "integration/gamenet/laco_rede.hpp"

namespace {

using engine::NetError;
using net::EventoTransporte;
using net::Protocolo;
using net::TransporteEnet;
using Tipo = EventoTransporte::Tipo;
using gamenet_test::contar;
using gamenet_test::rodar_ate;

// A server and a client transport connected on loopback.
class EnetLoopback : public ::testing::Test {
  protected:
    void SetUp() override {
        // Port 0 lets the system pick a free port, so the real number has to be read from porta()
        // before the client can connect.
        ASSERT_EQ(servidor.ouvir(0, 4, "127.0.0.1"), NetError::OK);
        ASSERT_GT(servidor.porta(), 0);
        ASSERT_EQ(cliente.conectar("127.0.0.1", servidor.porta()), NetError::OK);
        ASSERT_TRUE(rodar_ate({&servidor, &cliente}, ev, [&] {
            return contar(ev[0], Tipo::CONECTOU) == 1 && contar(ev[1], Tipo::CONECTOU) == 1;
        }));
        // The handle comes from the server's own connect event and must be taken before the lists
        // are emptied. The tests pass it to enviar and desconectar to name this client.
        peer_cliente = ev[0][0].peer;
        // Two empty lists, not none, so that ev[0] and ev[1] can still be indexed and the tests
        // count from zero.
        ev = {{}, {}};
    }

    TransporteEnet servidor;
    TransporteEnet cliente;
    net::Peer peer_cliente;
    std::vector<std::vector<EventoTransporte>> ev;
};

TEST_F(EnetLoopback, EveryChannelArrivesOnItsOwnChannelBothWaysAndOnlyPayloadIsCounted) {
    EXPECT_TRUE(cliente.conectado());
    cliente.resetar_estatisticas();
    servidor.resetar_estatisticas();
    size_t enviados = 0;
    for (int canal = 0; canal < Protocolo::NUM_CANAIS; ++canal) {
        for (bool confiavel : {true, false}) {
            // The first byte encodes channel and reliability: channel 3 sent reliably gives 3 * 2
            // + 1 = 7 in a packet of 13 bytes. Integer division by 2 recovers the channel on
            // arrival.
            std::vector<uint8_t> pacote(10 + canal, static_cast<uint8_t>(canal * 2 + confiavel));
            ASSERT_EQ(cliente.enviar(nullptr, canal, pacote, confiavel), NetError::OK);
            ASSERT_EQ(servidor.enviar(peer_cliente, canal, pacote, confiavel), NetError::OK);
            // Sizes run from 10 to 14 and each is sent twice, so the total per direction is 120
            // bytes.
            enviados += pacote.size();
        }
    }
    cliente.descarregar();
    servidor.descarregar();
    ASSERT_TRUE(rodar_ate({&servidor, &cliente}, ev, [&] {
        return contar(ev[0], Tipo::DADOS) == 10 && contar(ev[1], Tipo::DADOS) == 10;
    }));
    for (const auto& lado : ev) {
        std::vector<int> vistos;
        for (const auto& e : lado) {
            ASSERT_EQ(e.tipo, Tipo::DADOS);
            ASSERT_EQ(e.dados.size(), static_cast<size_t>(10 + e.canal));
            EXPECT_EQ(e.dados[0] / 2, e.canal);
            vistos.push_back(e.dados[0]);
        }
        // Arrival order across channels is not fixed, so the first bytes are compared as a sorted
        // set. Finding 0 to 9 once each shows that nothing was lost, doubled or moved to another
        // channel.
        std::sort(vistos.begin(), vistos.end());
        for (int i = 0; i < 10; ++i) EXPECT_EQ(vistos[static_cast<size_t>(i)], i);
    }
    EXPECT_EQ(ev[0][0].peer, peer_cliente);
    for (TransporteEnet* t : {&cliente, &servidor}) {
        EXPECT_EQ(t->bytes_enviados(), enviados);
        EXPECT_EQ(t->pacotes_enviados(), 10u);
        EXPECT_EQ(t->bytes_recebidos(), enviados);
        EXPECT_EQ(t->pacotes_recebidos(), 10u);
    }
    auto totais = servidor.bytes_host();
    EXPECT_GT(totais.enviado, enviados);           // headers and acknowledgements too
    // No poll runs between the two reads, so no new traffic can blur the zero.
    EXPECT_EQ(servidor.bytes_host().enviado, 0u);  // reading resets
    cliente.resetar_estatisticas();
    EXPECT_EQ(cliente.bytes_enviados() + cliente.pacotes_recebidos(), 0u);
}

TEST_F(EnetLoopback, RefusedSendsLeaveTheCountersAlone) {
    TransporteEnet sem_host;
    // conectando starts its connection but is not polled in this test, so it stays in the state
    // before the handshake ends.
    TransporteEnet conectando;
    ASSERT_EQ(conectando.conectar("127.0.0.1", servidor.porta()), NetError::OK);
    // Each row breaks one condition and keeps the rest valid, so the error can be traced to that
    // condition.
    struct Caso {
        const char* nome;
        TransporteEnet* t;
        int canal;
        size_t tamanho;
        NetError esperado;
    } casos[] = {
        {"no host", &sem_host, 0, 4, NetError::UNCONFIGURED},
        {"not connected yet", &conectando, 0, 4, NetError::CONNECTION_ERROR},
        {"channel 5", &cliente, 5, 4, NetError::INVALID_PARAMETER},
        {"channel -1", &cliente, -1, 4, NetError::INVALID_PARAMETER},
        {"1048577 bytes", &cliente, 0, Protocolo::MAX_PACOTE + 1, NetError::INVALID_PARAMETER},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        std::vector<uint8_t> pacote(c.tamanho, 1);
        EXPECT_EQ(c.t->enviar(nullptr, c.canal, pacote, true), c.esperado);
        EXPECT_EQ(c.t->bytes_enviados(), 0u);
        EXPECT_EQ(c.t->pacotes_enviados(), 0u);
    }
    // A packet of exactly the limit goes.
    std::vector<uint8_t> grande(Protocolo::MAX_PACOTE, 7);
    EXPECT_EQ(cliente.enviar(nullptr, 3, grande, true), NetError::OK);
    // Counted when enviar accepts the packet: nothing has been polled since.
    EXPECT_EQ(cliente.bytes_enviados(), Protocolo::MAX_PACOTE);
}

TEST_F(EnetLoopback, ServerDisconnectIsSeenInTheSamePoll) {
    servidor.desconectar(peer_cliente, 42, false);
    bool visto_conectado_apos = false;
    ASSERT_TRUE(rodar_ate({&servidor, &cliente}, ev, [&] {
        if (contar(ev[1], Tipo::DESCONECTOU) == 0) return false;
        // Sampled inside the condition, in the round that delivered the event. A check made after
        // further polls could not tell whether the state had changed together with the event.
        visto_conectado_apos = cliente.conectado();
        return true;
    }));
    EXPECT_FALSE(visto_conectado_apos);
    EXPECT_EQ(ev[1].back().motivo, 42);
    // The host still exists, so the refusal is CONNECTION_ERROR and not the UNCONFIGURED of a
    // transport without a host.
    EXPECT_EQ(cliente.enviar(nullptr, 0, {1}, true), NetError::CONNECTION_ERROR);
    EXPECT_TRUE(cliente.ativo());  // the host stays until fechar
}

TEST_F(EnetLoopback, ClientDropIsReportedToTheServerAndTheClientListShrinks) {
    EXPECT_EQ(servidor.clientes().size(), 1u);
    // The result is the number of clients addressed: 1 here, 0 once the server is closed in a
    // later test.
    EXPECT_EQ(servidor.broadcast(0, {1, 2}, true), 1);
    cliente.cortar();
    EXPECT_FALSE(cliente.ativo());
    // The client has no host left after cortar, so the server alone is driven from here.
    ASSERT_TRUE(rodar_ate({&servidor}, ev, [&] { return contar(ev[0], Tipo::DESCONECTOU) == 1; }));
    EXPECT_EQ(ev[0].back().peer, peer_cliente);
    // The handle kept by the test outlives the connection and can still be asked for its state.
    EXPECT_FALSE(peer_cliente->conectado());
    EXPECT_TRUE(servidor.clientes().empty());
}

TEST(TransporteEnet, CutWithoutAServerPeerKeepsTheHostAndCloseEndsIt) {
    TransporteEnet servidor;
    ASSERT_EQ(servidor.ouvir(0, 2, "127.0.0.1"), NetError::OK);
    EXPECT_TRUE(servidor.servidor());
    servidor.cortar();
    EXPECT_TRUE(servidor.ativo());
    servidor.fechar();
    EXPECT_FALSE(servidor.ativo());
    EXPECT_FALSE(servidor.servidor());
    // After fechar these calls give empty or zero results instead of failing.
    EXPECT_TRUE(servidor.poll().empty());
    EXPECT_EQ(servidor.broadcast(0, {1}, true), 0);
    EXPECT_EQ(servidor.bytes_host().enviado, 0u);
}

TEST(TransporteEnet, StatisticsWithoutAPeerAreZero) {
    TransporteEnet t;
    EXPECT_EQ(t.rtt(), 0u);
    EXPECT_EQ(t.perda_pct(), 0.0);
    EXPECT_FALSE(t.conectado());
    // 70000 is above 65535, the highest port, so the call is refused at once and leaves no host
    // behind.
    EXPECT_EQ(t.conectar("127.0.0.1", 70000), NetError::CANT_CONNECT);
    EXPECT_FALSE(t.ativo());
}

TEST(TransporteEnet, RangeCoderOnBothEndsStillDelivers) {
    TransporteEnet servidor, cliente;
    ASSERT_EQ(servidor.ouvir(0, 2, "127.0.0.1", 1), NetError::OK);
    ASSERT_EQ(cliente.conectar("127.0.0.1", servidor.porta(), 1), NetError::OK);
    std::vector<std::vector<EventoTransporte>> ev;
    // The wait covers the client's connect event alone, so the later checks count DADOS events and
    // read the last entry rather than a fixed index.
    ASSERT_TRUE(
        rodar_ate({&servidor, &cliente}, ev, [&] { return contar(ev[1], Tipo::CONECTOU) == 1; }));
    // 2000 equal bytes compress well and still exceed ENet's default MTU uncompressed. Both hosts
    // pass the same last argument, because ENet peers must agree on compression to read each
    // other's packets.
    std::vector<uint8_t> pacote(2000, 'a');
    ASSERT_EQ(cliente.enviar(nullptr, 1, pacote, true), NetError::OK);
    ASSERT_TRUE(
        rodar_ate({&servidor, &cliente}, ev, [&] { return contar(ev[0], Tipo::DADOS) == 1; }));
    EXPECT_EQ(ev[0].back().dados, pacote);
}

}  // namespace
