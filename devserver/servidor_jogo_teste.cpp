#include "devserver/servidor_jogo_teste.hpp"

#include <algorithm>
#include <filesystem>

#include "engine/core/clock.hpp"
#include "engine/core/game_data.hpp"
#include "game/net/codec.hpp"
#include "game/net/protocolo.hpp"

namespace devserver {

using net::Codec;
using net::EventoTransporte;
using net::Protocolo;

bool ServidorJogoTeste::iniciar() {
    if (!mundo_) {
        engine::GameData& g = engine::GameData::instance();
        if (g.root().empty()) g.find_root(std::filesystem::current_path() / "x");
        auto criado = sim::WorldSim::create(1, opcoes_.mapa_mundo);
        if (!criado.ok) return false;
        mundo_ = std::move(criado.world);
    }
    if (transporte_.ouvir(opcoes_.porta, 32, "127.0.0.1") != engine::NetError::OK) return false;
    int porta_ws = opcoes_.porta == 0 ? 0 : opcoes_.porta + 1;
    if (opcoes_.websocket && transporte_.ouvir_ws(porta_ws) != engine::NetError::OK) {
        transporte_.fechar();
        return false;
    }
    return true;
}

void ServidorJogoTeste::parar() {
    for (auto& [peer, c] : clientes_) tirar_jogador(peer, c);
    transporte_.fechar();
    clientes_.clear();
}

void ServidorJogoTeste::poll() {
    for (auto& ev : transporte_.poll()) {
        switch (ev.tipo) {
            case EventoTransporte::Tipo::CONECTOU:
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
                if (auto it = clientes_.find(ev.peer); it != clientes_.end()) {
                    tirar_jogador(ev.peer, it->second);
                    clientes_.erase(it);
                }
                break;
            case EventoTransporte::Tipo::DADOS: {
                auto it = clientes_.find(ev.peer);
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
        if (c.polls_welcome > 0 && --c.polls_welcome == 0) enviar_welcome(peer, c);
    }
    transporte_.descarregar();
}

void ServidorJogoTeste::ao_controle(const net::Peer& peer, Cliente& c,
                                    const std::vector<uint8_t>& dados) {
    auto msg = Codec::ler_controle(dados);
    if (!msg.ok) return;
    controles_.push_back({peer, msg.op, msg.payload});
    if (msg.op == Protocolo::HELLO) {
        ao_hello(peer, c, msg.payload.as_dict());
    } else if (msg.op == Protocolo::PING) {
        enviar_controle(peer, Protocolo::PONG, msg.payload);
    }
}

std::string ServidorJogoTeste::motivo_recusa(const engine::Dictionary& hello) {
    const engine::Variant& versao = hello.get("versao");
    if (!versao.is_int() || versao.as_int() != Protocolo::VERSAO) return "versao";
    const engine::Variant& ticket = hello.get("ticket");
    std::string t = ticket.as_string();
    if (!ticket.is_string() || t.empty()) return "ticket invalido";
    bool dev = opcoes_.aceitar_dev && t.rfind("dev:", 0) == 0 && t.size() > 4;
    if (!dev && !opcoes_.tickets.empty() && !opcoes_.tickets.count(t)) return "ticket invalido";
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
            tirar_jogador(peer, c);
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
        return;
    }
    tirar_jogador(peer, c);  // a repeated HELLO starts over
    c.pid = mundo_->add_player(opcoes_.inicio)->id;
    if (opcoes_.atraso_welcome_polls > 0) {
        c.polls_welcome = opcoes_.atraso_welcome_polls;
    } else {
        enviar_welcome(peer, c);
    }
}

void ServidorJogoTeste::enviar_welcome(const net::Peer& peer, Cliente& c) {
    c.polls_welcome = -1;
    c.online = true;
    engine::Dictionary sala{
        {"id", "sala_1"}, {"pid", c.pid}, {"mapa", opcoes_.mapa}, {"mapa_hash", opcoes_.mapa_hash}};
    engine::Dictionary w{{"ok", true}, {"pid", c.pid}, {"sala", sala}, {"conta", opcoes_.conta}};
    enviar_controle(peer, Protocolo::WELCOME, w);
    // The newcomer sees the whole world; the others see the newcomer.
    engine::Array todos;
    for (const sim::EntityPtr& e : mundo_->entities) todos.push_back(registro_entrada(*e));
    enviar_controle(peer, Protocolo::ENTER, todos);
    if (const sim::Entity* p = mundo_->get_entity(c.pid)) {
        enviar_a_outros(peer, Protocolo::ENTER, engine::Array{registro_entrada(*p)});
    }
    enviar_priv(peer, c);
}

void ServidorJogoTeste::tirar_jogador(const net::Peer& peer, Cliente& c) {
    sim::Entity* p = c.pid > 0 ? mundo_->get_entity(c.pid) : nullptr;
    if (!p) return;
    mundo_->remove_player(p, eventos_);
    if (c.online) enviar_a_outros(peer, Protocolo::LEAVE, engine::Array{c.pid});
    c.online = false;
    c.fila.clear();
    c.priv = engine::Variant();
}

void ServidorJogoTeste::enviar_priv(const net::Peer& peer, Cliente& c) {
    const sim::Entity* p = mundo_->get_entity(c.pid);
    if (!p) return;
    engine::Variant priv =
        engine::Dictionary{{"type", p->type}, {"level", p->level},   {"xp", p->xp},
                           {"gold", p->gold}, {"hp_max", p->hp_max}, {"mana_max", p->mana_max}};
    if (priv == c.priv) return;
    c.priv = priv;
    enviar_controle(peer, Protocolo::PRIV, priv);
}

void ServidorJogoTeste::enviar_a_outros(const net::Peer& peer, int op,
                                        const engine::Variant& payload) {
    for (const net::Peer& p : online()) {
        if (p != peer) enviar_controle(p, op, payload);
    }
}

void ServidorJogoTeste::ao_comandos(const net::Peer& peer, Cliente& c,
                                    const std::vector<uint8_t>& dados) {
    if (!c.online) return;
    // Commands already taken in (applied or waiting) are left out.
    auto lidos = Codec::bytes_para_cmds(dados, c.recebido);
    if (!lidos.ok) return;
    comandos_.push_back({peer, lidos.cmds});
    for (const sim::Cmd& cmd : lidos.cmds) {
        c.fila.push_back(cmd);
        if (cmd.seq > c.recebido) c.recebido = cmd.seq;
    }
}

engine::Dictionary ServidorJogoTeste::registro_entrada(const sim::Entity& e) {
    engine::Dictionary r{{"id", e.id},           {"kind", e.kind},       {"type", e.type},
                         {"x", double(e.pos.x)}, {"y", double(e.pos.y)}, {"hp_max", e.hp_max},
                         {"speed", e.speed}};
    if (!e.nome.empty()) r.set("nome", e.nome);
    if (!e.look.empty()) r.set("look", e.look);
    return r;
}

engine::Dictionary ServidorJogoTeste::registro_snap(const sim::Entity& e, bool andando) {
    int flags = 0;
    if (e.alive) flags |= Protocolo::F_VIVO;
    if (andando) flags |= Protocolo::F_ANDANDO;
    if (e.slow_tk > 0) flags |= Protocolo::F_LENTO;
    if (e.stun_tk > 0) flags |= Protocolo::F_PRESO;
    if (e.sleep_tk > 0) flags |= Protocolo::F_DORMINDO;
    if (e.dash_tk > 0) flags |= Protocolo::F_DASH;
    return engine::Dictionary{{"id", e.id},
                              {"pos", e.pos},
                              {"facing", e.facing},
                              {"flags", flags},
                              {"hp", e.hp / std::max(e.hp_max, 0.001)}};
}

void ServidorJogoTeste::enviar_snapshots() {
    // A player's waiting commands make one step: the first move, the others
    // as extra moves, the newest command's number, aim and actions, and an
    // attack when any of them attacked.
    sim::CmdMap cmds;
    for (auto& [peer, c] : clientes_) {
        if (!c.online || c.fila.empty()) continue;
        sim::Cmd cmd = c.fila.back();
        cmd.move = c.fila.front().move;
        cmd.move_extra.clear();
        for (size_t i = 1; i < c.fila.size(); ++i) cmd.move_extra.push_back(c.fila[i].move);
        for (const sim::Cmd& f : c.fila) cmd.atk = cmd.atk || f.atk;
        cmds[c.pid] = cmd;
        c.ack = cmd.seq;
        c.fila.clear();
    }
    std::map<int64_t, engine::Vector2> antes;
    for (const sim::EntityPtr& e : mundo_->entities) antes[e->id] = e->pos;
    sim::EventList eventos = std::move(eventos_);
    eventos_.clear();
    for (auto& ev : mundo_->step(cmds)) eventos.push_back(std::move(ev));
    enviar_lote_eventos(eventos);

    engine::Array regs;
    for (const sim::EntityPtr& e : mundo_->entities) {
        auto it = antes.find(e->id);
        bool andando = it != antes.end() && it->second.distance_to(e->pos) > 0.001f;
        regs.push_back(registro_snap(*e, andando));
    }
    for (auto& [peer, c] : clientes_) {
        if (!c.online) continue;
        const sim::Entity* p = mundo_->get_entity(c.pid);
        if (!p) continue;
        enviar_priv(peer, c);
        engine::Array cd;
        for (size_t i = 1; i <= 6; ++i) cd.push_back(p->skill_cd_tk[i]);
        int flags = 0;
        if (!p->alive) flags |= Protocolo::P_MORTO;
        if (p->shield > 0.0) flags |= Protocolo::P_ESCUDO;
        engine::Dictionary priv{
            {"hp", p->hp}, {"mana", p->mana}, {"cd", cd}, {"cargas", 0}, {"flags", flags}};
        std::vector<uint8_t> buf;
        Codec::escrever_snapshot(buf, mundo_->tick, c.ack, priv, regs);
        transporte_.enviar(peer, Protocolo::CANAL_SNAPSHOT, buf, false);
    }
}

void ServidorJogoTeste::enviar_lote_eventos(const sim::EventList& eventos) {
    if (eventos.empty()) return;
    engine::Array lista;
    for (const sim::SimEvent& ev : eventos) lista.push_back(ev);
    std::vector<uint8_t> lote = Codec::eventos_para_bytes(lista);
    for (const net::Peer& p : online()) transporte_.enviar(p, Protocolo::CANAL_EVENTOS, lote, true);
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
    if (auto it = clientes_.find(peer); it != clientes_.end()) {
        tirar_jogador(peer, it->second);
        clientes_.erase(it);
    }
    desconexoes_ms_.push_back(engine::Clock::ticks_msec());
}

void ServidorJogoTeste::derrubar_todos() {
    while (!clientes_.empty()) derrubar(clientes_.begin()->first);
}

std::vector<net::Peer> ServidorJogoTeste::online() const {
    std::vector<net::Peer> out;
    for (const auto& [peer, c] : clientes_) {
        if (c.online) out.push_back(peer);
    }
    return out;
}

const sim::Entity* ServidorJogoTeste::jogador(const net::Peer& peer) const {
    const Cliente* c = cliente(peer);
    return c && mundo_ ? mundo_->get_entity(c->pid) : nullptr;
}

const ServidorJogoTeste::Cliente* ServidorJogoTeste::cliente(const net::Peer& peer) const {
    auto it = clientes_.find(peer);
    return it == clientes_.end() ? nullptr : &it->second;
}

}  // namespace devserver
