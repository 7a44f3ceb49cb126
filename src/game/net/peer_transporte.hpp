#pragma once

namespace net {

// The other end of a connection: the server on the client side, one client on
// the server side. Compared by identity.
class PeerTransporte {
  public:
    virtual ~PeerTransporte() = default;
    virtual bool conectado() const = 0;
};

}  // namespace net
