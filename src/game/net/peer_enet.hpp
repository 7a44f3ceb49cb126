#pragma once

#include "engine/net/enet_host.hpp"
#include "game/net/peer_transporte.hpp"

namespace net {

// An ENet peer; it stays a valid object after its connection ends, and then
// reads as disconnected.
class PeerEnet : public PeerTransporte {
  public:
    explicit PeerEnet(engine::EnetPeer handle) : handle_(handle) {}
    bool conectado() const override {
        return handle_ != nullptr && engine::EnetHost::is_connected(handle_);
    }
    engine::EnetPeer handle() const { return handle_; }
    void esquecer() { handle_ = nullptr; }

  private:
    engine::EnetPeer handle_;
};

}  // namespace net
