/*
 * Plays a scripted game server on top of the base server by reading the log of control messages
 * that the base fills. Each poll lets the base receive first, then handles the new log entries,
 * sends the answers that are due, counts down pending closes and flushes the transport. A request
 * gets its answer from the operation's table entry if there is one, else from the game rules once
 * `jogar` has run, else from a default. Handlers queue answers instead of sending them, so delays
 * and holding need nothing but repeated polls. One transit number, shared by all clients, decides
 * whether a "zona.pronto" is current.
 */
#include "devserver/servidor_jogo_completo.hpp"

#include <algorithm>

#include "engine/core/clock.hpp"
#include "game/net/codec.hpp"
#include "game/net/protocolo.hpp"
#include "game/world/conta.hpp"

namespace devserver {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using net::Codec;
using net::Protocolo;

ServidorJogoCompleto::ServidorJogoCompleto(ServidorJogoTeste::Opcoes opcoes)
    : base_(std::move(opcoes)) {}

void ServidorJogoCompleto::poll() {
    // Set before the base polls, or the base could answer a HELLO that arrives in this same poll.
    // Repeating it each time lets `welcome` be assigned after start.
    if (welcome) base_.opcoes().handshake = ServidorJogoTeste::Handshake::SILENCIO;
    base_.poll();
    const auto& log = base_.controles();
    // The index outlives the call, so each entry is handled once; this relies on the log keeping
    // its old entries in place.
    for (; lidos_ < log.size(); ++lidos_) {
        const auto& c = log[lidos_];
        if (c.op == Protocolo::REQ) ao_req(c);
        if (c.op == Protocolo::HELLO && welcome) ao_hello(c);
        if (c.op == Protocolo::CHAT && jogo_) jogo_->ao_chat(c.peer, c.payload);
    }
    // Read after the requests are handled, so an answer without delay goes out in the same poll.
    // One that is not due yet is stepped over and does not hold back those behind it.
    uint64_t agora = engine::Clock::ticks_msec();
    for (auto it = respostas_.begin(); it != respostas_.end();) {
        if (it->devido_ms <= agora) {
            responder(it->peer, it->resp, it->canal);
            it = respostas_.erase(it);
        } else {
            ++it;
        }
    }
    for (auto it = fechamentos_.begin(); it != fechamentos_.end();) {
        // A kick stores 20, so the connection is dropped on the 20th pass here. The client may
        // have left by itself before that, hence the check.
        if (--it->polls <= 0) {
            if (it->peer->conectado()) base_.derrubar(it->peer);
            it = fechamentos_.erase(it);
        } else {
            ++it;
        }
    }
    base_.transporte().descarregar();
}

// Later calls return the same rules with their accounts intact. The rules keep a reference to
// `base_` and a callback holding `this`, so this object must not move afterwards.
RegrasJogo& ServidorJogoCompleto::jogar() {
    if (!jogo_) {
        jogo_ = std::make_unique<RegrasJogo>(
            base_,
            [this](const net::Peer& p, const std::string& m) { kick(p, FormaKick::DICT, m); });
    }
    return *jogo_;
}

void ServidorJogoCompleto::ao_hello(const ServidorJogoTeste::Controle& c) {
    // The number is used up even when the WELCOME refuses the client. A payload without "ok"
    // counts as accepted.
    int64_t pid = proximo_pid_++;
    Dictionary w = welcome(c.payload.as_dict(), pid);
    if (w.get("ok").as_bool(true)) {
        manuais_.push_back(c.peer);
        pids_[c.peer] = pid;
    }
    // A WELCOME that carries a transit makes it the current one.
    if (w.get("transito").is_dict()) epoca_ = w.get("transito").as_dict().get_int("epoca", epoca_);
    enviar(c.peer, Protocolo::WELCOME, w);
}

void ServidorJogoCompleto::ao_req(const ServidorJogoTeste::Controle& c) {
    Dictionary d = c.payload.as_dict();
    Requisicao r{c.peer, d.get_int("rid", -1), d.get_string("op"), d.get_dict("args"),
                 engine::Clock::ticks_msec()};
    // Recorded before any decision, so requests that get no answer still show up in `requisicoes`.
    reqs_.push_back(r);
    Regra regra;
    auto com_regra = regras_.find(r.op);
    if (com_regra != regras_.end()) regra = com_regra->second;
    // Counts per operation over all clients, including requests made before the rule was set. With
    // `ignorar_primeiras` = 2, requests 1 and 2 stay silent and the third is answered.
    int n = ++contagem_[r.op];
    if (regra.nunca || n <= regra.ignorar_primeiras) return;
    // A table entry wins over the game rules, even a default one. Answers from the rules skip
    // `segurar_` and go out in this poll.
    if (jogo_ && com_regra == regras_.end()) {
        RegrasJogo::Resposta j = jogo_->pedido(c.peer, r.op, r.args);
        Dictionary resp{{"rid", r.rid}, {"ok", j.ok}, {"erro", j.erro}, {"dados", j.dados}};
        respostas_.push_back({engine::Clock::ticks_msec(), c.peer, resp, 0});
        return;
    }

    int64_t pid = 0;
    if (auto* cli = base_.cliente(c.peer)) pid = cli->pid;
    // A pid given out by `ao_hello` takes precedence over the base's own.
    if (auto it = pids_.find(c.peer); it != pids_.end()) pid = it->second;
    Variant dados = regra.dados;
    bool ok = regra.ok;
    std::string erro = regra.erro;
    if (dados.is_nil()) {
        dados = Dictionary{};
        if (r.op == "sala.entrar" || r.op == "zona.pronto") dados = Dictionary{{"pid", pid}};
    }
    // Checked only when the rule neither refuses nor brings its own `dados`. The class comes
    // first, so a request wrong in both gets "classe".
    if (r.op == "arvore.salvar" && regra.dados.is_nil() && ok) {
        // Stores the tree as sent: the answer carries it back, with no gold of its own.
        const Variant& arvore = r.args.get("arvore");
        if (!world::Conta::classe_valida(r.args.get_string("cls"))) {
            ok = false;
            erro = "classe";
        } else if (!arvore.is_dict()) {
            ok = false;
            erro = "arvore";
        } else {
            dados = Dictionary{{"arvore", arvore}};
        }
    }
    // Overrides even a rule with its own `dados`. After transits 1 and 2 the current number is 2,
    // so a client still answering 1 is refused; a request without the field reads as -1.
    if (r.op == "zona.pronto" && ok && r.args.get_int("epoca", -1) != epoca_) {
        ok = false;
        erro = "epoca";
        dados = Dictionary{};
    }
    Dictionary resp{{"rid", r.rid}, {"ok", ok}, {"erro", erro}, {"dados", dados}};
    Resposta out{engine::Clock::ticks_msec() + regra.atraso_ms, c.peer, resp, regra.canal};
    if (segurar_) {
        seguradas_.push_back(std::move(out));
    } else {
        respostas_.push_back(std::move(out));
    }
}

// Sends at once, whatever delay the rule gave: held rids 1, 2, 3 leave as 3, 2, 1 when reversed.
// Turning holding off does not send them; only this call does.
void ServidorJogoCompleto::liberar_respostas(bool ordem_inversa) {
    if (ordem_inversa) std::reverse(seguradas_.begin(), seguradas_.end());
    for (auto& r : seguradas_) responder(r.peer, r.resp, r.canal);
    seguradas_.clear();
}

void ServidorJogoCompleto::responder(const net::Peer& peer, const Variant& resp, int canal) {
    enviar(peer, Protocolo::RESP, resp, canal);
}

std::vector<ServidorJogoCompleto::Requisicao> ServidorJogoCompleto::requisicoes_de(
    const std::string& op) const {
    std::vector<Requisicao> out;
    for (const auto& r : reqs_) {
        if (r.op == op) out.push_back(r);
    }
    return out;
}

// A number already in the record is taken as it is, even a lower one, and the next transit counts
// on from there.
Dictionary ServidorJogoCompleto::enviar_zona(const net::Peer& peer, Dictionary transito) {
    if (!transito.has("epoca")) transito.set("epoca", epoca_ + 1);
    epoca_ = transito.get_int("epoca");
    enviar(peer, Protocolo::ZONA, transito);
    return transito;
}

void ServidorJogoCompleto::enviar(const net::Peer& peer, int op, const Variant& payload,
                                  int canal) {
    base_.enviar_controle(peer, op, payload, canal);
}

// Hands the bytes straight to the transport, without the control message path that `enviar` takes.
void ServidorJogoCompleto::enviar_bytes(const net::Peer& peer, int canal,
                                        const std::vector<uint8_t>& bytes) {
    base_.transporte().enviar(peer, canal, bytes, true);
}

Variant ServidorJogoCompleto::lista(int op, Forma forma, const Array& itens) {
    switch (forma) {
        case Forma::NUA:
            return itens;
        case Forma::CHAVE: {
            // Operations other than LEAVE and EVENTOS_VIS fall under "regs".
            const char* chave = op == Protocolo::LEAVE         ? "ids"
                                : op == Protocolo::EVENTOS_VIS ? "eventos"
                                                               : "regs";
            return Dictionary{{chave, itens}};
        }
        case Forma::EMPACOTADA: {
            // Each item is read as an integer, so this shape suits lists of ids, not records.
            engine::PackedInt64Array p;
            for (const Variant& v : itens) p.push_back(v.as_int());
            return p;
        }
    }
    return itens;
}

void ServidorJogoCompleto::enviar_lista(const net::Peer& peer, int op, Forma forma,
                                        const Array& itens) {
    enviar(peer, op, lista(op, forma, itens));
}

void ServidorJogoCompleto::enviar_lote(const net::Peer& peer, const Array& eventos) {
    enviar_bytes(peer, Protocolo::CANAL_EVENTOS, Codec::eventos_para_bytes(eventos));
}

void ServidorJogoCompleto::kick(const net::Peer& peer, FormaKick forma, const std::string& motivo) {
    switch (forma) {
        case FormaKick::DICT:
            enviar(peer, Protocolo::KICK, Dictionary{{"motivo", motivo}});
            break;
        case FormaKick::TEXTO:
            enviar(peer, Protocolo::KICK, motivo);
            break;
        case FormaKick::VAZIO:
            enviar(peer, Protocolo::KICK, Variant());
            break;
    }
    // Closing at once could reach the client first and lose the message.
    base_.transporte().descarregar();
    fechamentos_.push_back({peer, 20});
}

// `manuais_` keeps peers that have left and gains a second entry when a client repeats its HELLO,
// so connection and duplicates are both checked here. The base's clients come first, which also
// decides what `primeiro` returns.
std::vector<net::Peer> ServidorJogoCompleto::online() const {
    std::vector<net::Peer> out = base_.online();
    for (const auto& p : manuais_) {
        if (p->conectado() && std::find(out.begin(), out.end(), p) == out.end()) out.push_back(p);
    }
    return out;
}

// Null when nobody is online.
net::Peer ServidorJogoCompleto::primeiro() const {
    auto o = online();
    return o.empty() ? nullptr : o.front();
}

// Searches the whole log, from every client and in order of arrival, regardless of how far `poll`
// has read.
std::vector<Variant> ServidorJogoCompleto::recebidos(int op) const {
    std::vector<Variant> out;
    for (const auto& c : base_.controles()) {
        if (c.op == op) out.push_back(c.payload);
    }
    return out;
}

}  // namespace devserver
