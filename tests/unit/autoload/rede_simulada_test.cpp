/*
 * Tests the simulated bad network, which holds incoming events and outgoing sends and hands them
 * back once their time has come. Times are passed in as plain milliseconds, so no test waits, and
 * the random generator is seeded where loss or jitter is in play. The last test covers how Net
 * builds its WebSocket address.
 */
#include "autoload/rede_simulada.hpp"

#include <gtest/gtest.h>

#include "autoload/net.hpp"
#include "engine/core/random.hpp"
#include "game/net/protocolo.hpp"

using autoload::RedeSimulada;
using net::EventoTransporte;
using net::Protocolo;

namespace {

// The mark is the whole payload, so a test can tell which event came out and in what order.
EventoTransporte dados(int canal, uint8_t marca) {
    EventoTransporte e;
    e.tipo = EventoTransporte::Tipo::DADOS;
    e.canal = canal;
    e.dados = {marca};
    return e;
}

TEST(RedeSimulada, ArgumentosUltimoVenceEReleaseIgnora) {
    RedeSimulada r;
    r.ler_argumentos({"--lag=10", "--perda=2.5", "--lag=80", "--jitter=abc", "--outro=1"});
    EXPECT_EQ(r.lag_ms(), 80);
    // A value that is not a number leaves the jitter at 0.
    EXPECT_EQ(r.jitter_ms(), 0);
    EXPECT_EQ(r.perda_pct(), 2.5);
    EXPECT_TRUE(r.ativa());
    RedeSimulada parada;
    parada.ler_argumentos({"--lag=0"});
    EXPECT_FALSE(parada.ativa());
}

TEST(RedeSimulada, SoOQueNaoEConfiavelSePerde) {
    engine::Random::seed(7);
    RedeSimulada r;
    r.configurar(0, 0, 100);
    for (int canal = 0; canal < Protocolo::NUM_CANAIS; ++canal)
        r.segurar_evento(dados(canal, 1), 0);
    EventoTransporte caiu;
    caiu.tipo = EventoTransporte::Tipo::DESCONECTOU;
    r.segurar_evento(caiu, 0);
    auto saiu = r.eventos_devidos(0);
    std::vector<int> canais;
    for (const auto& e : saiu)
        canais.push_back(e.tipo == EventoTransporte::Tipo::DADOS ? e.canal : -1);
    // At 100% loss just the data on channel 1 is dropped. The other channels and the disconnect,
    // shown here as -1, must get through.
    EXPECT_EQ(canais, (std::vector<int>{0, 2, 3, -1}));

    r.segurar_envio({Protocolo::CANAL_CMD, {1}, false}, 0);
    r.segurar_envio({Protocolo::CANAL_CONTROLE, {2}, true}, 0);
    auto envios = r.envios_devidos(0);
    ASSERT_EQ(envios.size(), 1u);
    EXPECT_TRUE(envios[0].confiavel);
}

TEST(RedeSimulada, JitterNaoReordenaOConfiavel) {
    engine::Random::seed(11);
    RedeSimulada r;
    r.configurar(50, 200, 0);
    for (uint8_t i = 0; i < 50; ++i) {
        r.segurar_evento(dados(i % 2 ? Protocolo::CANAL_CONTROLE : Protocolo::CANAL_CARGA, i), i);
        r.segurar_envio({Protocolo::CANAL_CONTROLE, {i}, true}, i);
    }
    // The first item was held at 0 with a lag of 50, so at 49 nothing is due yet.
    EXPECT_TRUE(r.eventos_devidos(49).empty());  // the lag holds everything
    std::vector<uint8_t> ordem, ordem_envios;
    // The last item is held at 49 and waits at most 50 + 200 ms, so by 299 all are due and 400
    // leaves room.
    for (uint64_t t = 0; t <= 400; t += 16) {
        for (const auto& e : r.eventos_devidos(t)) ordem.push_back(e.dados[0]);
        for (const auto& e : r.envios_devidos(t)) ordem_envios.push_back(e.bytes[0]);
    }
    ASSERT_EQ(ordem.size(), 50u);
    ASSERT_EQ(ordem_envios.size(), 50u);
    for (uint8_t i = 0; i < 50; ++i) {
        EXPECT_EQ(ordem[i], i);
        EXPECT_EQ(ordem_envios[i], i);
    }
}

TEST(RedeSimulada, LimparDescartaTudo) {
    RedeSimulada r;
    r.configurar(100, 0, 0);
    r.segurar_evento(dados(0, 1), 0);
    r.segurar_envio({0, {1}, true}, 0);
    EXPECT_EQ(r.retidos(), 2u);
    r.limpar();
    EXPECT_EQ(r.retidos(), 0u);
    // Asked well past the 100 ms lag, so an event left behind would show.
    EXPECT_TRUE(r.eventos_devidos(1000).empty());
}

TEST(NetUrlWs, OficialOuLocal) {
    EXPECT_EQ(autoload::Net::url_ws(true, "https://jogo.example/api", "10.0.0.1", 7777),
              "wss://jogo.example/ws");
    // The local address uses the port after the given one, 7777 to 7778; the official one keeps
    // the host and swaps the path for /ws.
    EXPECT_EQ(autoload::Net::url_ws(false, "https://jogo.example/api", "10.0.0.1", 7777),
              "ws://10.0.0.1:7778");
}

}  // namespace
