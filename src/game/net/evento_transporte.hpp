#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "game/net/peer_transporte.hpp"

namespace net {

// One thing that happened on the wire since the last poll.
struct EventoTransporte {
    enum class Tipo { CONECTOU, DESCONECTOU, DADOS };
    Tipo tipo = Tipo::DADOS;
    std::shared_ptr<PeerTransporte> peer;
    int canal = 0;               // DADOS only
    std::vector<uint8_t> dados;  // DADOS only; for WebSocket without the channel byte
    int64_t motivo = 0;          // DESCONECTOU only: ENet's value or the close code
};

}  // namespace net
