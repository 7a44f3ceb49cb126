/*
 * Runs a game server inside the caller's own loop: `poll` turns transport events into client
 * records, HELLO answers and queued commands, and `enviar_snapshots` spends those queues by
 * stepping the rooms and sending out the results. A client record names its room by id and its
 * player by entity id, and both are looked up again at each use, so a closed room or a removed
 * player reads as null. `vistos` ties the two halves together: code that announces a player
 * arriving or leaving also updates it, or the next tick would announce the same change again.
 * `iniciar` has to succeed before `poll`, because a HELLO without the `salas` option adds a player
 * through `mundo_`, which points into the first room.
 */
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
    // The first room is built once. A second call, after a failed listen or after `parar`, keeps
    // the existing world and only opens the ports again.
    if (!mundo_) {
        engine::GameData& g = engine::GameData::instance();
        if (g.root().empty()) g.find_root(std::filesystem::current_path() / "x");
        Sala* s = criar_sala(SALA_INICIAL, "", opcoes_.mapa_mundo, opcoes_.mapa, opcoes_.mapa_hash);
        if (!s) return false;
        mundo_ = s->mundo.get();
    }
    if (transporte_.ouvir(opcoes_.porta, 32, "127.0.0.1") != engine::NetError::OK) return false;
    int porta_ws = opcoes_.porta == 0 ? 0 : opcoes_.porta + 1;
    if (opcoes_.websocket && transporte_.ouvir_ws(porta_ws) != engine::NetError::OK) {
        // ENet is already listening here, so it is closed again: a false return leaves no
        // half-open server.
        transporte_.fechar();
        return false;
    }
    return true;
}

ServidorJogoTeste::Sala* ServidorJogoTeste::criar_sala(const std::string& id,
                                                       const std::string& zona,
                                                       const engine::Dictionary& mapa,
                                                       const std::string& slug,
                                                       const std::string& mapa_hash) {
    // Made on the synthetic map first, so the ids of what the real map
    // places come from this room's own range.
    auto criado = sim::WorldSim::create(1);
    // Returning before `fechar_sala` means a failed build leaves the old room of that id, and its
    // players, untouched.
    if (!criado.ok) return nullptr;
    // Ranges come round again after a few thousand rooms: ids stay within
    // the 32 bits of the wire.
    criado.world->next_id_ = (salas_criadas_++ % FAIXAS_DE_ID) * ID_POR_SALA + 1;
    if (!mapa.empty()) criado.world->load_map(mapa);
    fechar_sala(id);
    Sala& s = salas_[id];
    s.id = id;
    s.zona = zona;
    s.info = engine::Dictionary{{"id", id}, {"mapa", slug}, {"mapa_hash", mapa_hash}};
    s.mundo = std::move(criado.world);
    // What the map placed counts as already told, since a client entering is sent the full entity
    // list. Otherwise the first tick would send ENTER for all of it.
    for (const sim::EntityPtr& e : s.mundo->entities) s.vistos.insert(e->id);
    return &s;
}

ServidorJogoTeste::Sala* ServidorJogoTeste::sala(const std::string& id) {
    auto it = salas_.find(id);
    return it == salas_.end() ? nullptr : &it->second;
}

void ServidorJogoTeste::fechar_sala(const std::string& id) {
    auto it = salas_.find(id);
    // The first room is never closed, because `mundo_` points at the world it owns. An unknown id
    // is ignored, which lets `criar_sala` call this for a new room.
    if (it == salas_.end() || it->second.mundo.get() == mundo_) return;
    for (auto& [peer, c] : clientes_) {
        if (c.sala == id) {
            // Clients stay connected and online, but in no room. Clearing `priv` makes the next
            // room send the private state again even when its values are the same.
            c.sala.clear();
            c.pid = 0;
            c.priv = engine::Variant();
        }
    }
    salas_.erase(it);
}

sim::WorldSim* ServidorJogoTeste::mundo_de(const Cliente& c) const {
    auto it = salas_.find(c.sala);
    return it == salas_.end() ? nullptr : it->second.mundo.get();
}

// Moves the client in a fixed order: leave the old room, join the new world, run `preparar`, then
// announce. The announcements come last so that the records sent already carry what `preparar`
// changed.
int64_t ServidorJogoTeste::entrar(const net::Peer& peer, const std::string& sala_id,
                                  engine::Vector2 pos, const std::string& cls,
                                  const std::function<void(sim::Entity&)>& preparar, bool avisar,
                                  int64_t id) {
    auto it = clientes_.find(peer);
    Sala* s = sala(sala_id);
    if (it == clientes_.end() || !s) return 0;
    Cliente& c = it->second;
    bool online = c.online;
    // This needs `c.sala` and `c.pid` still naming the old room, and it may clear `online`. The
    // flag is saved before and put back after, since changing rooms is not going offline.
    tirar_jogador(peer, c);
    c.online = online;
    c.sala = sala_id;
    sim::WorldSim& w = *s->mundo;
    const int64_t proximo = w.next_id_;
    // A requested id is given by moving the world's counter to it just for this one player. With
    // the counter at 1000050 and id 7 asked for, the player is made from 7 and the `max` below
    // puts the counter back to 1000050, so later spawns do not go back over used ids. An id
    // already taken in this world is ignored and the normal numbering applies.
    if (id > 0 && !w.get_entity(id)) w.next_id_ = id;
    sim::Entity* p = w.add_player(pos, cls);
    w.next_id_ = std::max(proximo, w.next_id_);
    if (preparar) preparar(*p);
    c.pid = p->id;
    s->vistos.insert(p->id);
    // A client that has not had its WELCOME yet is told nothing here; `enviar_welcome` sends the
    // room and the entity list itself.
    if (!c.online || !avisar) return c.pid;
    engine::Dictionary info = s->info;
    info.set("pid", c.pid);
    enviar_controle(peer, Protocolo::SALA, info);
    // The list includes the client's own player, which was added above. The others get a record of
    // the newcomer alone.
    engine::Array todos;
    for (const sim::EntityPtr& e : w.entities) todos.push_back(registro_entrada(*e));
    enviar_controle(peer, Protocolo::ENTER, todos);
    enviar_a_outros(peer, Protocolo::ENTER, engine::Array{registro_entrada(*p)});
    enviar_priv(peer, c);
    return c.pid;
}

void ServidorJogoTeste::sair(const net::Peer& peer) {
    auto it = clientes_.find(peer);
    if (it == clientes_.end()) return;
    bool online = it->second.online;
    // Removing the player may clear `online`, so it is restored: the client is still connected and
    // can enter another room later.
    tirar_jogador(peer, it->second);
    it->second.online = online;
    it->second.sala.clear();
    it->second.pid = 0;
}

void ServidorJogoTeste::parar() {
    // Players are taken out while the transport is still open and the client records still exist,
    // as the LEAVE messages need both. The rooms themselves stay.
    for (auto& [peer, c] : clientes_) tirar_jogador(peer, c);
    transporte_.fechar();
    clientes_.clear();
}

void ServidorJogoTeste::poll() {
    for (auto& ev : transporte_.poll()) {
        switch (ev.tipo) {
            case EventoTransporte::Tipo::CONECTOU:
                conexoes_ms_.push_back(engine::Clock::ticks_msec());
                // A refused connection is timed in `conexoes_ms_` but gets no client record, so
                // any data from it is dropped below.
                if (recusar_ > 0) {
                    --recusar_;
                    transporte_.desconectar(ev.peer, 0, true);
                    break;
                }
                clientes_[ev.peer] = Cliente{};
                break;
            case EventoTransporte::Tipo::DESCONECTOU:
                desconexoes_ms_.push_back(engine::Clock::ticks_msec());
                // A client dropped through `derrubar` has no record any more, so the callback and
                // the LEAVE are not repeated for it.
                if (auto it = clientes_.find(ev.peer); it != clientes_.end()) {
                    // The callback comes before the removal so that it can still read the player
                    // and its room.
                    if (ao_desconectar) ao_desconectar(ev.peer, it->second);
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
        // The countdown runs after the events, so a HELLO served in this poll is already counted
        // once: a delay of 1 answers in this same poll, 2 in the next. `ao_welcome` runs inside
        // this loop and must not erase the client it is given.
        if (c.polls_welcome > 0 && --c.polls_welcome == 0) enviar_welcome(peer, c);
    }
    transporte_.descarregar();
}

void ServidorJogoTeste::ao_controle(const net::Peer& peer, Cliente& c,
                                    const std::vector<uint8_t>& dados) {
    auto msg = Codec::ler_controle(dados);
    if (!msg.ok) return;
    // Recorded before it is acted on, so `controles_` also holds HELLOs that are refused and
    // operations that get no answer. Messages that cannot be decoded are not recorded.
    controles_.push_back({peer, msg.op, msg.payload});
    if (msg.op == Protocolo::HELLO) {
        ao_hello(peer, c, msg.payload.as_dict());
    } else if (msg.op == Protocolo::PING) {
        enviar_controle(peer, Protocolo::PONG, msg.payload);
    }
}

// Returns the text for the WELCOME's `erro`, or an empty string to accept. The first failing check
// decides the reason.
std::string ServidorJogoTeste::motivo_recusa(const engine::Dictionary& hello) {
    const engine::Variant& versao = hello.get("versao");
    if (!versao.is_int() || versao.as_int() != Protocolo::VERSAO) return "versao";
    const engine::Variant& ticket = hello.get("ticket");
    std::string t = ticket.as_string();
    if (!ticket.is_string() || t.empty()) return "ticket invalido";
    // The name must not be empty: "dev:ana" passes, while "dev:" alone is treated as an ordinary
    // ticket.
    bool dev = opcoes_.aceitar_dev && t.rfind("dev:", 0) == 0 && t.size() > 4;
    if (!dev && !opcoes_.tickets.empty() && !opcoes_.tickets.count(t)) return "ticket invalido";
    // `insert` tests and marks the ticket in one step; its `second` is false when the ticket was
    // used before.
    if (opcoes_.tickets_uso_unico && !tickets_usados_.insert(t).second) return "ticket invalido";
    if (!hello.get("vista_w").is_int() || !hello.get("vista_h").is_int()) return "vista";
    return {};
}

void ServidorJogoTeste::ao_hello(const net::Peer& peer, Cliente& c,
                                 const engine::Dictionary& hello) {
    hellos_.push_back({hello, engine::Clock::ticks_msec()});
    switch (opcoes_.handshake) {
        case Handshake::SILENCIO:
            // No answer goes out, but the HELLO is already in `hellos_`, so a test can still see
            // that it came.
            return;
        case Handshake::FECHAR_ANTES:
            transporte_.desconectar(peer, 0, true);
            tirar_jogador(peer, c);
            // `c` refers to the record erased here, so nothing may use it afterwards.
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
    std::string t = hello.get("ticket").as_string();
    // "dev:ana" gives the account "ana". Other tickets go through `dono_ticket` when it is set; an
    // empty result falls back to the whole ticket, so the account always has a name.
    c.conta = t.rfind("dev:", 0) == 0 ? t.substr(4) : dono_ticket ? dono_ticket(t) : t;
    if (c.conta.empty()) c.conta = t;
    c.sala.clear();
    c.pid = 0;
    if (!opcoes_.salas) {
        c.sala = SALA_INICIAL;
        c.pid = mundo_->add_player(opcoes_.inicio)->id;
        // The other clients learn of this player from `enviar_welcome`; marking it as seen keeps
        // the next tick from sending ENTER for it too.
        salas_[SALA_INICIAL].vistos.insert(c.pid);
    }
    if (opcoes_.atraso_welcome_polls > 0) {
        c.polls_welcome = opcoes_.atraso_welcome_polls;
    } else {
        enviar_welcome(peer, c);
    }
}

void ServidorJogoTeste::enviar_welcome(const net::Peer& peer, Cliente& c) {
    c.polls_welcome = -1;
    // Set before `ao_welcome` runs, so that an `entrar` made by the callback finds the client
    // online and keeps it so.
    c.online = true;
    engine::Dictionary w{{"ok", true}, {"conta", opcoes_.conta}};
    if (ao_welcome) ao_welcome(peer, c, w);
    // The player id and the room are read only after the callback, which may have just put the
    // player into a room. With no room, the WELCOME goes out with no `sala` entry and nothing
    // follows it.
    w.set("pid", c.pid);
    Sala* s = sala(c.sala);
    if (s) {
        engine::Dictionary info = s->info;
        info.set("pid", c.pid);
        w.set("sala", info);
    }
    enviar_controle(peer, Protocolo::WELCOME, w);
    if (!s) return;
    // The newcomer sees the whole room; the others see the newcomer.
    engine::Array todos;
    for (const sim::EntityPtr& e : s->mundo->entities) todos.push_back(registro_entrada(*e));
    enviar_controle(peer, Protocolo::ENTER, todos);
    if (const sim::Entity* p = s->mundo->get_entity(c.pid)) {
        enviar_a_outros(peer, Protocolo::ENTER, engine::Array{registro_entrada(*p)});
    }
    enviar_priv(peer, c);
}

// Does nothing when the client has no player, so it can be called in any state; in that case
// `online` also keeps its value. Callers clear or change `c.sala` only afterwards, since the room
// is found through it.
void ServidorJogoTeste::tirar_jogador(const net::Peer& peer, Cliente& c) {
    Sala* s = sala(c.sala);
    sim::Entity* p = s && c.pid > 0 ? s->mundo->get_entity(c.pid) : nullptr;
    if (!p) return;
    // The events of the removal wait in the room and go out with its next tick.
    s->mundo->remove_player(p, s->eventos);
    // LEAVE is sent right below, so the id is forgotten here and the next tick does not report it
    // again.
    s->vistos.erase(c.pid);
    if (c.online) enviar_a_outros(peer, Protocolo::LEAVE, engine::Array{c.pid});
    c.online = false;
    c.fila.clear();
    c.priv = engine::Variant();
}

void ServidorJogoTeste::enviar_priv(const net::Peer& peer, Cliente& c) {
    sim::WorldSim* w = mundo_de(c);
    const sim::Entity* p = w ? w->get_entity(c.pid) : nullptr;
    if (!p) return;
    // The bag, the equipment and the potions too: trades, sales and purchases
    // change them on the server. The class and level go under the names the
    // account reads as well as the mirror, so that the account's copy is
    // current when the next room's player is made from it.
    engine::Array bolsa;
    for (const std::string& id : p->inventory) bolsa.push_back(id);
    engine::Dictionary equip;
    for (const auto& [slot, id] : p->equip) equip.set(slot, id);
    engine::Variant priv =
        engine::Dictionary{{"classe", p->type},
                           {"nivel", p->level},
                           {"xp", p->xp},
                           {"gold", p->gold},
                           {"hp_max", p->hp_max},
                           {"mana_max", p->mana_max},
                           {"inventory", bolsa},
                           {"equip", equip},
                           {"potions", engine::Array{p->potions[0], p->potions[1], p->potions[2]}}};
    // Compared with the last state sent, so calling this every tick costs a message only when
    // something changed. `hp` and `mana` are not in it: they travel in each snapshot.
    if (priv == c.priv) return;
    c.priv = priv;
    enviar_controle(peer, Protocolo::PRIV, priv);
}

void ServidorJogoTeste::enviar_a_outros(const net::Peer& peer, int op,
                                        const engine::Variant& payload) {
    // The room is taken from the sender's own record, so this must be called while that record
    // still exists and still names the room.
    const Cliente* c = cliente(peer);
    if (!c) return;
    for (const net::Peer& p : online_na_sala(c->sala)) {
        if (p != peer) enviar_controle(p, op, payload);
    }
}

void ServidorJogoTeste::ao_comandos(const net::Peer& peer, Cliente& c,
                                    const std::vector<uint8_t>& dados) {
    if (!c.online || c.sala.empty()) return;
    // Commands already taken in (applied or waiting) are left out.
    auto lidos = Codec::bytes_para_cmds(dados, c.recebido);
    if (!lidos.ok) return;
    comandos_.push_back({peer, lidos.cmds});
    for (const sim::Cmd& cmd : lidos.cmds) {
        c.fila.push_back(cmd);
        // With 7 as the highest taken in, a packet carrying 6, 7 and 8 queues only 8 and raises
        // the mark to 8. Clients may therefore repeat commands without having them applied twice.
        if (cmd.seq > c.recebido) c.recebido = cmd.seq;
    }
}

engine::Dictionary ServidorJogoTeste::registro_entrada(const sim::Entity& e) {
    engine::Dictionary r{{"id", e.id},           {"kind", e.kind},       {"type", e.type},
                         {"x", double(e.pos.x)}, {"y", double(e.pos.y)}, {"hp_max", e.hp_max},
                         {"speed", e.speed}};
    // Name and look are sent only when set; a receiver has to treat them as optional.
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
    // Health goes out as a fraction of the maximum: 50 of 200 gives 0.25. The floor of 0.001
    // avoids dividing by zero for entities with no health.
    return engine::Dictionary{{"id", e.id},
                              {"pos", e.pos},
                              {"facing", e.facing},
                              {"flags", flags},
                              {"hp", e.hp / std::max(e.hp_max, 0.001)}};
}

void ServidorJogoTeste::enviar_snapshots() {
    // Rooms without players stand still, all but the first one where players
    // start.
    std::vector<Sala*> ativas;
    for (auto& [id, s] : salas_) {
        bool primeira = s.mundo.get() == mundo_ && !opcoes_.salas;
        if (primeira || !online_na_sala(id).empty()) ativas.push_back(&s);
    }
    for (Sala* s : ativas) passo_sala(*s);
}

void ServidorJogoTeste::passo_sala(Sala& s) {
    // A player's waiting commands make one step: the first move, the others
    // as extra moves, the newest command's number, aim and actions, and an
    // attack when any of them attacked.
    sim::CmdMap cmds;
    for (auto& [peer, c] : clientes_) {
        if (!c.online || c.sala != s.id || c.fila.empty()) continue;
        // With commands 4, 5 and 6 waiting, the step uses the move of 4, extra moves 5 and 6, and
        // everything else from 6. `ack` becomes 6, which tells the client that all three were
        // applied.
        sim::Cmd cmd = c.fila.back();
        cmd.move = c.fila.front().move;
        cmd.move_extra.clear();
        for (size_t i = 1; i < c.fila.size(); ++i) cmd.move_extra.push_back(c.fila[i].move);
        for (const sim::Cmd& f : c.fila) cmd.atk = cmd.atk || f.atk;
        cmds[c.pid] = cmd;
        c.ack = cmd.seq;
        c.fila.clear();
    }
    sim::WorldSim& w = *s.mundo;
    // Positions before the step, compared afterwards to tell which entities walked.
    std::map<int64_t, engine::Vector2> antes;
    for (const sim::EntityPtr& e : w.entities) antes[e->id] = e->pos;
    sim::EventList eventos = std::move(s.eventos);
    // A moved-from container has no guaranteed content, so it is cleared before new events gather
    // in it. Those raised between ticks stay ahead of the step's own.
    s.eventos.clear();
    for (auto& ev : w.step(cmds)) eventos.push_back(std::move(ev));
    enviar_lote_eventos(s.id, eventos);

    // What appeared in the room (spawns, summons) and what went (corpses).
    const std::vector<net::Peer> na_sala = online_na_sala(s.id);
    engine::Array novos, idos;
    std::set<int64_t> agora;
    for (const sim::EntityPtr& e : w.entities) {
        agora.insert(e->id);
        // If the room had told of 1, 2 and 3 and now holds 1, 3 and 4, ENTER carries 4 and LEAVE
        // carries 2.
        if (!s.vistos.count(e->id)) novos.push_back(registro_entrada(*e));
    }
    for (int64_t id : s.vistos) {
        if (!agora.count(id)) idos.push_back(id);
    }
    // Updated even when nobody is online in the room, because a later newcomer gets the full list
    // on entering.
    s.vistos = std::move(agora);
    for (const net::Peer& p : na_sala) {
        if (!novos.empty()) enviar_controle(p, Protocolo::ENTER, novos);
        if (!idos.empty()) enviar_controle(p, Protocolo::LEAVE, idos);
    }

    engine::Array regs;
    for (const sim::EntityPtr& e : w.entities) {
        auto it = antes.find(e->id);
        // An entity that appeared during this step has no earlier position and counts as standing
        // still.
        bool andando = it != antes.end() && it->second.distance_to(e->pos) > 0.001f;
        regs.push_back(registro_snap(*e, andando));
    }
    // The entity records are the same for the whole room; only `ack` and the private part differ
    // per client. A client whose player is gone from the world gets no snapshot.
    for (auto& [peer, c] : clientes_) {
        if (!c.online || c.sala != s.id) continue;
        const sim::Entity* p = w.get_entity(c.pid);
        if (!p) continue;
        enviar_priv(peer, c);
        engine::Array cd;
        // Skill slots count from 1, so entry 0 is left out and slot 1 is the first in the list.
        for (size_t i = 1; i <= 6; ++i) cd.push_back(p->skill_cd_tk[i]);
        int flags = 0;
        if (!p->alive) flags |= Protocolo::P_MORTO;
        if (p->shield > 0.0) flags |= Protocolo::P_ESCUDO;
        engine::Dictionary priv{
            {"hp", p->hp}, {"mana", p->mana}, {"cd", cd}, {"cargas", 0}, {"flags", flags}};
        std::vector<uint8_t> buf;
        Codec::escrever_snapshot(buf, w.tick, c.ack, priv, regs);
        transporte_.enviar(peer, Protocolo::CANAL_SNAPSHOT, buf, false);
    }
    // Called last, when this tick's messages have been handed to the transport, so what the
    // callback changes shows from the next tick on.
    if (apos_tick) apos_tick(s, eventos);
}

void ServidorJogoTeste::enviar_lote_eventos(const std::string& sala,
                                            const sim::EventList& eventos) {
    if (eventos.empty()) return;
    engine::Array lista;
    for (const sim::SimEvent& ev : eventos) lista.push_back(ev);
    // The batch is encoded once and the same bytes go to every client in the room.
    std::vector<uint8_t> lote = Codec::eventos_para_bytes(lista);
    for (const net::Peer& p : online_na_sala(sala)) {
        transporte_.enviar(p, Protocolo::CANAL_EVENTOS, lote, true);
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
    if (auto it = clientes_.find(peer); it != clientes_.end()) {
        // Same order as in `poll`: callback, player removal, erase. `peer` may be a reference to
        // the key of this very record, as in `derrubar_todos`, so it must not be used after the
        // erase.
        if (ao_desconectar) ao_desconectar(peer, it->second);
        tirar_jogador(peer, it->second);
        clientes_.erase(it);
    }
    desconexoes_ms_.push_back(engine::Clock::ticks_msec());
}

// Each round erases the first record, so the loop ends with the map empty. Taking `begin()` again
// each time avoids keeping an iterator to an erased record.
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

std::vector<net::Peer> ServidorJogoTeste::online_na_sala(const std::string& sala) const {
    std::vector<net::Peer> out;
    for (const auto& [peer, c] : clientes_) {
        // An empty name matches nobody: clients in no room do not form a room together.
        if (c.online && !sala.empty() && c.sala == sala) out.push_back(peer);
    }
    return out;
}

sim::Entity* ServidorJogoTeste::jogador(const net::Peer& peer) {
    const Cliente* c = cliente(peer);
    sim::WorldSim* w = c ? mundo_de(*c) : nullptr;
    return w && c->pid > 0 ? w->get_entity(c->pid) : nullptr;
}

const sim::Entity* ServidorJogoTeste::jogador(const net::Peer& peer) const {
    // Shares the lookup of the other overload, which changes nothing itself; the cast only gets
    // past the signature.
    return const_cast<ServidorJogoTeste*>(this)->jogador(peer);
}

const ServidorJogoTeste::Cliente* ServidorJogoTeste::cliente(const net::Peer& peer) const {
    auto it = clientes_.find(peer);
    return it == clientes_.end() ? nullptr : &it->second;
}

}  // namespace devserver
