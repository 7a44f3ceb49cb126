#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "devserver/regras_jogo.hpp"
#include "devserver/servidor_jogo_teste.hpp"
#include "engine/core/variant.hpp"

namespace devserver {

// The test game server with what the connection service needs beyond the
// handshake and commands: requests answered from a table per operation (with
// delays, silence, holding and reverse order), zone transits, WELCOME
// variants, every server message in each of its payload shapes, and KICK.
// Wraps ServidorJogoTeste and reads its log of received control messages.
// With `jogar` the rules of the game (RegrasJogo) answer every operation that
// has no rule of its own (refusing those they do not know) and relay the chat.
class ServidorJogoCompleto {
  public:
    // How the server answers one operation. Missing: ok with empty `dados`
    // ("sala.entrar" and "zona.pronto" give {pid}; "arvore.salvar" gives back
    // {arvore} as sent, refusing an unknown class or a tree that is no record).
    struct Regra {
        bool ok = true;
        std::string erro;
        engine::Variant dados;      // nil: the operation's default
        uint64_t atraso_ms = 0;     // on the test's clock
        int ignorar_primeiras = 0;  // the first n requests get no answer
        bool nunca = false;         // no answer at all
        int canal = 0;
    };
    struct Requisicao {
        net::Peer peer;
        int64_t rid = 0;
        std::string op;
        engine::Dictionary args;
        uint64_t ms = 0;
    };
    // Shapes of a list payload: bare, under its key ({regs}, {ids},
    // {eventos}), or a packed integer array (LEAVE).
    enum class Forma { NUA, CHAVE, EMPACOTADA };
    enum class FormaKick { DICT, TEXTO, VAZIO };

    explicit ServidorJogoCompleto(ServidorJogoTeste::Opcoes opcoes = {});

    bool iniciar() { return base_.iniciar(); }
    void parar() { base_.parar(); }
    int porta() const { return base_.porta(); }
    ServidorJogoTeste& base() { return base_; }
    // Plays by the rules of the game from now on; players enter rooms by
    // request (set `salas` in the options).
    RegrasJogo& jogar();
    RegrasJogo* regras_jogo() { return jogo_.get(); }

    // Serves the wire, then requests, due answers and pending closes.
    void poll();

    // Answers every HELLO itself with this WELCOME (base handshake silent).
    // The returned payload is sent as is; `pid` is the one given out.
    std::function<engine::Dictionary(const engine::Dictionary& hello, int64_t pid)> welcome;

    void regra(const std::string& op, Regra r) { regras_[op] = std::move(r); }
    // While held, answers wait for `liberar_respostas`.
    void segurar_respostas(bool segurar) { segurar_ = segurar; }
    void liberar_respostas(bool ordem_inversa);
    void responder(const net::Peer& peer, const engine::Variant& resp, int canal = 0);
    const std::vector<Requisicao>& requisicoes() const { return reqs_; }
    std::vector<Requisicao> requisicoes_de(const std::string& op) const;

    // ZONA with the next `epoca` unless the record has one; returns what was sent.
    engine::Dictionary enviar_zona(const net::Peer& peer, engine::Dictionary transito);
    int64_t epoca() const { return epoca_; }

    void enviar(const net::Peer& peer, int op, const engine::Variant& payload, int canal = 0);
    void enviar_bytes(const net::Peer& peer, int canal, const std::vector<uint8_t>& bytes);
    static engine::Variant lista(int op, Forma forma, const engine::Array& itens);
    void enviar_lista(const net::Peer& peer, int op, Forma forma, const engine::Array& itens);
    // A visual-event batch on channel 4 (compressed when that pays).
    void enviar_lote(const net::Peer& peer, const engine::Array& eventos);
    // KICK in one of its shapes, then the connection is closed a few polls later.
    void kick(const net::Peer& peer, FormaKick forma, const std::string& motivo = {});

    // Clients online, with the base's handshake or with `welcome`.
    std::vector<net::Peer> online() const;
    net::Peer primeiro() const;
    std::vector<engine::Variant> recebidos(int op) const;

  private:
    struct Resposta {
        uint64_t devido_ms = 0;
        net::Peer peer;
        engine::Variant resp;
        int canal = 0;
    };
    struct Fechamento {
        net::Peer peer;
        int polls = 0;
    };
    void ao_req(const ServidorJogoTeste::Controle& c);
    void ao_hello(const ServidorJogoTeste::Controle& c);

    ServidorJogoTeste base_;
    size_t lidos_ = 0;
    std::map<std::string, Regra> regras_;
    std::map<std::string, int> contagem_;
    std::vector<Requisicao> reqs_;
    std::vector<Resposta> respostas_;
    std::vector<Resposta> seguradas_;
    bool segurar_ = false;
    std::vector<Fechamento> fechamentos_;
    std::vector<net::Peer> manuais_;
    std::map<net::Peer, int64_t> pids_;
    int64_t proximo_pid_ = 100;
    int64_t epoca_ = 0;
    std::unique_ptr<RegrasJogo> jogo_;
};

}  // namespace devserver
