#pragma once

#include <netinet/in.h>

#include <cstdint>
#include <functional>
#include <vector>

namespace support {

// A UDP relay on loopback between one client and a server port: what the
// client sends to `porta()` goes on to the server, and the server's answers
// come back to the client. Each datagram passes through the hook of its
// direction, which may change its bytes or empty it to drop it. Polled in the
// test's own loop, no thread.
class ReleUdp {
  public:
    using Alterar = std::function<void(std::vector<uint8_t>& datagrama)>;

    ReleUdp() = default;
    ~ReleUdp();
    ReleUdp(const ReleUdp&) = delete;
    ReleUdp& operator=(const ReleUdp&) = delete;

    // Listens on 127.0.0.1 (any free port) for a server on 127.0.0.1:porta_servidor.
    bool iniciar(int porta_servidor);
    int porta() const { return porta_; }
    // Forwards everything waiting, both ways.
    void poll();

    Alterar ao_cliente;   // server to client
    Alterar ao_servidor;  // client to server
    uint64_t ao_cliente_total = 0;

  private:
    int fd_cliente_ = -1;   // where the client sends
    int fd_servidor_ = -1;  // talks to the server
    int porta_ = 0;
    sockaddr_in servidor_{};
    sockaddr_in cliente_{};
    bool conhece_cliente_ = false;
};

// The unreliable send commands of an ENet datagram, as offsets of their
// sequence numbers in it, for a garbling hook that aims at them.
struct ComandoNaoConfiavel {
    int canal = 0;
    size_t pos_sequencia = 0;
};
std::vector<ComandoNaoConfiavel> comandos_nao_confiaveis(const std::vector<uint8_t>& datagrama);

}  // namespace support
