/*
 * Stands in for the connection service with plain fields that a test sets and reads. A screen's
 * call to req() leaves a Pedido in the list and waits on it; the test then calls aceitar() or
 * recusar(), which both go through responder() to fill the oldest open one. The waiting coroutine
 * sees the flag when a frame next resumes it.
 */
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/scene/node.hpp"
#include "engine/scene/wait.hpp"
#include "game/net/servico_espelho_de.hpp"
#include "support/net_falso.hpp"
#include "ui/servico_rede.hpp"

namespace support {

// The connection service for screens under test: it records requests and chat
// lines, and each request waits until the test answers it (frame by frame, as
// the real service does). "zona.pronto" is recorded and answered as a request
// with the argument "falhou". Mirrors listen to `espelho`.
class RedeFalsa : public engine::Node, public ui::ServicoRede {
  public:
    // Shared by the list and the waiting coroutine, so it stays valid for both when the vector
    // grows.
    struct Pedido {
        std::string op;
        engine::Dictionary args;
        bool respondido = false;
        ui::ResultadoReq resposta;
    };

    RedeFalsa() { set_name(NOME); }

    // Both parameters are taken by value because the coroutine outlives the call and must not
    // refer to the caller's temporaries.
    engine::Task<ui::ResultadoReq> req(std::string op, engine::Dictionary args = {}) override {
        auto p = std::make_shared<Pedido>();
        p->op = std::move(op);
        p->args = std::move(args);
        pedidos.push_back(p);
        // Checked once, after the request is recorded: one made offline still shows in pedidos,
        // and one already waiting keeps waiting if online turns false later.
        if (!online) co_return falha("offline");
        while (!p->respondido) co_await engine::next_frame();
        co_return p->resposta;
    }
    engine::Task<ui::ResultadoReq> zona_pronto(bool falhou = false) override {
        return req("zona.pronto", engine::Dictionary{{"falhou", falhou}});
    }
    void chat(const std::string& canal, const std::string& texto) override {
        enviados_chat.emplace_back(canal, texto);
    }

    // Answers the oldest unanswered request (false when none waits).
    bool responder(ui::ResultadoReq r) {
        // Entries are never removed, so list order is age order. With two requests waiting, the
        // first call answers the earlier one, the second the later one, and a third returns false.
        for (auto& p : pedidos) {
            if (p->respondido) continue;
            // The answer is stored before the flag that lets the coroutine return it.
            p->resposta = std::move(r);
            p->respondido = true;
            return true;
        }
        return false;
    }
    bool aceitar(engine::Variant dados = engine::Dictionary{}) {
        return responder({true, "", std::move(dados)});
    }
    bool recusar(const std::string& erro) { return responder(falha(erro)); }
    int esperando() const {
        int n = 0;
        for (const auto& p : pedidos) n += p->respondido ? 0 : 1;
        return n;
    }

    // The oldest unanswered request's operation ("" when none waits).
    std::string op_esperando() const {
        for (const auto& p : pedidos)
            if (!p->respondido) return p->op;
        return "";
    }

    bool conectado() const override { return online; }
    int estado_conexao() const override { return estado; }
    int64_t atraso_cmd() const override { return atraso_ms; }
    engine::Dictionary& andares() override { return andares_vistos; }
    std::shared_ptr<net::ServicoEspelho> servico_espelho() override {
        return net::servico_de(espelho);
    }
    int64_t meu_pid() const override { return pid; }
    int ping() const override { return ping_ms; }
    const engine::Dictionary& estado_social() const override { return social_estado; }
    const std::string& aviso_mapa() const override { return mapa_aviso; }
    // Handed out by reference, so what a screen writes here can be read by the test in
    // chat_historico.
    engine::Variant& historico_chat() override { return chat_historico; }
    engine::Signal<const engine::Dictionary&>& sinal_social() override { return social; }
    engine::Signal<const std::string&, const std::string&, int64_t, const std::string&>&
    sinal_chat() override {
        return chat_recebido;
    }

    // Separate from espelho.online: this one governs requests, the other whether NetFalso accepts
    // commands.
    bool online = true;
    int estado = 3;
    int64_t pid = 1;
    int64_t atraso_ms = 0;
    engine::Dictionary andares_vistos;
    NetFalso espelho;
    int ping_ms = 40;
    engine::Dictionary social_estado;
    std::string mapa_aviso;
    engine::Variant chat_historico;
    std::vector<std::shared_ptr<Pedido>> pedidos;
    std::vector<std::pair<std::string, std::string>> enviados_chat;
    engine::Signal<const engine::Dictionary&> social;
    engine::Signal<const std::string&, const std::string&, int64_t, const std::string&>
        chat_recebido;

  private:
    // Sets the error text alone; the other fields keep their defaults.
    static ui::ResultadoReq falha(const std::string& erro) {
        ui::ResultadoReq r;
        r.erro = erro;
        return r;
    }
};

}  // namespace support
