/*
 * Plays the game server for network tests over a real transport, driven by the test's own calls to
 * `poll`. Each event either changes the client table or goes by channel to the control or command
 * handler. A hello leads to a welcome, at once or some polls later, and only then is the client
 * online: commands move it and snapshots report it. Along the way the class records hellos,
 * control messages, commands and connection times for the test to read.
 */
#include "support/servidor_jogo_teste.hpp"

#include <cmath>

#include "engine/core/clock.hpp"
#include "game/net/codec.hpp"
#include "game/net/protocolo.hpp"

namespace support {

using net::Codec;
using net::EventoTransporte;
using net::Protocolo;

bool ServidorJogoTeste::iniciar() {
    if (transporte_.ouvir(opcoes_.porta, 32, "127.0.0.1") != engine::NetError::OK) return false;
    // Port 0 stays 0 for the WebSocket listener too; a fixed port takes the next one, so 7000
    // gives 7001.
    int porta_ws = opcoes_.porta == 0 ? 0 : opcoes_.porta + 1;
    if (opcoes_.websocket && transporte_.ouvir_ws(porta_ws) != engine::NetError::OK) {
        // Without this a failed start would leave the first listener open.
        transporte_.fechar();
        return false;
    }
    return true;
}

void ServidorJogoTeste::parar() {
    // Only the connections and the client table go; the recorded hellos, commands and times stay
    // readable after the stop.
    transporte_.fechar();
    clientes_.clear();
}

void ServidorJogoTeste::poll() {
    for (auto& ev : transporte_.poll()) {
        switch (ev.tipo) {
            case EventoTransporte::Tipo::CONECTOU:
                // Recorded before the refusal below, so refused attempts count as connections too.
                conexoes_ms_.push_back(engine::Clock::ticks_msec());
                if (recusar_ > 0) {
                    --recusar_;
                    transporte_.desconectar(ev.peer, 0, true);
                    break;
                }
                clientes_[ev.peer] = Cliente{};
                break;
            case EventoTransporte::Tipo::DESCONECTOU:
                desconexoes_ms_.push_back(engine::Clock::ticks_msec());
                clientes_.erase(ev.peer);
                break;
            case EventoTransporte::Tipo::DADOS: {
                auto it = clientes_.find(ev.peer);
                // A refused or dropped peer has no entry, so its late data is ignored.
                if (it == clientes_.end()) break;
                if (ev.canal == Protocolo::CANAL_CMD) {
                    ao_comandos(ev.peer, it->second, ev.dados);
                } else if (ev.canal == Protocolo::CANAL_CONTROLE ||
                           ev.canal == Protocolo::CANAL_CARGA) {
                    ao_controle(ev.peer, it->second, ev.dados);
                }
                break;
            }
        }
    }
    for (auto& [peer, c] : clientes_) {
        // Runs after the events, so the poll that brings the hello already counts: a delay of 3
        // goes to 2 in that poll and reaches 0 two polls later. Zero and -1 mean that no welcome
        // is waiting.
        if (c.polls_welcome > 0 && --c.polls_welcome == 0) enviar_welcome(peer, c);
    }
    transporte_.descarregar();
}

void ServidorJogoTeste::ao_controle(const net::Peer& peer, Cliente& c,
                                    const std::vector<uint8_t>& dados) {
    auto msg = Codec::ler_controle(dados);
    if (!msg.ok) return;
    // Recorded ahead of the handling, so operations that get no answer here show up as well.
    controles_.push_back({peer, msg.op, msg.payload});
    if (msg.op == Protocolo::HELLO) {
        ao_hello(peer, c, msg.payload.as_dict());
    } else if (msg.op == Protocolo::PING) {
        enviar_controle(peer, Protocolo::PONG, msg.payload);
    }
}

std::string ServidorJogoTeste::motivo_recusa(const engine::Dictionary& hello) {
    const engine::Variant& versao = hello.get("versao");
    // The version is checked before the ticket, so a hello with the wrong version does not use up
    // a single-use ticket.
    if (!versao.is_int() || versao.as_int() != Protocolo::VERSAO) return "versao";
    const engine::Variant& ticket = hello.get("ticket");
    std::string t = ticket.as_string();
    if (!ticket.is_string() || t.empty()) return "ticket invalido";
    // At least one character must follow the prefix: "dev:ana" passes, "dev:" does not. This
    // matters only when a ticket list is set, since an empty list accepts any ticket that is not
    // empty.
    bool dev = opcoes_.aceitar_dev && t.rfind("dev:", 0) == 0 && t.size() > 4;
    if (!dev && !opcoes_.tickets.empty() && !opcoes_.tickets.count(t)) return "ticket invalido";
    // `insert` both tests and marks: the second hello with the same ticket finds it there and is
    // refused.
    if (opcoes_.tickets_uso_unico && !tickets_usados_.insert(t).second) return "ticket invalido";
    if (!hello.get("vista_w").is_int() || !hello.get("vista_h").is_int()) return "vista";
    return {};
}

void ServidorJogoTeste::ao_hello(const net::Peer& peer, Cliente& c,
                                 const engine::Dictionary& hello) {
    hellos_.push_back({hello, engine::Clock::ticks_msec()});
    switch (opcoes_.handshake) {
        case Handshake::SILENCIO:
            return;
        case Handshake::FECHAR_ANTES:
            transporte_.desconectar(peer, 0, true);
            // `c` refers to the entry erased here, so neither this method nor its callers may use
            // it afterwards.
            clientes_.erase(peer);
            return;
        case Handshake::RECUSAR: {
            engine::Dictionary w{{"ok", false}};
            if (!opcoes_.erro_recusa.empty()) w.set("erro", opcoes_.erro_recusa);
            enviar_controle(peer, Protocolo::WELCOME, w);
            return;
        }
        case Handshake::ACEITAR:
            break;
    }
    std::string erro = motivo_recusa(hello);
    if (!erro.empty()) {
        enviar_controle(peer, Protocolo::WELCOME,
                        engine::Dictionary{{"ok", false}, {"erro", erro}});
        // The connection stays open and the client keeps its entry, so it may send another hello.
        // No pid has been spent.
        return;
    }
    c.pid = proximo_pid_++;
    if (opcoes_.atraso_welcome_polls > 0) {
        c.polls_welcome = opcoes_.atraso_welcome_polls;
    } else {
        enviar_welcome(peer, c);
    }
}

void ServidorJogoTeste::enviar_welcome(const net::Peer& peer, Cliente& c) {
    // Ends the countdown, so the loop in `poll` does not send a second welcome.
    c.polls_welcome = -1;
    c.online = true;
    engine::Dictionary sala{
        {"id", "sala_1"}, {"pid", c.pid}, {"mapa", opcoes_.mapa}, {"mapa_hash", opcoes_.mapa_hash}};
    engine::Dictionary w{{"ok", true}, {"pid", c.pid}, {"sala", sala}, {"conta", opcoes_.conta}};
    enviar_controle(peer, Protocolo::WELCOME, w);
}

void ServidorJogoTeste::ao_comandos(const net::Peer& peer, Cliente& c,
                                    const std::vector<uint8_t>& dados) {
    if (!c.online) return;
    auto lidos = Codec::bytes_para_cmds(dados, c.ack);
    if (!lidos.ok) return;
    comandos_.push_back({peer, lidos.cmds});
    for (const sim::Cmd& cmd : lidos.cmds) {
        double mx = cmd.move.x, my = cmd.move.y;
        double len = std::sqrt(mx * mx + my * my);
        // Longer moves are cut to length 1, so (1, 1) becomes about (0.71, 0.71) and diagonals are
        // no faster. Shorter ones keep their length, for a partly pushed stick.
        if (len > 1.0) {
            mx /= len;
            my /= len;
        }
        c.x += mx * opcoes_.velocidade * Protocolo::TICK_S;
        c.y += my * opcoes_.velocidade * Protocolo::TICK_S;
        // The acknowledged number only grows; a command with an older number leaves it alone.
        if (cmd.seq > c.ack) c.ack = cmd.seq;
    }
}

void ServidorJogoTeste::enviar_snapshots() {
    // One tick per call, even when nobody is online.
    ++tick_;
    for (auto& [peer, c] : clientes_) {
        if (!c.online) continue;
        engine::Array cd;
        for (int i = 0; i < 6; ++i) cd.push_back(0);
        engine::Dictionary priv{
            {"hp", 100.0}, {"mana", 50.0}, {"cd", cd}, {"cargas", 0}, {"flags", 0}};
        engine::Dictionary reg{
            {"id", c.pid}, {"x", c.x}, {"y", c.y}, {"facing", 0.0}, {"flags", Protocolo::F_VIVO},
            {"hp", 1.0}};
        std::vector<uint8_t> buf;
        Codec::escrever_snapshot(buf, tick_, c.ack, priv, engine::Array{reg});
        transporte_.enviar(peer, Protocolo::CANAL_SNAPSHOT, buf, false);
    }
}

void ServidorJogoTeste::enviar_ping(const engine::Variant& payload) {
    for (const net::Peer& p : online()) enviar_controle(p, Protocolo::PING, payload);
}

void ServidorJogoTeste::enviar_controle(const net::Peer& peer, int op,
                                        const engine::Variant& payload, int canal) {
    transporte_.enviar(peer, canal, Codec::controle(op, payload), true);
}

void ServidorJogoTeste::derrubar(const net::Peer& peer) {
    transporte_.desconectar(peer, 0, true);
    // `peer` may be the key inside this very entry, as `derrubar_todos` passes it, so it is not
    // read after the erase.
    clientes_.erase(peer);
    desconexoes_ms_.push_back(engine::Clock::ticks_msec());
}

void ServidorJogoTeste::derrubar_todos() {
    while (!clientes_.empty()) derrubar(clientes_.begin()->first);
}

std::vector<net::Peer> ServidorJogoTeste::online() const {
    // A list of copies, which the caller can go through while dropping clients.
    std::vector<net::Peer> out;
    for (const auto& [peer, c] : clientes_) {
        if (c.online) out.push_back(peer);
    }
    return out;
}

const ServidorJogoTeste::Cliente* ServidorJogoTeste::cliente(const net::Peer& peer) const {
    auto it = clientes_.find(peer);
    // The pointer leads into the table and is good only while the client keeps its entry; null for
    // an unknown peer.
    return it == clientes_.end() ? nullptr : &it->second;
}

}  // namespace support
