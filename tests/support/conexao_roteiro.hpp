/*
 * Requests made through the object from `conexao` are queued in `pedidos`, and each caller's
 * coroutine stays suspended until the test resolves that entry's `resposta`, with `recusa` or
 * `aceito` building the answer.
 */
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "autoload/chars.hpp"
#include "autoload/resultado_req.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/later.hpp"
#include "engine/scene/task.hpp"

namespace support {

// The connection service as the account service sees it: online or not, and
// requests that wait until the test answers them.
struct ConexaoRoteiro {
    struct Pedido {
        std::string op;
        engine::Dictionary args;
        engine::Later<autoload::ResultadoReq> resposta;
    };
    bool online = true;
    std::vector<std::shared_ptr<Pedido>> pedidos;

    // Both functions hold `this`, so the script must stay in place for as long as the connection
    // is used. `online` is read at each call, so a test can change it midway.
    autoload::Chars::Conexao conexao() {
        autoload::Chars::Conexao c;
        c.online = [this] { return online; };
        c.req = [this](std::string op, engine::Dictionary args) { return pedir(this, op, args); };
        return c;
    }
    // Static, with its arguments by value, so the coroutine frame owns `op` and `args` while it
    // waits. `r` is used only before the wait begins.
    static engine::Task<autoload::ResultadoReq> pedir(ConexaoRoteiro* r, std::string op,
                                                      engine::Dictionary args) {
        auto p = std::make_shared<Pedido>();
        p->op = op;
        p->args = args;
        r->pedidos.push_back(p);
        engine::Later<autoload::ResultadoReq> resposta = p->resposta;
        co_return co_await resposta;
    }
};

inline autoload::ResultadoReq recusa(const std::string& erro) {
    return autoload::ResultadoReq{false, erro, engine::Dictionary{}};
}
inline autoload::ResultadoReq aceito(engine::Dictionary dados = {}) {
    return autoload::ResultadoReq{true, "", dados};
}

}  // namespace support
