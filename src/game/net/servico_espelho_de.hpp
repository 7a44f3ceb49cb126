#pragma once

#include <memory>

#include "game/net/servico_espelho.hpp"

namespace net {

// The mirror's face of a connection service N (the `Net` node, or a test
// double with the same members): the signals `snapshot`, `entrou`, `saiu`,
// `slow`, `priv`, `evento`, `eventos_visuais`, `sala`; `enviar_cmd`, its
// counter `_seq()`, `online`, `pausar_cmds`; the slot `espelho_pendente`; and
// `life_token()` so that a service freed before the mirror is noticed.
template <class N>
class ServicoEspelhoDe final : public ServicoEspelho {
  public:
    explicit ServicoEspelhoDe(N& n) : n_(&n), vida_(n.life_token()) {}

    bool existe() const override { return !vida_.expired(); }

    engine::Signal<const Snapshot&>* sinal_snapshot() override { return vivo(&N::snapshot); }
    engine::Signal<const engine::Array&>* sinal_entrou() override { return vivo(&N::entrou); }
    engine::Signal<const engine::Array&>* sinal_saiu() override { return vivo(&N::saiu); }
    engine::Signal<const engine::Array&>* sinal_slow() override { return vivo(&N::slow); }
    engine::Signal<const engine::Dictionary&>* sinal_priv() override { return vivo(&N::priv); }
    engine::Signal<const engine::Dictionary&>* sinal_evento() override { return vivo(&N::evento); }
    engine::Signal<const engine::Array&>* sinal_eventos_visuais() override {
        return vivo(&N::eventos_visuais);
    }
    engine::Signal<const engine::Dictionary&>* sinal_sala() override { return vivo(&N::sala); }

    bool envia_cmds() const override { return existe() && n_->online && !n_->pausar_cmds; }

    int64_t enviar_cmd(const sim::Cmd& cmd) override {
        if (!existe()) return 0;
        // The service numbers only what it sends, so an unchanged counter
        // means the command was dropped.
        int64_t antes = n_->_seq();
        n_->enviar_cmd(cmd);
        int64_t depois = n_->_seq();
        return depois != antes ? depois : 0;
    }

    std::shared_ptr<engine::Trackable>* espelho_pendente() override {
        return existe() ? &n_->espelho_pendente : nullptr;
    }

  private:
    template <class S>
    S* vivo(S N::*membro) {
        return existe() ? &(n_->*membro) : nullptr;
    }

    N* n_;
    std::weak_ptr<void> vida_;
};

// The face of n, shared by the mirrors made for it.
template <class N>
std::shared_ptr<ServicoEspelho> servico_de(N& n) {
    return std::make_shared<ServicoEspelhoDe<N>>(n);
}

}  // namespace net
