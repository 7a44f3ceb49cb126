/*
 * Checks the WebSocket transport from both sides: a client against the real server transport, then
 * each of them against a raw socket driven by the test. The raw tests pin the message layout, one
 * channel byte followed by the payload, and what happens to messages that break it. Both ends need
 * polling for a handshake or a message to progress, so raw sockets are polled through an extra
 * step given to rodar_ate. As with ENet, events land in ev in the order the transports are passed.
 */
#include "game/net/transporte_ws.hpp"

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "engine/net/web_socket.hpp"
#include "game/net/protocolo.hpp"
#include "game/net/transporte_enet.hpp"
#include "integration/gamenet/laco_rede.hpp"

namespace {

using engine::NetError;
using net::EventoTransporte;
using net::Protocolo;
using net::TransporteEnet;
using net::TransporteWs;
using Tipo = EventoTransporte::Tipo;
using gamenet_test::contar;
using gamenet_test::rodar_ate;

std::string url_de(int porta) {
    return fmt::format("ws://127.0.0.1:{}/", porta);
}

// The server half (ENet host plus WebSocket listener) and a WebSocket client.
class WsLoopback : public ::testing::Test {
  protected:
    // Stops short of connecting, so that each test calls conectar() itself. The url can be built
    // only once the listener has its port, since port 0 leaves the choice to the system.
    void SetUp() override {
        ASSERT_EQ(servidor.ouvir(0, 4, "127.0.0.1"), NetError::OK);
        ASSERT_EQ(servidor.ouvir_ws(0), NetError::OK);
        cliente.url = url_de(servidor.porta_ws());
    }
    void conectar() {
        ASSERT_EQ(cliente.conectar(), NetError::OK);
        // conectar() returns OK as soon as the attempt has started. Nothing has been polled yet,
        // so the socket cannot be open and a send must be refused.
        EXPECT_EQ(cliente.enviar(nullptr, 0, {1}, true), NetError::CONNECTION_ERROR);
        ASSERT_TRUE(rodar_ate({&servidor, &cliente}, ev, [&] {
            return contar(ev[0], Tipo::CONECTOU) == 1 && contar(ev[1], Tipo::CONECTOU) == 1;
        }));
        peer = ev[0][0].peer;
        ev = {{}, {}};
    }

    TransporteEnet servidor;
    TransporteWs cliente;
    net::Peer peer;
    std::vector<std::vector<EventoTransporte>> ev;
};

TEST_F(WsLoopback, EveryChannelArrivesBothWaysAndOnlyPayloadIsCounted) {
    conectar();
    EXPECT_TRUE(cliente.conectado());
    EXPECT_TRUE(peer->conectado());
    // A WebSocket client is listed by the server together with its ENet clients.
    EXPECT_EQ(servidor.clientes().size(), 1u);
    size_t enviados = 0;
    for (int canal = 0; canal < Protocolo::NUM_CANAIS; ++canal) {
        for (bool confiavel : {true, false}) {
            // Sizes run from 5 to 9, each sent twice, which makes 70 payload bytes per direction.
            // Both packets of a channel are identical, because here position and not content tells
            // them apart.
            std::vector<uint8_t> pacote(5 + canal, static_cast<uint8_t>(canal));
            ASSERT_EQ(cliente.enviar(nullptr, canal, pacote, confiavel), NetError::OK);
            ASSERT_EQ(servidor.enviar(peer, canal, pacote, confiavel), NetError::OK);
            enviados += pacote.size();
        }
    }
    ASSERT_TRUE(rodar_ate({&servidor, &cliente}, ev, [&] {
        return contar(ev[0], Tipo::DADOS) == 10 && contar(ev[1], Tipo::DADOS) == 10;
    }));
    for (const auto& lado : ev) {
        for (size_t i = 0; i < lado.size(); ++i) {
            // One ordered stream: channels come in the order sent.
            EXPECT_EQ(lado[i].canal, static_cast<int>(i / 2));
            EXPECT_EQ(lado[i].dados, std::vector<uint8_t>(5 + i / 2, static_cast<uint8_t>(i / 2)));
        }
    }
    // The casts give both pointers their common base type, which the braced list needs. The byte
    // totals equal enviados, so the channel byte in front of each message is not counted.
    for (net::Transporte* t :
         {static_cast<net::Transporte*>(&cliente), static_cast<net::Transporte*>(&servidor)}) {
        EXPECT_EQ(t->bytes_enviados(), enviados);
        EXPECT_EQ(t->pacotes_enviados(), 10u);
        EXPECT_EQ(t->bytes_recebidos(), enviados);
        EXPECT_EQ(t->pacotes_recebidos(), 10u);
    }
}

TEST_F(WsLoopback, RefusedSendsLeaveTheCountersAlone) {
    conectar();
    EXPECT_EQ(cliente.enviar(nullptr, 5, {1}, true), NetError::INVALID_PARAMETER);
    EXPECT_EQ(cliente.enviar(nullptr, 0, std::vector<uint8_t>(Protocolo::MAX_PACOTE + 1), true),
              NetError::INVALID_PARAMETER);
    // The server applies the same channel limit when the peer is a WebSocket one.
    EXPECT_EQ(servidor.enviar(peer, 5, {1}, true), NetError::INVALID_PARAMETER);
    EXPECT_EQ(cliente.bytes_enviados() + cliente.pacotes_enviados(), 0u);
    EXPECT_EQ(servidor.bytes_enviados() + servidor.pacotes_enviados(), 0u);
}

TEST_F(WsLoopback, ReplyTimeIsZeroUntilTheFirstAnswerToAControlSend) {
    conectar();
    EXPECT_EQ(cliente.rtt(), 0u);
    ASSERT_EQ(cliente.enviar(nullptr, 0, {9}, true), NetError::OK);
    ASSERT_TRUE(
        rodar_ate({&servidor, &cliente}, ev, [&] { return contar(ev[0], Tipo::DADOS) == 1; }));
    // The server has the message, but no answer has come back, so there is nothing to measure yet.
    EXPECT_EQ(cliente.rtt(), 0u);
    ASSERT_EQ(servidor.enviar(peer, 0, {9}, true), NetError::OK);
    ASSERT_TRUE(
        rodar_ate({&servidor, &cliente}, ev, [&] { return contar(ev[1], Tipo::DADOS) == 1; }));
    // At least 1 even when the loopback answer is almost instant, which keeps 0 free to mean that
    // no answer has been timed.
    EXPECT_GE(cliente.rtt(), 1u);
    EXPECT_EQ(cliente.perda_pct(), 0.0);
}

TEST_F(WsLoopback, ServerDisconnectEndsTheClientWithItsCloseCode) {
    conectar();
    servidor.desconectar(peer, 4000, true);  // any code becomes 1000
    ASSERT_TRUE(rodar_ate({&servidor, &cliente}, ev, [&] {
        return contar(ev[1], Tipo::DESCONECTOU) == 1 && contar(ev[0], Tipo::DESCONECTOU) == 1;
    }));
    EXPECT_FALSE(cliente.conectado());
    // Unlike the ENet client, whose host stays until fechar, this one becomes inactive by itself
    // when the socket ends.
    EXPECT_FALSE(cliente.ativo());
    EXPECT_EQ(ev[1].back().motivo, 1000);
    // The side that asked for the close gets its event with reason 0. The close code shows up at
    // the client alone.
    EXPECT_EQ(ev[0].back().motivo, 0);
    EXPECT_TRUE(servidor.clientes().empty());
}

TEST_F(WsLoopback, ClientCloseIsSeenByTheServer) {
    conectar();
    cliente.fechar();
    EXPECT_FALSE(cliente.ativo());
    // Closing locally queues no event for the caller, so code that calls fechar must not wait for
    // a DESCONECTOU of its own.
    EXPECT_TRUE(cliente.poll().empty());
    ASSERT_TRUE(rodar_ate({&servidor}, ev, [&] { return contar(ev[0], Tipo::DESCONECTOU) == 1; }));
}

TEST(TransporteWs, RawMessagesKeepTheirFirstByteAsTheChannel) {
    engine::WebSocketListener ouvinte;
    ASSERT_EQ(ouvinte.listen("127.0.0.1", 0), NetError::OK);
    TransporteWs cliente;
    cliente.url = url_de(ouvinte.port());
    ASSERT_EQ(cliente.conectar(), NetError::OK);
    // The test owns the accepted sockets and has to keep them here, as a dropped unique_ptr would
    // destroy its connection.
    std::vector<std::unique_ptr<engine::WebSocket>> aceitos;
    std::vector<std::vector<EventoTransporte>> ev;
    // Plays the server in each round of rodar_ate: it takes in new connections, then polls the
    // ones it holds. Without it the client's handshake would get no reply.
    auto servir = [&] {
        for (auto& s : ouvinte.accept({})) aceitos.push_back(std::move(s));
        for (auto& s : aceitos) s->poll();
    };
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev, [&] { return contar(ev[0], Tipo::CONECTOU) == 1; }, servir));
    ASSERT_EQ(aceitos.size(), 1u);
    const uint8_t canal7[] = {7, 1, 2};
    const uint8_t so_canal[] = {3};
    // The bytes 7, 1, 2 arrive as channel 7 with data 1, 2. The client passes on a channel that
    // enviar would refuse, since 5 is already out of range there.
    ASSERT_EQ(aceitos[0]->send(canal7, 3), NetError::OK);
    ASSERT_EQ(aceitos[0]->send(so_canal, 0), NetError::OK);  // empty: skipped
    // A message of one byte is valid: channel 3 with an empty payload.
    ASSERT_EQ(aceitos[0]->send(so_canal, 1), NetError::OK);
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev, [&] { return contar(ev[0], Tipo::DADOS) == 2; }, servir));
    // The list was not emptied after connecting, so entry 0 is the CONECTOU event and data starts
    // at entry 1.
    EXPECT_EQ(ev[0][1].canal, 7);
    EXPECT_EQ(ev[0][1].dados, (std::vector<uint8_t>{1, 2}));
    EXPECT_EQ(ev[0][2].canal, 3);
    EXPECT_TRUE(ev[0][2].dados.empty());
    // Of the four bytes received, the two channel bytes are left out of the count.
    EXPECT_EQ(cliente.bytes_recebidos(), 2u);
}

TEST(TransporteWs, ServerSkipsBadMessagesFromARawClient) {
    TransporteEnet servidor;
    ASSERT_EQ(servidor.ouvir(0, 2, "127.0.0.1"), NetError::OK);
    ASSERT_EQ(servidor.ouvir_ws(0), NetError::OK);
    auto bruto = engine::WebSocket::connect(url_de(servidor.porta_ws()), {});
    ASSERT_TRUE(bruto);
    std::vector<std::vector<EventoTransporte>> ev;
    ASSERT_TRUE(rodar_ate(
        {&servidor}, ev,
        [&] {
            // The two ends may finish the handshake in different rounds, so both must be open
            // before the raw socket sends.
            return contar(ev[0], Tipo::CONECTOU) == 1 &&
                   bruto->state() == engine::WebSocket::State::OPEN;
        },
        [&] { bruto->poll(); }));
    const uint8_t canal5[] = {5, 1};
    const uint8_t bom[] = {4, 8};
    // All three sends succeed at socket level; the choice is made by the server. The empty message
    // and the one for channel 5 produce no event, while 4, 8 becomes channel 4 with data 8.
    EXPECT_EQ(bruto->send(canal5, 0), NetError::OK);
    EXPECT_EQ(bruto->send(canal5, 2), NetError::OK);
    EXPECT_EQ(bruto->send(bom, 2), NetError::OK);
    ASSERT_TRUE(rodar_ate(
        {&servidor}, ev, [&] { return contar(ev[0], Tipo::DADOS) == 1; }, [&] { bruto->poll(); }));
    // Messages arrive in order, so the two bad ones had been passed over by now, and the
    // connection survived them.
    EXPECT_EQ(ev[0].back().canal, 4);
    EXPECT_EQ(ev[0].back().dados, std::vector<uint8_t>{8});
}

TEST(TransporteWs, ASocketThatNeverOpensGivesOneDisconnect) {
    engine::WebSocketListener livre;
    // Listening briefly yields a port number that was free a moment ago. Once the listener stops,
    // connecting to it should fail.
    ASSERT_EQ(livre.listen("127.0.0.1", 0), NetError::OK);
    int porta = livre.port();
    livre.stop();  // nothing listens there any more
    TransporteWs cliente;
    cliente.url = url_de(porta);
    // The address is well formed, so the failure appears later, through poll, and not in this
    // result.
    ASSERT_EQ(cliente.conectar(), NetError::OK);
    std::vector<std::vector<EventoTransporte>> ev;
    ASSERT_TRUE(rodar_ate({&cliente}, ev, [&] { return !cliente.ativo(); }));
    // Exactly one event: no CONECTOU comes before the DESCONECTOU, and the disconnect is not
    // repeated.
    ASSERT_EQ(ev[0].size(), 1u);
    EXPECT_EQ(ev[0][0].tipo, Tipo::DESCONECTOU);
    EXPECT_FALSE(cliente.conectado());
}

TEST(TransporteWs, AddressesThatAreNotWebSocketsAreRefused) {
    // The cases include a wrong scheme, a missing host, a port above 65535 and an IPv6 bracket
    // left open. They are rejected while the address is read, before any socket becomes active.
    for (const char* url : {"", "http://127.0.0.1/", "ws://", "ws://host:99999/", "ws://[::1/"}) {
        SCOPED_TRACE(url);
        TransporteWs t;
        t.url = url;
        EXPECT_EQ(t.conectar(), NetError::INVALID_PARAMETER);
        EXPECT_FALSE(t.ativo());
    }
}

TEST(TransporteWs, SecureSocketToAPlainServerFailsItsHandshake) {
    engine::WebSocketListener ouvinte;
    ASSERT_EQ(ouvinte.listen("127.0.0.1", 0), NetError::OK);
    TransporteWs cliente;
    cliente.url = fmt::format("wss://127.0.0.1:{}/", ouvinte.port());
    // Starting succeeds, because the address is valid. The client then opens with TLS while the
    // listener expects a plain HTTP upgrade, so the handshake cannot complete.
    ASSERT_EQ(cliente.conectar(), NetError::OK);
    std::vector<std::unique_ptr<engine::WebSocket>> aceitos;
    std::vector<std::vector<EventoTransporte>> ev;
    ASSERT_TRUE(rodar_ate(
        {&cliente}, ev, [&] { return !cliente.ativo(); },
        [&] {
            // The listener has to be served here too, so that it reads what the client sends.
            for (auto& s : ouvinte.accept({})) aceitos.push_back(std::move(s));
            for (auto& s : aceitos) s->poll();
        }));
    ASSERT_EQ(ev[0].size(), 1u);
    EXPECT_EQ(ev[0][0].tipo, Tipo::DESCONECTOU);
}

}  // namespace
