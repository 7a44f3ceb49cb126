#pragma once

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/later.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/task.hpp"
#include "ui/servico_sessao.hpp"

namespace support {

// The sign-in service as the screens see it: whether a developer is signed
// in and the player record, as the test sets them, and a sign-out that ends
// when the test sets `saida`.
class SessaoFalsa : public engine::Node, public ui::ServicoSessao {
  public:
    SessaoFalsa() : engine::Node(ui::ServicoSessao::NOME) {}
    bool dev_ativo() const override { return dev; }
    const engine::Dictionary& jogador() const override { return player; }
    engine::Signal<const engine::Dictionary&>& sinal_jogador() override { return player_changed; }
    engine::Task<void> logout() override {
        ++logouts;
        engine::Later<bool> fim = saida;
        co_await fim;
    }
    // Sets the record and tells the listeners, as a new answer of the web API does.
    void set_player(engine::Dictionary p) {
        player = std::move(p);
        player_changed.emit(player);
    }

    bool dev = false;
    engine::Dictionary player;
    engine::Signal<const engine::Dictionary&> player_changed;
    engine::Later<bool> saida;
    int logouts = 0;
};

}  // namespace support
