#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/web_socket.hpp"
#include "game/net/transporte.hpp"

namespace net {

// The web build's transport: one WebSocket to `url`, each message being the
// channel byte followed by the packet. Every message travels on the socket's
// one ordered, reliable stream.
class TransporteWs : public Transporte {
  public:
    static constexpr size_t BUFFER_ENTRADA = 1048576;
    static constexpr size_t BUFFER_SAIDA = 262144;
    static constexpr size_t MAX_FILA = 4096;
    static constexpr int MAX_MENSAGENS = 256;

    ~TransporteWs() override;

    // Set before `conectar`.
    std::string url;
    // Certificates to trust instead of the system's (a PEM file; "" = the system's).
    std::string ca_bundle;

    // The arguments are ignored: the address is `url`.
    engine::NetError conectar(const std::string& endereco = {}, int porta = 0,
                              int compressao = -1) override;
    bool ativo() const override { return socket_ != nullptr; }
    engine::NetError enviar(const Peer& peer, int canal, const std::vector<uint8_t>& bytes,
                            bool confiavel) override;
    std::vector<EventoTransporte> poll() override;
    // The time from the first control send to the first message after it.
    uint32_t rtt(const Peer& = nullptr) const override { return rtt_ms_; }
    double perda_pct(const Peer& = nullptr) const override { return 0.0; }
    void desconectar(const Peer& = nullptr, uint32_t = 0, bool = false) override;
    bool conectado() const override { return servidor_ != nullptr; }
    void descarregar() override;
    void cortar() override { fechar(); }
    void fechar() override;

  private:
    std::unique_ptr<engine::WebSocket> socket_;
    Peer servidor_;
    bool aberto_ = false;
    uint64_t envio_ms_ = 0;  // 0: no control send yet
    bool medido_ = false;
    uint32_t rtt_ms_ = 0;
};

}  // namespace net
