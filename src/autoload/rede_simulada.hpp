#pragma once

#include <cstdint>
#include <deque>
#include <string>
#include <vector>

#include "game/net/evento_transporte.hpp"

namespace autoload {

// A bad network for development builds: delay, jitter and loss on both
// directions of the connection. Only unreliable traffic is ever dropped;
// reliable messages and connection events are delayed but keep their order,
// as the real transport keeps it. What is held belongs to one transport and
// is thrown away with it.
class RedeSimulada {
  public:
    struct Envio {
        int canal = 0;
        std::vector<uint8_t> bytes;
        bool confiavel = true;
    };

    // From "--lag=" (ms), "--jitter=" (ms) and "--perda=" (percent), the last
    // occurrence winning; values that do not read as numbers are ignored.
    void ler_argumentos(const std::vector<std::string>& args);
    void configurar(double lag_ms, double jitter_ms, double perda_pct);
    bool ativa() const { return lag_ms_ > 0 || jitter_ms_ > 0 || perda_pct_ > 0; }

    double lag_ms() const { return lag_ms_; }
    double jitter_ms() const { return jitter_ms_; }
    double perda_pct() const { return perda_pct_; }

    // Sending: dropped (unreliable only) or held until due.
    void segurar_envio(Envio envio, uint64_t agora_ms);
    std::vector<Envio> envios_devidos(uint64_t agora_ms);

    // Receiving: unreliable channels may be dropped; the rest is held.
    void segurar_evento(net::EventoTransporte ev, uint64_t agora_ms);
    std::vector<net::EventoTransporte> eventos_devidos(uint64_t agora_ms);

    size_t retidos() const { return envios_.size() + eventos_.size(); }
    void limpar();

    // Channels whose packets the server sends unreliably (snapshots, visual events).
    static bool canal_nao_confiavel(int canal);

  private:
    template <class T>
    struct Retido {
        uint64_t devido = 0;
        T item;
    };
    bool perder();
    uint64_t devido(uint64_t agora_ms, bool ordenado, uint64_t& ultimo);

    double lag_ms_ = 0;
    double jitter_ms_ = 0;
    double perda_pct_ = 0;
    std::deque<Retido<Envio>> envios_;
    std::deque<Retido<net::EventoTransporte>> eventos_;
    uint64_t ultimo_envio_ordenado_ = 0;
    uint64_t ultimo_evento_ordenado_ = 0;
};

}  // namespace autoload
