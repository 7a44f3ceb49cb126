#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "game/net/snapshot.hpp"
#include "game/sim/cmd.hpp"

namespace net {

// What the simulation mirror needs of the connection service: its eight
// message signals, the sending of commands and the slot where a mirror is
// parked between screens. The service itself lives in a higher layer, so the
// mirror sees it only through this face (`ServicoEspelhoDe` wraps it).
class ServicoEspelho {
  public:
    virtual ~ServicoEspelho() = default;

    // False once the service object is gone; every other call then does nothing.
    virtual bool existe() const = 0;

    // The signals, or none when the service has none (or is gone).
    virtual engine::Signal<const Snapshot&>* sinal_snapshot() = 0;
    virtual engine::Signal<const engine::Array&>* sinal_entrou() = 0;
    virtual engine::Signal<const engine::Array&>* sinal_saiu() = 0;
    virtual engine::Signal<const engine::Array&>* sinal_slow() = 0;
    virtual engine::Signal<const engine::Dictionary&>* sinal_priv() = 0;
    virtual engine::Signal<const engine::Dictionary&>* sinal_evento() = 0;
    virtual engine::Signal<const engine::Array&>* sinal_eventos_visuais() = 0;
    virtual engine::Signal<const engine::Dictionary&>* sinal_sala() = 0;

    // Whether a command handed over now would be sent (online, not paused).
    virtual bool envia_cmds() const = 0;
    // Numbers and sends the command; the number it got, 0 when it was dropped.
    virtual int64_t enviar_cmd(const sim::Cmd& cmd) = 0;

    // The parking slot for a mirror; none when the service is gone.
    virtual std::shared_ptr<engine::Trackable>* espelho_pendente() = 0;
};

}  // namespace net
