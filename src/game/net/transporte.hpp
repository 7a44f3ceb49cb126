#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/net/net_error.hpp"
#include "game/net/evento_transporte.hpp"
#include "game/net/protocolo.hpp"

namespace net {

using Peer = std::shared_ptr<PeerTransporte>;

// What the connection service needs of a transport, ENet or WebSocket. A
// transport serves one connection attempt or one connection; it is not used
// again after `fechar`. Sends report errors and never fail otherwise; a lost
// connection shows up only as a DESCONECTOU event of `poll`.
class Transporte {
  public:
    virtual ~Transporte() = default;

    virtual engine::NetError conectar(const std::string& endereco, int porta,
                                      int compressao = -1) = 0;
    virtual bool ativo() const = 0;
    virtual engine::NetError enviar(const Peer& peer, int canal, const std::vector<uint8_t>& bytes,
                                    bool confiavel) = 0;
    virtual std::vector<EventoTransporte> poll() = 0;
    virtual uint32_t rtt(const Peer& peer = nullptr) const = 0;
    virtual double perda_pct(const Peer& peer = nullptr) const = 0;
    virtual void desconectar(const Peer& peer = nullptr, uint32_t codigo = 0,
                             bool agora = false) = 0;
    virtual bool conectado() const = 0;
    virtual void descarregar() = 0;
    virtual void cortar() = 0;
    virtual void fechar() = 0;

    // Payload bytes and packets of successful sends and delivered packets.
    uint64_t bytes_enviados() const { return bytes_enviados_; }
    uint64_t pacotes_enviados() const { return pacotes_enviados_; }
    uint64_t bytes_recebidos() const { return bytes_recebidos_; }
    uint64_t pacotes_recebidos() const { return pacotes_recebidos_; }
    void resetar_estatisticas() {
        bytes_enviados_ = pacotes_enviados_ = bytes_recebidos_ = pacotes_recebidos_ = 0;
    }

  protected:
    // A channel of the protocol and a packet within its size limit.
    static bool pacote_valido(int canal, size_t tamanho) {
        return canal >= 0 && canal < Protocolo::NUM_CANAIS && tamanho <= Protocolo::MAX_PACOTE;
    }
    // A WebSocket message: the channel byte followed by the packet.
    static std::vector<uint8_t> mensagem_ws(int canal, const std::vector<uint8_t>& bytes) {
        std::vector<uint8_t> msg;
        msg.reserve(bytes.size() + 1);
        msg.push_back(static_cast<uint8_t>(canal));
        msg.insert(msg.end(), bytes.begin(), bytes.end());
        return msg;
    }

    void contar_envio(size_t bytes) {
        bytes_enviados_ += bytes;
        ++pacotes_enviados_;
    }
    void contar_recebido(size_t bytes) {
        bytes_recebidos_ += bytes;
        ++pacotes_recebidos_;
    }

  private:
    uint64_t bytes_enviados_ = 0;
    uint64_t pacotes_enviados_ = 0;
    uint64_t bytes_recebidos_ = 0;
    uint64_t pacotes_recebidos_ = 0;
};

}  // namespace net
