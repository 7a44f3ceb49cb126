/*
 * Offers signals that a test emits by hand and records the commands sent back, numbering them in
 * the order they are accepted.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "game/net/snapshot.hpp"
#include "game/sim/cmd.hpp"

namespace support {

// The members of the connection service that the mirror's face reads.
struct NetFalso : engine::Trackable {
    engine::Signal<const net::Snapshot&> snapshot;
    engine::Signal<const engine::Array&> entrou;
    engine::Signal<const engine::Array&> saiu;
    engine::Signal<const engine::Array&> slow;
    engine::Signal<const engine::Dictionary&> priv;
    engine::Signal<const engine::Dictionary&> evento;
    engine::Signal<const engine::Array&> eventos_visuais;
    engine::Signal<const engine::Dictionary&> sala;
    bool online = true;
    bool pausar_cmds = false;
    std::shared_ptr<engine::Trackable> espelho_pendente;
    std::vector<sim::Cmd> enviados;

    // The caller's seq is overwritten in the copy. A command dropped while offline or paused
    // returns before the counter moves, so the numbers in enviados run 1, 2, 3 without gaps.
    void enviar_cmd(const sim::Cmd& c) {
        if (!online || pausar_cmds) return;
        sim::Cmd n = c;
        n.seq = ++seq_;
        enviados.push_back(n);
    }
    int64_t _seq() const { return seq_; }

  private:
    int64_t seq_ = 0;
};

}  // namespace support
