#pragma once

#include <cstdint>
#include <string>

#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_tree.hpp"
#include "engine/scene/task.hpp"
#include "game/net/servico_espelho.hpp"
#include "ui/resultado_req.hpp"

namespace ui {

// What the HUD, the chat and the in-match windows ask of the global connection
// service, which is made above them (autoload) and found by its name.
class ServicoRede {
  public:
    static constexpr const char* NOME = "Net";
    // `estado_conexao` with no connection and no attempt under way.
    static constexpr int DESCONECTADO = 0;

    virtual ~ServicoRede() = default;

    // A request to the game server; ends with the server's answer or a local
    // failure ("offline", "timeout", "desconectado", "kick").
    virtual engine::Task<ResultadoReq> req(std::string op, engine::Dictionary args = {}) = 0;
    // Sends a chat line on a channel ("global", "grupo", ...).
    virtual void chat(const std::string& canal, const std::string& texto) = 0;

    // Tells the server the map of a zone transit is ready (or that it could
    // not be, `falhou`), retrying by itself; the answer's "dados" may hold "pid".
    virtual engine::Task<ResultadoReq> zona_pronto(bool falhou = false) = 0;

    virtual bool conectado() const = 0;
    // DESCONECTADO, or a state of a connection or reconnection under way.
    virtual int estado_conexao() const = 0;
    // The local player's entity id in the room (0 before the welcome).
    virtual int64_t meu_pid() const = 0;
    virtual int ping() const = 0;
    // How long a command waits on the way to the server (ms).
    virtual int64_t atraso_cmd() const = 0;
    // The latest social state ("amigos", "grupo", "convites", ...) the server sent.
    virtual const engine::Dictionary& estado_social() const = 0;
    // A warning about the room's map ("" when the local map matches).
    virtual const std::string& aviso_mapa() const = 0;
    // The chat history kept across screens (nil until a screen stores one).
    virtual engine::Variant& historico_chat() = 0;
    // Base zone id -> floors the player saw in it, kept for the whole run.
    virtual engine::Dictionary& andares() = 0;
    // The face a simulation mirror listens through (it also parks mirrors).
    virtual std::shared_ptr<net::ServicoEspelho> servico_espelho() = 0;

    // A new social state.
    virtual engine::Signal<const engine::Dictionary&>& sinal_social() = 0;
    // A received chat line: channel, sender name, sender id, text.
    virtual engine::Signal<const std::string&, const std::string&, int64_t, const std::string&>&
    sinal_chat() = 0;

    // The service of the tree `quem` is in; null outside a tree or without one.
    static ServicoRede* de(const engine::Node& quem) {
        if (!quem.tree() || !quem.tree()->root()) return nullptr;
        return dynamic_cast<ServicoRede*>(quem.tree()->root()->find_child(NOME));
    }
};

}  // namespace ui
