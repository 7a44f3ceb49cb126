#pragma once

#include <memory>

#include "engine/net/web_socket.hpp"
#include "game/net/peer_transporte.hpp"

namespace net {

// One accepted WebSocket client, made to answer like an ENet peer.
class PeerWs : public PeerTransporte {
  public:
    explicit PeerWs(std::unique_ptr<engine::WebSocket> socket) : socket_(std::move(socket)) {}
    bool conectado() const override {
        return socket_ && socket_->state() == engine::WebSocket::State::OPEN;
    }
    engine::WebSocket& socket() { return *socket_; }
    bool aberto() const { return aberto_; }
    void marcar_aberto() { aberto_ = true; }
    // Later, graceful or now: all three close with 1000.
    void desconectar() {
        if (socket_) socket_->close(1000);
    }

  private:
    std::unique_ptr<engine::WebSocket> socket_;
    bool aberto_ = false;
};

}  // namespace net
