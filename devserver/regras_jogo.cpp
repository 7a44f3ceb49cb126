/*
 * Applies the game's rules on top of the base server: sessions, moves between rooms, stage
 * progress, shops, gear, talent trees, parties, friends, trades and chat. The constructor hooks
 * the welcome, disconnect and tick callbacks, while client requests enter through pedido, which
 * picks a handler by operation name and returns a result or an error code. Accounts are kept by
 * name and outlast a connection; the live entity exists in a room, so guardar copies it to the
 * account before it leaves and preparar copies the account back on entry. A zone change has two
 * halves, transferir and zona_pronto, joined by an epoch number. Social handlers change the shared
 * lists first and then send the players concerned a complete new state.
 */
#include "devserver/regras_jogo.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/clock.hpp"
#include "game/net/protocolo.hpp"
#include "game/sim/equipment.hpp"
#include "game/sim/tree_logic.hpp"
#include "game/world/cidade.hpp"
#include "game/world/mapa_fonte.hpp"
#include "game/world/mundo.hpp"
#include "game/world/npcs.hpp"
#include "game/world/zonas.hpp"

namespace devserver {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;
using net::Protocolo;
using world::Zonas;
using Sala = ServidorJogoTeste::Sala;
using Resposta = RegrasJogo::Resposta;

namespace {

Resposta recusa(const std::string& erro) {
    return Resposta{false, erro, Dictionary{}};
}

// Both conditions count: an instance without a "fase" dictionary is handled as a shared room, with
// no goal and no private copy.
bool eh_fase(const world::ZonaDef& d) {
    return d.get_string("tipo") == "instancia" && d.get("fase").is_dict();
}

// A missing key and a value of another type both read as empty text, so handlers can treat
// malformed arguments like absent ones.
std::string texto(const Dictionary& d, const char* chave) {
    const Variant& v = d.get(chave);
    return v.is_string() ? v.as_string() : std::string();
}

}  // namespace

// The three hooks capture this, so the object must stay at its address for as long as the base
// server can call them.
RegrasJogo::RegrasJogo(ServidorJogoTeste& base,
                       std::function<void(const net::Peer&, const std::string&)> expulsar)
    : base_(base), expulsar_(std::move(expulsar)) {
    base_.ao_welcome = [this](const net::Peer& p, ServidorJogoTeste::Cliente& c, Dictionary& w) {
        ao_welcome(p, c, w);
    };
    base_.ao_desconectar = [this](const net::Peer& p, ServidorJogoTeste::Cliente& c) {
        ao_desconectar(p, c);
    };
    base_.apos_tick = [this](Sala& s, const sim::EventList& ev) { apos_tick(s, ev); };
}

// Indexing creates a default account for a name not seen before. Callers therefore get a record
// without a null check, but even a read with a new name adds an entry.
world::Conta& RegrasJogo::conta(const std::string& nome) {
    return contas_[nome];
}

// Returns a reference into the session, or to a static empty string when there is none. It is
// valid until the session is erased, so code that removes a session has to copy the name first.
const std::string& RegrasJogo::nome_de(const net::Peer& peer) const {
    static const std::string vazio;
    auto it = jogadores_.find(peer);
    return it == jogadores_.end() ? vazio : it->second.conta;
}

// A session whose connection has dropped but which is still listed is passed over, so the name
// counts as offline from that moment.
std::optional<net::Peer> RegrasJogo::peer_de(const std::string& nome) const {
    for (const auto& [peer, j] : jogadores_) {
        if (j.conta == nome && peer->conectado()) return peer;
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- sessions

void RegrasJogo::ao_welcome(const net::Peer& peer, ServidorJogoTeste::Cliente& c,
                            Dictionary& welcome) {
    // One session per account: the older one goes.
    for (auto it = jogadores_.begin(); it != jogadores_.end();) {
        if (it->first != peer && it->second.conta == c.conta) {
            // Copied because erasing the entry below destroys the key it refers to.
            net::Peer velho = it->first;
            // The place and the account are saved while the entity is still in its room. Passing
            // false keeps an empty stage open for the new session. The entry is erased before the
            // kick, so a disconnect that follows finds no session and does not take the account
            // out of its party.
            lembrar(velho);
            guardar(velho);
            sair_da_sala(velho, false);
            it = jogadores_.erase(it);
            if (expulsar_) expulsar_(velho, MOTIVO_OUTRA_SESSAO);
        } else {
            ++it;
        }
    }
    Jogador& j = jogadores_[peer];
    j = Jogador{};
    j.conta = c.conta;
    // Chat starts with a full burst, and the refill clock starts now, so time before the login
    // earns nothing.
    j.fichas_chat = Protocolo::CHAT_RAJADA;
    j.chat_ms = engine::Clock::ticks_msec();
    // Read after any older session was stored above, so the client receives that session's latest
    // progress.
    welcome.set("conta", conta(c.conta).to_dict());
    // A return note is used once: it is copied and erased before use. If it names a room that has
    // since closed, the player starts outside any room.
    if (auto r = retornos_.find(c.conta); r != retornos_.end()) {
        const Retorno ret = r->second;
        retornos_.erase(r);
        // The player is not placed yet. It gets the same pending transfer with its old epoch, so a
        // zona.pronto carrying that epoch is still accepted on the new connection.
        if (ret.em_transito) {
            j.em_transito = true;
            j.transito = ret.transito;
            j.chegada = ret.chegada;
            j.epoca = ret.epoca;
            welcome.set("transito", ret.transito);
        } else if (base_.sala(ret.sala)) {
            // Back where it was, as the same entity, so the client's mirror goes on.
            base_.entrar(peer, ret.sala, ret.pos, conta(c.conta).selected, preparar(c.conta), false,
                         ret.pid);
        }
    }
    // Its friends learn that it is online, and it learns of them (the client
    // keeps a social state that comes before the WELCOME).
    for (const auto& [outro, oj] : jogadores_) {
        if (outro == peer) continue;
        const auto& vip = conta(oj.conta).vip;
        if (std::find(vip.begin(), vip.end(), c.conta) != vip.end()) enviar_social(oj.conta);
    }
    enviar_social(c.conta);
}

// Notes where the account should come back: the pending transfer if there is one, otherwise room,
// position and entity id. It has to run before the player leaves the room, since it reads the
// entity. With neither, the old note is dropped so that it cannot lead back to a stale place.
void RegrasJogo::lembrar(const net::Peer& peer) {
    auto it = jogadores_.find(peer);
    const ServidorJogoTeste::Cliente* c = base_.cliente(peer);
    if (it == jogadores_.end() || !c) return;
    const Jogador& j = it->second;
    Retorno r;
    if (j.em_transito) {
        r.em_transito = true;
        r.transito = j.transito;
        r.chegada = j.chegada;
        r.epoca = j.epoca;
    } else if (const sim::Entity* p = base_.jogador(peer)) {
        r.sala = c->sala;
        r.pos = p->pos;
        r.pid = p->id;
    } else {
        retornos_.erase(j.conta);
        return;
    }
    retornos_[j.conta] = r;
}

// The name is captured by value, and account and party are looked up when the function runs, not
// when it is made. The entity thus gets the state of the moment it enters.
std::function<void(sim::Entity&)> RegrasJogo::preparar(const std::string& nome) {
    return [this, nome](sim::Entity& e) {
        const world::Conta& c = conta(nome);
        c.apply_to(e);
        e.nome = nome;
        e.look = c.look_of(e.type);
        const Grupo* g = grupo_de(nome);
        e.grupo = g ? g->id : 0;
    };
}

// A session already replaced by a newer login is not found here, and nothing more happens.
// Otherwise place and account are saved while the entity exists, then the session is erased before
// the party and friends are told, so that peer_de already reports the player offline in the states
// they receive.
void RegrasJogo::ao_desconectar(const net::Peer& peer, ServidorJogoTeste::Cliente&) {
    auto it = jogadores_.find(peer);
    if (it == jogadores_.end()) return;
    lembrar(peer);
    guardar(peer);
    sair_da_sala(peer, false);
    std::string nome = it->second.conta;
    jogadores_.erase(it);
    sair_do_grupo(nome);
    for (const auto& [outro, oj] : jogadores_) {
        const auto& vip = conta(oj.conta).vip;
        if (std::find(vip.begin(), vip.end(), nome) != vip.end()) enviar_social(oj.conta);
    }
}

// Copies from the entity to the account and does nothing without a session or an entity. Handlers
// can therefore call it first without checking whether the player is in a room.
void RegrasJogo::guardar(const net::Peer& peer) {
    auto it = jogadores_.find(peer);
    const sim::Entity* p = base_.jogador(peer);
    if (it != jogadores_.end() && p) conta(it->second.conta).store_from(*p);
}

// Stores the entity first; otherwise the client would get the gold and progress of the last save.
void RegrasJogo::enviar_conta(const net::Peer& peer) {
    guardar(peer);
    base_.enviar_controle(peer, Protocolo::CONTA, conta(nome_de(peer)).to_dict());
}

// ---------------------------------------------------------------- rooms

std::string RegrasJogo::sala_de(const net::Peer& peer, const std::string& zona) const {
    const world::ZonaDef d = Zonas::def(zona);
    if (d.empty()) return {};
    // For a shared zone the room id is the zone id, so players meet there. A stage "f1" entered by
    // account "ana" becomes "f1#ana", and the "#" also lets colocar find the account's stages by
    // suffix.
    std::string id = d.get_string("id");
    // A stage is played alone: a private instance per account.
    if (eh_fase(d)) return id + "#" + nome_de(peer);
    return id;
}

// Returns null for an unknown zone, an empty map or a room that could not be created.
Sala* RegrasJogo::abrir_sala(const net::Peer& peer, const std::string& zona) {
    const std::string id = sala_de(peer, zona);
    if (id.empty()) return nullptr;
    const world::ZonaDef d = Zonas::def(zona);
    Sala* s = base_.sala(id);
    // An open shared room is reused as it stands. A stage goes on to be built again even when its
    // room exists, with a new progress record.
    if (s && !eh_fase(d)) return s;
    world::SimMap mapa = Zonas::montar_mapa(zona);
    if (mapa.empty()) return nullptr;
    const std::string slug = d.get_string("mapa");
    s = base_.criar_sala(id, d.get_string("id"), mapa, slug, world::MapaFonte::hash(slug));
    if (!s) return nullptr;
    // Enemies come back, also in a stage: its goal may ask for more kills than it places.
    s->mundo->respawn_monstros = true;
    if (eh_fase(d)) {
        Fase f;
        f.def = d.get_dict("fase");
        // The stage clock counts from the room's tick at this point; progresso_fase subtracts it
        // to get the time taken.
        f.tick0 = s->mundo->tick;
        fases_[id] = f;
    }
    return s;
}

// Puts the player into the zone's room and returns the entity id, or 0 on failure. The destination
// is opened before the player leaves its room, so an unknown zone or a missing map does not throw
// it out.
int64_t RegrasJogo::colocar(const net::Peer& peer, const std::string& zona, Vector2 pos) {
    Sala* s = abrir_sala(peer, zona);
    if (!s) return 0;
    const std::string nome = nome_de(peer);
    sair_da_sala(peer);
    int64_t pid = base_.entrar(peer, s->id, pos, conta(nome).selected, preparar(nome));
    // Once the player has been placed, an older return note no longer applies.
    retornos_.erase(nome);
    // Stages of this account kept for a return that did not come.
    std::vector<std::string> velhas;
    // The ids are gathered first and erased afterwards, because erasing inside the loop would
    // invalidate its iterator. The "#" in the suffix keeps accounts apart: "f1#ana" ends with
    // "#ana", but "f1#joana" does not.
    for (const auto& [id, f] : fases_) {
        if (id != s->id && id.ends_with("#" + nome) && base_.online_na_sala(id).empty())
            velhas.push_back(id);
    }
    for (const std::string& id : velhas) {
        fases_.erase(id);
        base_.fechar_sala(id);
    }
    if (auto it = fases_.find(s->id); it != fases_.end()) {
        // The gold at entry is the baseline for the earnings shown at the end. A reconnect enters
        // through ao_welcome and not through here, so the baseline stays as it was.
        if (const sim::Entity* p = base_.jogador(peer)) it->second.ouro0 = p->gold;
        const Fase& f = it->second;
        // Sent at once so that the client knows the goal before the first kill. The goal is at
        // least 1, the same floor progresso_fase uses.
        base_.enviar_controle(
            peer, Protocolo::FASE_PROG,
            Dictionary{{"kills", f.kills},
                       {"meta", std::max<int64_t>(1, f.def.get_int("meta_kills", 1))},
                       {"chefe", f.chefe},
                       {"mortes", f.mortes}});
    }
    return pid;
}

// Does nothing for a player outside any room. With fechar_instancia a stage is closed when its
// last player leaves; without it the empty room and its progress stay for a return.
void RegrasJogo::sair_da_sala(const net::Peer& peer, bool fechar_instancia) {
    const ServidorJogoTeste::Cliente* c = base_.cliente(peer);
    if (!c || c->sala.empty()) return;
    // Copied because the id is still needed after base_.sair has taken the player out.
    const std::string sala = c->sala;
    // A trade needs both sides in the hub.
    if (troca_de(nome_de(peer))) fechar_troca(nome_de(peer));
    base_.sair(peer);
    if (fechar_instancia && fases_.count(sala) && base_.online_na_sala(sala).empty()) {
        fases_.erase(sala);
        base_.fechar_sala(sala);
    }
}

// Direct entry, with no epoch to confirm. Stages can be entered by id; other zones have to accept
// entry.
Resposta RegrasJogo::entrar_sala(const net::Peer& peer, const std::string& id) {
    const world::ZonaDef d = Zonas::def(id);
    if (d.empty() || (!eh_fase(d) && !Zonas::aceita_entrada(id))) return recusa("sala");
    Jogador& j = jogadores_[peer];
    // Cancels a pending transfer, so a late zona.pronto is refused and cannot pull the player out
    // of the room chosen here.
    j.em_transito = false;
    j.transito = {};
    guardar(peer);
    // A stage starts at its map's start, a zone at its arrival point.
    Vector2 pos = eh_fase(d) ? Vector2(-1.0f, -1.0f) : Zonas::chegada(id, "inicio");
    int64_t pid = colocar(peer, id, pos);
    if (pid <= 0) return recusa("sala");
    return Resposta{true, "", Dictionary{{"pid", pid}}};
}

// First half of a zone change: stores the entity, takes it out of the room and tells the client
// which zone to prepare. Until zona_pronto is accepted the player has no entity, so requests that
// need one are refused.
Dictionary RegrasJogo::transferir(const net::Peer& peer, const std::string& zona, Vector2 chegada,
                                  const std::string& motivo) {
    Jogador& j = jogadores_[peer];
    // Has to come before sair_da_sala, as the entity is gone afterwards.
    guardar(peer);
    sair_da_sala(peer);
    const world::ZonaDef d = Zonas::def(zona);
    const std::string id = d.get_string("id");
    const std::string slug = d.get_string("mapa");
    // The city is recognised by its id before the other tests, then stages; other zones report the
    // type from their definition.
    std::string tipo = id == SALA_CIDADE ? "cidade" : eh_fase(d) ? "fase" : d.get_string("tipo");
    // Epochs never repeat, not even across sessions.
    j.epoca = ++epocas_;
    Dictionary t{{"epoca", j.epoca},
                 {"zona", id},
                 {"tipo", tipo},
                 {"nome", d.get_string("nome", id)},
                 {"mapa", slug},
                 {"mapa_hash", world::MapaFonte::hash(slug)},
                 {"sala_id", sala_de(peer, id)},
                 {"motivo", motivo}};
    if (Dictionary c = d.get_dict("carregando"); !c.empty()) t.set("carregando", c);
    j.em_transito = true;
    // The message is kept whole: zona_pronto reads the zone from it, and lembrar saves it so that
    // a reconnecting client can be sent it again.
    j.transito = t;
    j.chegada = chegada;
    base_.enviar_controle(peer, Protocolo::ZONA, t);
    return t;
}

// Second half of a zone change. The epoch must match the latest transfer: if transfers 4 and 5
// were sent, an answer for 4 is refused and one for 5 is accepted. Repeating 5 is refused too,
// since the transfer is no longer pending.
Resposta RegrasJogo::zona_pronto(const net::Peer& peer, const Dictionary& args) {
    Jogador& j = jogadores_[peer];
    if (!j.em_transito || args.get_int("epoca", -1) != j.epoca) return recusa("epoca");
    j.em_transito = false;
    // The client could not prepare the zone: it stays out until it enters another room.
    if (args.get("falhou").truthy()) return Resposta{};
    int64_t pid = colocar(peer, j.transito.get_string("zona"), j.chegada);
    if (pid <= 0) return recusa("sala");
    return Resposta{true, "", Dictionary{{"pid", pid}}};
}

// ---------------------------------------------------------------- exits and stages

void RegrasJogo::apos_tick(Sala& sala, const sim::EventList& eventos) {
    // Rooms without a zone have no exits, stages or party updates to handle.
    if (sala.zona.empty()) return;
    // Runs once per TICKS_SOCIAL ticks of this room. The first member found here triggers one
    // update for the whole party, hence the break; a party spread over two rooms is updated by
    // both.
    if (sala.mundo->tick % TICKS_SOCIAL == 0) {
        // Party rows follow their members' health and rooms.
        for (const Grupo& g : grupos_) {
            for (const auto& n : g.membros) {
                auto p = peer_de(n);
                const ServidorJogoTeste::Cliente* c = p ? base_.cliente(*p) : nullptr;
                if (c && c->sala == sala.id) {
                    enviar_social_grupo(g);
                    break;
                }
            }
        }
    }
    progresso_fase(sala, eventos);
    // Last: a player leaving may close the room.
    checar_saidas(sala);
}

// Sends living players who stand on a usable exit to its destination. An exit that leads nowhere
// valid or whose requirement is not met is passed over without a message.
void RegrasJogo::checar_saidas(Sala& sala) {
    const world::ZonaDef d = Zonas::def(sala.zona);
    if (d.empty()) return;
    // An inactive zone (the hub whose own gate leads to the world map) keeps
    // its portals, which its map shows; its other exits are off.
    const bool ativa = d.get_bool("ativa", true);
    for (const net::Peer& peer : base_.online_na_sala(sala.id)) {
        const sim::Entity* p = base_.jogador(peer);
        if (!p || !p->alive) continue;
        const world::SaidaRecord s = Zonas::saida_em(sala.zona, p->pos);
        if (s.empty() || (!ativa && s.get_string("modo") != "pisar")) continue;
        const std::string destino = s.get_string("destino");
        if (!Zonas::existe(destino) || !Zonas::aceita_entrada(destino)) continue;
        if (s.get("requisito").is_dict() && !requisito_ok(peer, sala, s.get_dict("requisito")))
            continue;
        const std::string modo = s.get_string("modo", "borda");
        Vector2 chegada;
        // "andar" gives the arrival as a tile of the destination map, while the other modes name
        // an arrival point and use "inicio" when none is given.
        if (modo == "andar") {
            const Array ep = s.get_array("entrada_pos");
            chegada = Zonas::chegada_em(destino, engine::Vector2i(int(ep.at_or_nil(0).as_int()),
                                                                  int(ep.at_or_nil(1).as_int())));
        } else {
            chegada = Zonas::chegada(destino, s.get_string("entrada", "inicio"));
        }
        // A negative x is taken as no arrival point, and the player stays where it is.
        if (chegada.x < 0.0f) continue;
        // This takes the player's entity out of the room, so p must not be used after it.
        transferir(peer, destino, chegada,
                   modo == "pisar"   ? "portal"
                   : modo == "andar" ? "andar"
                                     : "borda");
    }
}

// The conditions are joined by "and": the ones present must all hold, and a key that is absent
// asks for nothing.
bool RegrasJogo::requisito_ok(const net::Peer& peer, const Sala& sala, const Dictionary& r) {
    const sim::Entity* p = base_.jogador(peer);
    if (!p) return false;
    if (r.has("nivel") && p->level < r.get_int("nivel")) return false;
    if (r.get("chefe").truthy()) {
        // The zone's boss must be down.
        for (const sim::EntityPtr& e : sala.mundo->entities) {
            if (e->is_boss() && e->alive) return false;
        }
    }
    // One star is the least a completed stage gives, so this asks whether the stage was ever
    // finished.
    if (std::string f = texto(r, "fase"); !f.empty() && conta(nome_de(peer)).stars_of(f) < 1)
        return false;
    // Carried and worn items both count, and the item is not used up.
    if (std::string item = texto(r, "item"); !item.empty()) {
        bool tem = std::find(p->inventory.begin(), p->inventory.end(), item) != p->inventory.end();
        for (const auto& [slot, id] : p->equip) tem = tem || id == item;
        if (!tem) return false;
    }
    return true;
}

// Updates a stage from the deaths of one tick and tells its players. Rooms without a stage record
// are ignored, and so are completed stages, so later kills cannot pay the result twice.
void RegrasJogo::progresso_fase(Sala& sala, const sim::EventList& eventos) {
    auto it = fases_.find(sala.id);
    if (it == fases_.end() || it->second.concluida) return;
    Fase& f = it->second;
    const std::string boss = f.def.get_string("boss");
    bool mudou = false, ponto = false;
    std::vector<net::Peer> na_sala = base_.online_na_sala(sala.id);
    for (const sim::SimEvent& ev : eventos) {
        if (ev.get_string("t") != "morte") continue;
        // The order of these tests matters: a player's death counts against the stars whatever its
        // kind, and a summoned creature is dropped before the kill count, so summoning does not
        // advance the goal.
        if (ev.get("jogador").truthy()) {
            ++f.mortes;
        } else if (ev.get("invocado").truthy()) {
            continue;
        } else if (ev.get_string("kind") == "boss") {
            f.chefe = true;
            for (const net::Peer& peer : na_sala) {
                world::Conta& c = conta(nome_de(peer));
                // The call stands to the left of the "or" on purpose. With ponto first, a true
                // value from one player would short-circuit and the next player would get no
                // point.
                ponto =
                    c.grant_boss_point(c.selected, boss.empty() ? ev.get_string("tipo") : boss) ||
                    ponto;
            }
        } else if (ev.get_string("kind") == "monster") {
            ++f.kills;
        } else {
            continue;  // an ally of a player
        }
        mudou = true;
    }
    // Without a counted death nothing is sent, which keeps quiet ticks free of messages.
    if (!mudou) return;
    const int64_t meta = std::max<int64_t>(1, f.def.get_int("meta_kills", 1));
    Dictionary prog{{"kills", f.kills}, {"meta", meta}, {"chefe", f.chefe}, {"mortes", f.mortes}};
    if (ponto) prog.set("ponto_talento", true);
    // Both parts are needed when the stage names a boss: with a goal of 10, 12 kills and a living
    // boss do not finish it. Without a named boss the kills are enough.
    f.concluida = f.kills >= meta && (boss.empty() || f.chefe);
    if (f.concluida) {
        // Time is simulated ticks times the length of one, not wall time. With a par of 60 s,
        // finishing in 50 s with one death gives 1 + 0 + 1 = 2 stars.
        const double tempo = double(sala.mundo->tick - f.tick0) * Protocolo::TICK_S;
        const double par = f.def.get_float("par", 9999.0);
        // Three stars: no death within the par time; one of the two: two stars.
        const int64_t estrelas = 1 + (f.mortes == 0 ? 1 : 0) + (tempo <= par ? 1 : 0);
        const std::string id = f.def.get_string("id");
        const std::string proxima = world::Mundo::proxima(id);
        prog.set("concluida", true);
        prog.set("estrelas", estrelas);
        prog.set("tempo", tempo);
        prog.set("par", par);
        for (const net::Peer& peer : na_sala) {
            world::Conta& c = conta(nome_de(peer));
            const sim::Entity* p = base_.jogador(peer);
            Dictionary meu = prog;
            // The gain is measured from the gold at entry and does not go below zero, even if the
            // player holds less than it came with.
            meu.set("ouro", p ? std::max<int64_t>(0, p->gold - f.ouro0) : 0);
            meu.set("melhorou", c.register_result(id, estrelas, tempo));
            // Asked after register_result, so the result just stored counts towards the unlock.
            // After the last stage there is no next one and the answer is false.
            meu.set("proxima_liberada", !proxima.empty() && c.fase_unlocked(proxima));
            base_.enviar_controle(peer, Protocolo::FASE_PROG, meu);
            // Follows the result because stars and unlocks live in the account; it also stores the
            // entity's gold.
            enviar_conta(peer);
        }
        return;
    }
    for (const net::Peer& peer : na_sala) {
        base_.enviar_controle(peer, Protocolo::FASE_PROG, prog);
        // The account is sent when a boss point was granted, as that is the one part of this
        // progress kept there.
        if (ponto) enviar_conta(peer);
    }
}

// ---------------------------------------------------------------- requests

Resposta RegrasJogo::pedido(const net::Peer& peer, const std::string& op, const Dictionary& args) {
    // Handlers further down index jogadores_ directly, which would create an empty session for an
    // unknown peer. This check prevents that.
    if (!jogadores_.count(peer)) return recusa("sessao");
    if (op == "sala.entrar") return entrar_sala(peer, texto(args, "sala"));
    if (op == "sala.sair") {
        guardar(peer);
        sair_da_sala(peer);
        return Resposta{};
    }
    if (op == "zona.pronto") return zona_pronto(peer, args);
    // Goes by prefix; an unknown operation under it is refused inside the handler.
    if (op.rfind("loja.", 0) == 0) return loja(peer, op, args);
    if (op == "item.equipar" || op == "item.remover") return equipamento(peer, op, args);
    if (op == "arvore.salvar") return salvar_arvore(peer, args);
    if (op.rfind("conta.", 0) == 0) return conta_pedido(peer, op, args);
    // An operation the server does not know is refused, never taken as done.
    return social_pedido(peer, op, args).value_or(recusa("op"));
}

// Works on the live entity and stores it at the end. A refusal returns before that point.
Resposta RegrasJogo::loja(const net::Peer& peer, const std::string& op, const Dictionary& args) {
    sim::Entity* p = base_.jogador(peer);
    const ServidorJogoTeste::Cliente* c = base_.cliente(peer);
    if (!p || !c) return recusa("sala");
    // The NPC must stand in the player's room.
    const Sala* s = base_.sala(c->sala);
    const std::string npc = texto(args, "npc");
    // The city keeps its NPC list in its own module, while other rooms take theirs from the zone
    // definition.
    Array npcs = s && s->zona == SALA_CIDADE ? world::Cidade::npcs()
                                             : Zonas::def(s ? s->zona : "").get_array("npcs");
    Dictionary registro;
    for (const Variant& n : npcs) {
        if (n.is_dict() && n.as_dict().get_string("id") == npc) registro = n.as_dict();
    }
    if (registro.empty()) return recusa("npc");
    // Buying needs a potion shop, but the two selling operations accept any NPC found in the room.
    const bool pocoes =
        world::Npcs::loja(registro.get_string("loja")).get_string("tipo") == "pocoes";
    Resposta r;
    if (op == "loja.comprar") {
        if (!pocoes) return recusa("npc");
        const Variant& qtd = args.get("qtd");
        // A quantity that is not an integer becomes 0 and is left to comprar_pocao to judge. A
        // non-empty text from it is the error code.
        std::string erro =
            world::Cidade::comprar_pocao(*p, texto(args, "pocao"), qtd.is_int() ? qtd.as_int() : 0);
        if (!erro.empty()) return recusa(erro);
    } else if (op == "loja.vender") {
        const Variant& idx = args.get("idx");
        // The index comes from the client and is checked against the bag as it is now, before it
        // is used.
        if (!idx.is_int() || idx.as_int() < 0 || idx.as_int() >= int64_t(p->inventory.size()))
            return recusa("item");
        world::Cidade::vender_item(*p, idx.as_int());
    } else if (op == "loja.vender_tudo") {
        world::Cidade::vender_tudo(*p);
    } else {
        return recusa("op");
    }
    guardar(peer);
    return r;
}

// Changes gear through the room's world, so the player needs an entity that is in a room and
// alive.
Resposta RegrasJogo::equipamento(const net::Peer& peer, const std::string& op,
                                 const Dictionary& args) {
    sim::Entity* p = base_.jogador(peer);
    const ServidorJogoTeste::Cliente* c = base_.cliente(peer);
    Sala* s = c ? base_.sala(c->sala) : nullptr;
    if (!p || !s) return recusa("sala");
    if (!p->alive) return recusa("morto");
    if (op == "item.equipar") {
        const std::string id = texto(args, "id");
        if (std::find(p->inventory.begin(), p->inventory.end(), id) == p->inventory.end())
            return recusa("item");
        // Asked before equipping because it names the reason, which the client can show;
        // equip_item below tells just success or failure.
        std::string erro = sim::Equipment::why_not(*p, id);
        if (!erro.empty()) return recusa(erro);
        if (!s->mundo->equip_item(*p, id, s->eventos)) return recusa("item");
    } else {
        const std::string slot = texto(args, "slot");
        // count comes first so that an unknown slot name is refused without operator[] adding it
        // to the equipment.
        if (!p->equip.count(slot) || p->equip[slot].empty()) return recusa("slot");
        // A failure after the slot test is reported as a full bag.
        if (!s->mundo->unequip_item(*p, slot, s->eventos)) return recusa("cheia");
    }
    guardar(peer);
    return Resposta{};
}

// Replaces the whole tree of one class. The checks all come before the first write of tree or
// gold, so a refused tree leaves both as they were.
Resposta RegrasJogo::salvar_arvore(const net::Peer& peer, const Dictionary& args) {
    const std::string cls = texto(args, "cls");
    if (!world::Conta::classe_valida(cls)) return recusa("classe");
    if (!args.get("arvore").is_dict()) return recusa("arvore");
    // Level and gold are read from the account below, so the live values have to be stored there
    // first.
    guardar(peer);
    world::Conta& c = conta(nome_de(peer));
    const world::ArvoreRecord antiga = c.tree_of(cls);
    world::ArvoreRecord nova = args.get_dict("arvore");
    // Extra points are the server's to give.
    nova.set("pontos_extra", antiga.get_int("pontos_extra"));
    const auto nos = sim::TreeLogic::ids_of(nova.get("nos"));
    for (const std::string& id : nos) {
        // A node with no neighbours that is not the class's start is treated as unknown.
        if (id != sim::TreeLogic::start_of(cls) && sim::TreeLogic::neighbors(id).empty())
            return recusa("no");
    }
    const world::ClasseRecord info = c.info(cls);
    const int64_t nivel = info.get_int("level", 1);
    // A negative result means the tree costs more than the level and the extra points allow. The
    // extra points come from the old tree, not from the request.
    if (sim::TreeLogic::points_free(nivel, antiga.get_int("pontos_extra"), nos, cls) < 0)
        return recusa("pontos");
    // Compares the nodes reachable with the distinct nodes asked for. For a, b and a loose c that
    // is 2 against 3, so it is refused; the set keeps a repeated id from being counted twice.
    if (sim::TreeLogic::reachable(nos, cls).size() <
        std::set<std::string>(nos.begin(), nos.end()).size())
        return recusa("conexao");
    const int64_t custo = sim::TreeLogic::respec_cost(antiga, nova, nivel);
    int64_t gold = info.get_int("gold");
    if (gold < custo) return recusa("ouro");
    gold -= custo;
    world::ClasseRecord r = c.data.get_dict(cls);
    r.set("gold", gold);
    c.data.set(cls, r);
    c.set_tree(cls, nova);
    // When this class is being played, the entity must get the new gold as well. Otherwise the
    // next guardar would write the old amount back and undo the charge.
    if (sim::Entity* p = base_.jogador(peer); p && p->type == cls) {
        p->gold = gold;
        c.apply_tree(*p);
    }
    return Resposta{true, "", Dictionary{{"gold", gold}, {"arvore", nova}}};
}

// Changes account settings; apart from choosing a class, these work whether or not the player is
// in a room.
Resposta RegrasJogo::conta_pedido(const net::Peer& peer, const std::string& op,
                                  const Dictionary& args) {
    world::Conta& c = conta(nome_de(peer));
    if (op == "conta.selecionar") {
        const ServidorJogoTeste::Cliente* cli = base_.cliente(peer);
        // Class changes are allowed in the city or outside any room, so a class cannot be swapped
        // in the middle of a stage.
        if (cli && !cli->sala.empty() && cli->sala != SALA_CIDADE) return recusa("so_na_cidade");
        // Stores the current class's progress before the selection moves to another one.
        guardar(peer);
        if (!c.select(texto(args, "cls"))) return recusa("classe");
    } else if (op == "conta.visual") {
        const std::string cls = texto(args, "cls");
        if (!world::Conta::classe_valida(cls)) return recusa("classe");
        if (!args.get("look").is_dict()) return recusa("look");
        c.set_look(cls, args.get_dict("look"));
    } else if (op == "conta.avatar") {
        const Variant& i = args.get("i");
        // AVATAR_MAX itself is a valid choice.
        if (!i.is_int() || i.as_int() < 0 || i.as_int() > world::Conta::AVATAR_MAX)
            return recusa("avatar");
        c.set_avatar(i.as_int());
    } else if (op == "conta.flag") {
        const std::string nome = texto(args, "nome");
        if (nome.empty()) return recusa("flag");
        c.set_flag(nome, args.get("v").truthy());
    } else {
        return recusa("op");
    }
    return Resposta{};
}

// ---------------------------------------------------------------- social

RegrasJogo::Grupo* RegrasJogo::grupo_de(const std::string& nome) {
    // The pointer returned leads into the vector and is good until a party is added or removed.
    for (Grupo& g : grupos_) {
        if (std::find(g.membros.begin(), g.membros.end(), nome) != g.membros.end()) return &g;
    }
    return nullptr;
}

// An equal invitation from the same sender is removed first, so asking twice leaves one entry in
// the list.
void RegrasJogo::convidar(const std::string& de, const std::string& para, const std::string& tipo) {
    tirar_convite(de, para, tipo);
    convites_[para].push_back(Dictionary{{"tipo", tipo}, {"de", de}});
    enviar_social(para);
}

// Matches on type and sender together and keeps the rest in order. The result tells whether the
// invitation existed, which the accepting handlers use as proof that the player was really asked.
bool RegrasJogo::tirar_convite(const std::string& de, const std::string& para,
                               const std::string& tipo) {
    Array& lista = convites_[para];
    Array resto;
    bool achou = false;
    for (const Variant& v : lista) {
        const Dictionary c = v.as_dict();
        if (c.get_string("tipo") == tipo && c.get_string("de") == de) {
            achou = true;
        } else {
            resto.push_back(v);
        }
    }
    lista = resto;
    return achou;
}

// With two members, ana and bia, ana leaving makes bia leader, but one member is no party, so it
// is dissolved. Both entities then get party 0 and both players a state without a party.
void RegrasJogo::sair_do_grupo(const std::string& nome) {
    Grupo* g = grupo_de(nome);
    if (!g) return;
    std::erase(g->membros, nome);
    // Members are kept in order of joining, so leadership passes to the one who has been there
    // longest.
    if (g->lider == nome && !g->membros.empty()) g->lider = g->membros.front();
    // Copied because g may be erased just below, and the remaining members still have to be told.
    Grupo resto = *g;
    if (g->membros.size() < 2) {
        grupos_.erase(grupos_.begin() + (g - grupos_.data()));
    }
    marcar_grupo(nome);
    enviar_social(nome);
    for (const std::string& m : resto.membros) {
        marcar_grupo(m);
        enviar_social(m);
    }
}

// Copies the party id onto the live entity. A player without one is skipped here and gets the id
// from preparar on its next entry.
void RegrasJogo::marcar_grupo(const std::string& nome) {
    auto p = peer_de(nome);
    sim::Entity* e = p ? base_.jogador(*p) : nullptr;
    if (!e) return;
    const Grupo* g = grupo_de(nome);
    e->grupo = g ? g->id : 0;
}

// Builds the complete social state, not a change, so each message can replace what the client had.
Dictionary RegrasJogo::estado_social(const std::string& nome) {
    Dictionary e{{"convites", convites_[nome]}};
    if (const Grupo* g = grupo_de(nome)) {
        Array membros;
        for (const std::string& m : g->membros) {
            // These values stand for a member who is offline or between rooms; they are
            // overwritten when a live entity is found.
            Dictionary r{{"pid", 0},  {"nome", m},     {"nivel", 1},
                         {"hp", 0.0}, {"hp_max", 1.0}, {"avatar", conta(m).avatar},
                         {"sala", ""}};
            if (auto p = peer_de(m)) {
                const ServidorJogoTeste::Cliente* c = base_.cliente(*p);
                if (const sim::Entity* ent = base_.jogador(*p); ent && c) {
                    r.set("pid", ent->id);
                    r.set("nivel", ent->level);
                    r.set("hp", ent->hp);
                    r.set("hp_max", ent->hp_max);
                    r.set("sala", c->sala);
                }
            }
            membros.push_back(r);
        }
        e.set("grupo", Dictionary{{"lider", g->lider}, {"bonus", 20}, {"membros", membros}});
    } else {
        e.set("grupo", Dictionary{});
    }
    Array vip;
    for (const std::string& v : conta(nome).vip) {
        vip.push_back(Dictionary{{"nome", v}, {"online", peer_de(v).has_value()}});
    }
    e.set("vip", vip);
    int lado = 0;
    Dictionary troca;
    if (const Troca* t = troca_de(nome, &lado)) {
        // Turns the offered bag positions into item ids using the bag as it is now. A position
        // past its end is left out, and without an entity the list is empty.
        auto oferta = [&](int i) {
            Array ids;
            const sim::Entity* p = nullptr;
            if (auto q = peer_de(t->lados[size_t(i)])) p = base_.jogador(*q);
            for (int64_t idx : t->itens[size_t(i)]) {
                if (p && idx < int64_t(p->inventory.size()))
                    ids.push_back(p->inventory[size_t(idx)]);
            }
            return Dictionary{{"gold", t->ouro[size_t(i)]}, {"itens", ids}};
        };
        // Told from this player's side. With sides {ana, bia}, bia has lado 1, so "com" is side 0,
        // ana, and "meus" comes from side 1.
        troca = Dictionary{{"com", t->lados[size_t(1 - lado)]},
                           {"meus", oferta(lado)},
                           {"dele", oferta(1 - lado)},
                           {"travou_meu", t->travou[size_t(lado)]},
                           {"travou_dele", t->travou[size_t(1 - lado)]}};
    }
    e.set("trade", troca);
    return e;
}

// A player who is offline is skipped, so callers can notify names without checking them.
void RegrasJogo::enviar_social(const std::string& nome) {
    if (auto p = peer_de(nome)) base_.enviar_controle(*p, Protocolo::SOCIAL, estado_social(nome));
}

void RegrasJogo::enviar_social_grupo(const Grupo& g) {
    for (const std::string& m : g.membros) enviar_social(m);
}

// Returns nullopt for an operation it does not know, which pedido turns into a refusal.
std::optional<Resposta> RegrasJogo::social_pedido(const net::Peer& peer, const std::string& op,
                                                  const Dictionary& args) {
    const std::string eu = nome_de(peer);
    // The other player's name is under "de" when answering an invitation and under "nome" in the
    // remaining requests.
    const std::string nome = texto(
        args, op.find(".aceitar") != std::string::npos || op.find(".recusar") != std::string::npos
                  ? "de"
                  : "nome");
    if (op == "grupo.convidar") {
        if (nome == eu) return recusa("voce_mesmo");
        if (!peer_de(nome)) return recusa("offline");
        Grupo* meu = grupo_de(eu);
        Grupo* dele = grupo_de(nome);
        // Tested before the next line, which would otherwise report a member of one's own party as
        // being in some party.
        if (meu && meu == dele) return recusa("ja_no_grupo");
        if (dele) return recusa("alvo_em_grupo");
        if (meu && meu->lider != eu) return recusa("so_o_lider");
        if (meu && meu->membros.size() >= GRUPO_MAX) return recusa("grupo_cheio");
        convidar(eu, nome, "grupo");
        return Resposta{};
    }
    if (op == "grupo.aceitar" || op == "grupo.recusar") {
        // The invitation is used up before the checks that follow, so an acceptance refused by
        // them needs a new invitation.
        if (!tirar_convite(nome, eu, "grupo")) return recusa("sem_convite");
        enviar_social(eu);
        if (op == "grupo.recusar") return Resposta{};
        if (grupo_de(eu)) return recusa("ja_em_grupo");
        if (!peer_de(nome)) return recusa("offline");
        Grupo* g = grupo_de(nome);
        // The party is created on the first acceptance, with the inviter as leader, so an
        // unanswered invitation leaves no party of one behind.
        if (!g) {
            grupos_.push_back(Grupo{++grupos_criados_, nome, {nome}});
            // Taken again from the vector, as push_back may have moved its elements.
            g = &grupos_.back();
        }
        // Checked again because others may have joined since the invitation was sent.
        if (g->membros.size() >= GRUPO_MAX) return recusa("grupo_cheio");
        g->membros.push_back(eu);
        // The inviter is marked too, since the party may have just been created.
        for (const std::string& m : g->membros) marcar_grupo(m);
        enviar_social_grupo(*g);
        return Resposta{};
    }
    if (op == "grupo.sair") {
        if (!grupo_de(eu)) return recusa("sem_grupo");
        sair_do_grupo(eu);
        return Resposta{};
    }
    if (op == "grupo.expulsar") {
        Grupo* g = grupo_de(eu);
        if (!g) return recusa("sem_grupo");
        if (g->lider != eu) return recusa("so_o_lider");
        if (nome == eu) return recusa("voce_mesmo");
        // Comparing pointers covers both cases: a player in no party and one in another party.
        if (grupo_de(nome) != g) return recusa("nao_esta");
        sair_do_grupo(nome);
        return Resposta{};
    }
    if (op.rfind("trade.", 0) == 0) return troca_pedido(eu, op, args);
    std::vector<std::string>& vip = conta(eu).vip;
    if (op == "vip.adicionar") {
        if (nome == eu) return recusa("voce_mesmo");
        if (std::find(vip.begin(), vip.end(), nome) != vip.end()) return recusa("ja_vip");
        if (!peer_de(nome)) return recusa("offline");
        // The list is one-sided: the friend is added at once, and its answer decides just whether
        // this player goes into the friend's own list.
        vip.push_back(nome);
        // The friend is asked whether to add this player back.
        convidar(eu, nome, "vip");
        enviar_social(eu);
        return Resposta{};
    }
    if (op == "vip.aceitar" || op == "vip.recusar") {
        if (!tirar_convite(nome, eu, "vip")) return recusa("sem_convite");
        if (op == "vip.aceitar" && std::find(vip.begin(), vip.end(), nome) == vip.end())
            vip.push_back(nome);
        enviar_social(eu);
        return Resposta{};
    }
    if (op == "vip.remover") {
        if (std::find(vip.begin(), vip.end(), nome) == vip.end()) return recusa("nao_esta");
        std::erase(vip, nome);
        enviar_social(eu);
        return Resposta{};
    }
    return std::nullopt;
}

// ---------------------------------------------------------------- trades

RegrasJogo::Troca* RegrasJogo::troca_de(const std::string& nome, int* lado) {
    // lado is written when a trade is found and keeps its value otherwise. One match is enough,
    // because a trade is not opened for a player who already has one.
    for (Troca& t : trocas_) {
        for (int i = 0; i < 2; ++i) {
            if (t.lados[size_t(i)] != nome) continue;
            if (lado) *lado = i;
            return &t;
        }
    }
    return nullptr;
}

// The names are copied before the erase, which invalidates t. The states are sent after it, so
// both sides see the trade gone.
void RegrasJogo::fechar_troca(const std::string& nome) {
    Troca* t = troca_de(nome);
    if (!t) return;
    const std::array<std::string, 2> lados = t->lados;
    trocas_.erase(trocas_.begin() + (t - trocas_.data()));
    for (const std::string& l : lados) enviar_social(l);
}

// Gives the first reason against a trade, or empty text when both are online, in the city and
// alive. It runs for the invitation and again for the acceptance, since either player may have
// moved or died in between.
std::string RegrasJogo::pode_trocar(const std::string& a, const std::string& b) {
    if (a == b) return "voce_mesmo";
    auto pa = peer_de(a), pb = peer_de(b);
    if (!pa || !pb) return "offline";
    for (const net::Peer& p : {*pa, *pb}) {
        const ServidorJogoTeste::Cliente* c = base_.cliente(p);
        if (!c || c->sala != SALA_CIDADE) return "so_na_cidade";
        const sim::Entity* e = base_.jogador(p);
        if (!e || !e->alive) return "morto";
    }
    return {};
}

std::optional<Resposta> RegrasJogo::troca_pedido(const std::string& eu, const std::string& op,
                                                 const Dictionary& args) {
    if (op == "trade.convidar") {
        const std::string nome = texto(args, "nome");
        if (std::string e = pode_trocar(eu, nome); !e.empty()) return recusa(e);
        if (troca_de(eu) || troca_de(nome)) return recusa("em_troca");
        convidar(eu, nome, "trade");
        return Resposta{};
    }
    if (op == "trade.aceitar" || op == "trade.recusar") {
        const std::string de = texto(args, "de");
        if (!tirar_convite(de, eu, "trade")) return recusa("sem_convite");
        enviar_social(eu);
        if (op == "trade.recusar") return Resposta{};
        if (std::string e = pode_trocar(de, eu); !e.empty()) return recusa(e);
        if (troca_de(eu) || troca_de(de)) return recusa("em_troca");
        Troca t;
        // The inviter is side 0 and the one who accepted is side 1; gold, items and locks use the
        // same index.
        t.lados = {de, eu};
        trocas_.push_back(t);
        enviar_social(de);
        enviar_social(eu);
        return Resposta{};
    }
    // The operations from here on need an open trade, and lado tells which half belongs to the
    // sender.
    int lado = 0;
    Troca* t = troca_de(eu, &lado);
    if (!t) return recusa("sem_troca");
    const size_t i = size_t(lado);
    if (op == "trade.cancelar") {
        fechar_troca(eu);
        return Resposta{};
    }
    if (op == "trade.oferecer") {
        auto p = peer_de(eu);
        const sim::Entity* e = p ? base_.jogador(*p) : nullptr;
        if (!e) return recusa("sem_troca");
        const Variant& ouro = args.get("gold");
        if (!ouro.is_int() || ouro.as_int() < 0 || ouro.as_int() > e->gold) return recusa("ouro");
        const Variant& itens = args.get("itens");
        if (!itens.is_array() || itens.as_array().size() > OFERTA_MAX) return recusa("itens");
        // The offer is checked in full before it is stored, so a refused one leaves the previous
        // offer standing. A position given twice is refused, as it would offer one item as two.
        std::vector<int64_t> idx;
        for (const Variant& v : itens.as_array()) {
            if (!v.is_int() || v.as_int() < 0 || v.as_int() >= int64_t(e->inventory.size()) ||
                std::find(idx.begin(), idx.end(), v.as_int()) != idx.end())
                return recusa("itens");
            idx.push_back(v.as_int());
        }
        t->ouro[i] = ouro.as_int();
        t->itens[i] = idx;
        // A changed offer must be looked at again by both.
        t->travou = {false, false};
    } else if (op == "trade.travar") {
        t->travou[i] = true;
        // The second lock carries out the swap. If that fails, both locks are opened and both
        // players are told, so they can change their offers and try again.
        if (t->travou[0] && t->travou[1]) {
            std::string erro = trocar(*t);
            if (!erro.empty()) {
                t->travou = {false, false};
                enviar_social(t->lados[0]);
                enviar_social(t->lados[1]);
                return recusa(erro);
            }
            fechar_troca(eu);
            return Resposta{};
        }
    } else {
        return std::nullopt;
    }
    enviar_social(t->lados[0]);
    enviar_social(t->lados[1]);
    return Resposta{};
}

// Works in two steps: everything that can refuse comes first, then the changes. An error therefore
// leaves both bags and both purses untouched.
std::string RegrasJogo::trocar(Troca& t) {
    std::array<net::Peer, 2> peers;
    std::array<sim::Entity*, 2> ents{};
    for (size_t i = 0; i < 2; ++i) {
        auto p = peer_de(t.lados[i]);
        if (!p) return "offline";
        peers[i] = *p;
        ents[i] = base_.jogador(*p);
        if (!ents[i]) return "so_na_cidade";
    }
    // Offers are checked again: the bags may have changed since they were made.
    std::array<std::vector<std::string>, 2> ids;
    for (size_t i = 0; i < 2; ++i) {
        if (t.ouro[i] > ents[i]->gold) return "ouro";
        for (int64_t idx : t.itens[i]) {
            if (idx >= int64_t(ents[i]->inventory.size())) return "itens";
            // The ids are collected while the positions are still valid, before anything is
            // removed.
            ids[i].push_back(ents[i]->inventory[size_t(idx)]);
        }
    }
    for (size_t i = 0; i < 2; ++i) {
        // Slots used, minus given, plus received: 18 used with 2 given and 5 received makes 21,
        // too many for a bag of 20. Items given away thus make room for those that come in.
        int64_t depois = sim::Equipment::slots_usados(*ents[i]) - int64_t(ids[i].size()) +
                         int64_t(ids[1 - i].size());
        if (depois > sim::Equipment::bag_capacity(*ents[i])) return "mochila_cheia";
    }
    for (size_t i = 0; i < 2; ++i) {
        std::vector<int64_t> idx = t.itens[i];
        // Removed from the highest position down, so the ones still to go do not shift. With 1 and
        // 3, erasing 1 first would move the item at 3 to 2.
        std::sort(idx.rbegin(), idx.rend());
        for (int64_t k : idx) ents[i]->inventory.erase(ents[i]->inventory.begin() + k);
        ents[i]->gold -= t.ouro[i];
    }
    for (size_t i = 0; i < 2; ++i) {
        for (const std::string& id : ids[1 - i]) ents[i]->inventory.push_back(id);
        ents[i]->gold += t.ouro[1 - i];
        // Stored right after the swap, so neither account is left with its old items and gold.
        guardar(peers[i]);
    }
    return {};
}

// ---------------------------------------------------------------- chat

void RegrasJogo::ao_chat(const net::Peer& peer, const Variant& payload) {
    auto it = jogadores_.find(peer);
    if (it == jogadores_.end() || !payload.is_dict()) return;
    Jogador& j = it->second;
    const Dictionary d = payload.as_dict();
    const std::string canal = texto(d, "canal");
    const std::string msg = texto(d, "texto");
    // A line that is empty or for another channel is dropped here, before it costs any allowance.
    if (msg.empty() || (canal != "Global" && canal != "Grupo")) return;
    // A burst of a few lines, then one line per interval.
    uint64_t agora = engine::Clock::ticks_msec();
    j.fichas_chat = std::min<double>(
        Protocolo::CHAT_RAJADA,
        j.fichas_chat + double(agora - j.chat_ms) / 1000.0 / Protocolo::CHAT_INTERVALO_S);
    // The clock moves on even when the line is then dropped; the time earned is kept as a
    // fraction. With an interval of 2 s, a wait of 3 s earns 1.5 lines, up to the burst limit.
    j.chat_ms = agora;
    if (j.fichas_chat < 1.0) return;
    j.fichas_chat -= 1.0;
    const sim::Entity* p = base_.jogador(peer);
    // The author comes from the session, not from the message, so a client cannot speak under
    // another name. The pid is 0 outside a room.
    Dictionary linha{{"canal", canal}, {"autor", j.conta}, {"pid", p ? p->id : 0}, {"texto", msg}};
    std::vector<net::Peer> para;
    if (canal == "Grupo") {
        const Grupo* g = grupo_de(j.conta);
        if (!g) return;
        // The sender is a member as well, so its own line comes back to it from the server.
        for (const std::string& m : g->membros) {
            if (auto q = peer_de(m)) para.push_back(*q);
        }
    } else {
        para = base_.online();
    }
    for (const net::Peer& q : para) base_.enviar_controle(q, Protocolo::CHAT, linha);
}

}  // namespace devserver
