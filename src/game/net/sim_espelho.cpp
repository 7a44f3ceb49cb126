/*
 * Turns the service's messages into a world that a view can draw and that advances one tick per
 * step(). Signal handlers apply enter, slow and private records to the entities at once, while
 * snapshots wait in buf_ and removals and events wait in fila_. A step drops creatures marked dead
 * earlier, predicts and sends the local command, plays back up to two snapshots (or extrapolates),
 * and last releases the queue entries that are due, so events act on positions already advanced.
 * The measured arrival jitter sets alvo_, which steers both the buffer and the events' delay,
 * keeping the two in line. The registry's three containers share the same entity pointers and have
 * to change together, through registrar and desregistrar.
 */
#include "game/net/sim_espelho.hpp"

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/core/clock.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rounding.hpp"
#include "game/net/protocolo.hpp"
#include "game/sim/stats.hpp"

namespace net {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using engine::Vector2;
using sim::Entity;
using sim::EntityPtr;
using sim::EventList;
using sim::SimEvent;

namespace {

// Expected gap between two snapshot arrivals; jitter is measured as the departure from it.
constexpr double INTERVALO_SNAP_MS = 50.0;
// Weight of a new sample in the running mean: from a jitter of 0, a gap 30 ms off the expected one
// gives 1.8 ms.
constexpr double PESO_JITTER = 0.06;
// Cap on a single sample, so that one long stall adds at most 200 * 0.06 = 12 ms to the jitter.
constexpr double DESVIO_MAX_MS = 200.0;
// A snapshot this many ticks or more behind the last accepted one is taken as a restarted stream,
// not as a late arrival.
constexpr int64_t RECOMECO_TICKS = 200;
// Largest fall of the target delay in one step: shrinking it by a whole tick takes 200 steps,
// while growth is immediate.
constexpr double QUEDA_ALVO = 0.005;
// Ceiling for the steps still to hold or to skip, so that repeated changes of the target cannot
// pile up.
constexpr int64_t CONTAGEM_MAX = 3;

// Without a '#', find gives npos and the whole name comes back: "arena#2" and "arena" both give
// "arena".
std::string base_sala(const std::string& s) {
    return s.substr(0, s.find('#'));
}

// Fields the prediction's movement and collision work with: a server value is
// held to a range they can live with, or the sliding of one step could take
// billions of sub-steps. Values below an hp_max of 1 are raised silently: that
// is the rule for every record.
struct Faixa {
    std::string_view campo;
    double min;
    double max;
    // Whether raising a value to `min` is logged; lowering one to `max` is logged for all the
    // fields listed.
    bool avisar_abaixo;
};
constexpr Faixa FAIXAS[] = {
    {"speed", 0.0, SimEspelho::VELOCIDADE_MAX, true},
    {"radius", 0.0, SimEspelho::RAIO_MAX, true},
    {"hp_max", 1.0, SimEspelho::HP_MAX_MAX, false},
};

// The number `campo` names, brought into its range with a warning; false for
// a value that is not finite, which leaves the field as it was.
bool numero_sensato(std::string_view campo, double& x) {
    for (const Faixa& f : FAIXAS) {
        if (f.campo != campo) continue;
        if (!std::isfinite(x)) {
            engine::log_warning("SimEspelho", "{} do servidor ignorado: {}", campo, x);
            return false;
        }
        double dentro = std::clamp(x, f.min, f.max);
        // A speed of 80 becomes 50 and a speed of -2 becomes 0, both with a warning; an hp_max of
        // 0 becomes 1 without one.
        if (dentro != x && (x > f.max || f.avisar_abaixo)) {
            engine::log_warning("SimEspelho", "{} do servidor fora da faixa: {} vira {}", campo, x,
                                dentro);
        }
        x = dentro;
    }
    return true;
}

// Writes `out` only on success, so a caller's field survives a bad value. With an empty `campo` no
// range applies.
bool como_real(const Variant& v, double& out, std::string_view campo = {}) {
    if (!v.is_number()) return false;
    double x = v.as_float();
    if (!numero_sensato(campo, x)) return false;
    out = x;
    return true;
}

// The value under `chave`, else under its other name; null when neither is there.
const Variant* um_de(const Dictionary& r, const char* chave, const char* outra) {
    const Variant* v = r.find(chave);
    return v ? v : r.find(outra);
}

// Elements that are not strings are dropped rather than blanked, so the result can be shorter than
// the message's list.
std::vector<std::string> textos(const Array& a) {
    std::vector<std::string> out;
    for (const Variant& v : a) {
        if (v.is_string()) out.push_back(v.as_string());
    }
    return out;
}

// One PRIV value into the field it names, when its kind fits the field's.
// Returns whether the field changed.
bool por_campo(Entity& p, std::string_view campo, const Variant& v) {
    // Strict about the kind: a float sent for an integer field leaves it untouched, whereas `real`
    // below takes both.
    auto inteiro = [&](int64_t& f) {
        if (!v.is_int()) return false;
        bool mudou = f != v.as_int();
        f = v.as_int();
        return mudou;
    };
    auto real = [&](double& f) {
        double x;
        if (!como_real(v, x, campo)) return false;
        // Compared after clamping, so the same out-of-range value sent twice counts as no change
        // the second time.
        bool mudou = f != x;
        f = x;
        return mudou;
    };
    auto lista_textos = [&](std::vector<std::string>& f) {
        if (!v.is_array()) return false;
        auto novo = textos(v.as_array());
        // The comparison has to come before the move, which empties `novo`.
        bool mudou = f != novo;
        f = std::move(novo);
        return mudou;
    };
    // A list of fixed length: what the message lacks reads as 0.
    auto inteiros_fixos = [&](auto& f) {
        if (!v.is_array()) return false;
        Array a = v.as_array();
        auto antes = f;
        for (size_t i = 0; i < f.size(); ++i) f[i] = a.at_or_nil(i).as_int();
        return antes != f;
    };
    if (campo == "gold") return inteiro(p.gold);
    if (campo == "level") return inteiro(p.level);
    if (campo == "xp") return inteiro(p.xp);
    if (campo == "dead_tk") return inteiro(p.dead_tk);
    if (campo == "potion_cd_tk") return inteiro(p.potion_cd_tk);
    if (campo == "hp_max") return real(p.hp_max);
    if (campo == "mana_max") return real(p.mana_max);
    if (campo == "hp") return real(p.hp);
    if (campo == "mana") return real(p.mana);
    if (campo == "atk") return real(p.atk);
    if (campo == "def") return real(p.def);
    if (campo == "speed") return real(p.speed);
    if (campo == "type") {
        if (!v.is_string()) return false;
        bool mudou = p.type != v.as_string();
        p.type = v.as_string();
        return mudou;
    }
    if (campo == "items") return lista_textos(p.items);
    if (campo == "inventory") return lista_textos(p.inventory);
    if (campo == "arvore_nos") return lista_textos(p.arvore_nos);
    if (campo == "auras") return lista_textos(p.auras);
    if (campo == "potions") return inteiros_fixos(p.potions);
    if (campo == "skill_cd_tk") return inteiros_fixos(p.skill_cd_tk);
    if (campo == "pocoes_t") {
        if (!v.is_dict()) return false;
        // Built apart and then swapped in whole: a key missing from the message disappears from
        // the field. The equip and charges branches do the same.
        std::map<std::string, int64_t> novo;
        for (const auto& [k, n] : v.as_dict()) {
            if (n.is_number()) novo[k.as_string()] = n.as_int();
        }
        bool mudou = novo != p.pocoes_t;
        p.pocoes_t = std::move(novo);
        return mudou;
    }
    if (campo == "equip") {
        if (!v.is_dict()) return false;
        std::map<std::string, std::string> novo;
        for (const auto& [k, id] : v.as_dict()) {
            if (id.is_string()) novo[k.as_string()] = id.as_string();
        }
        bool mudou = novo != p.equip;
        p.equip = std::move(novo);
        return mudou;
    }
    if (campo == "loadout") {
        if (!v.is_dict()) return false;
        // Dictionaries are compared through their text form; the result decides whether the stats
        // are rebuilt.
        bool mudou = v.to_string() != Variant(p.loadout).to_string();
        p.loadout = v.as_dict();
        return mudou;
    }
    if (campo == "charges") {
        if (!v.is_dict()) return false;
        sim::ChargeMap novo;
        for (const auto& [k, c] : v.as_dict()) {
            // Slot keys may come as text or as integers: "3" and 3 name the same slot.
            int64_t slot = k.is_string() ? std::atoll(k.as_string().c_str()) : k.as_int();
            if (!Entity::valid_slot(slot) || !c.is_dict()) continue;
            Dictionary d = c.as_dict();
            novo.get_or_add(slot,
                            sim::ChargeState{d.get_int("n"), d.get_int("max"), d.get_int("tk")});
        }
        bool mudou = !(novo == p.charges);
        p.charges = std::move(novo);
        return mudou;
    }
    return false;
}

// The fields the stats are derived from; a change in one makes ingerir_priv rebuild them. Results
// such as atk or speed are absent because recalcular_local lays the server's values over the
// derived ones anyway.
bool recalcula(std::string_view campo) {
    return campo == "level" || campo == "equip" || campo == "arvore_nos" || campo == "loadout" ||
           campo == "auras" || campo == "type" || campo == "inventory";
}

}  // namespace

// ---------------------------------------------------------------- construction

SimEspelho::SimEspelho(std::shared_ptr<ServicoEspelho> servico, const Dictionary& mapa,
                       int64_t pid_, std::string sala)
    : net(std::move(servico)), sala_id(std::move(sala)), pid(pid_) {
    // The inner world answers collision, zones and paths only: no monster
    // groups and no boss.
    mapa_pred_ = mapa;
    mapa_pred_.erase("spawns");
    mapa_pred_.erase("boss");
    interna_ = std::make_unique<sim::WorldSim>(1, mapa_pred_);
    col = interna_->col;
    player_start = interna_->player_start;
    // Connected last, because the handlers use the inner world, for instance when an enter record
    // creates the local player.
    ligar();
}

SimEspelho::~SimEspelho() {
    desligar();
}

void SimEspelho::ligar() {
    if (!net || ligado_) return;
    ligado_ = true;
    // The snapshot signal stands for all of them: a service without it leaves the mirror marked as
    // connected, with no connections held.
    if (!net->sinal_snapshot()) return;
    conexoes_.push_back(
        net->sinal_snapshot()->connect(*this, [this](const Snapshot& s) { ingerir_snapshot(s); }));
    conexoes_.push_back(
        net->sinal_entrou()->connect(*this, [this](const Array& a) { ingerir_enter(a); }));
    conexoes_.push_back(
        net->sinal_saiu()->connect(*this, [this](const Array& a) { ingerir_leave(a); }));
    conexoes_.push_back(
        net->sinal_slow()->connect(*this, [this](const Array& a) { ingerir_slow(a); }));
    conexoes_.push_back(
        net->sinal_priv()->connect(*this, [this](const Dictionary& d) { ingerir_priv(d); }));
    conexoes_.push_back(
        net->sinal_evento()->connect(*this, [this](const Dictionary& d) { ingerir_evento(d); }));
    conexoes_.push_back(net->sinal_eventos_visuais()->connect(
        *this, [this](const Array& a) { ingerir_eventos_visuais(a); }));
    conexoes_.push_back(
        net->sinal_sala()->connect(*this, [this](const Dictionary& d) { _on_sala(d); }));
}

void SimEspelho::desligar() {
    // Ends the flow of messages but keeps net, the entities and the buffers, so the mirror's state
    // can still be read. A second call does nothing.
    if (!net || !ligado_) return;
    ligado_ = false;
    // A connection outlives its signal safely, so a service already gone
    // costs nothing here.
    for (auto& c : conexoes_) c.disconnect();
    conexoes_.clear();
}

// ---------------------------------------------------------------- simulation interface

Entity* SimEspelho::get_entity(int64_t id) const {
    // The pointer is borrowed from the registry, so callers should look the id up again after a
    // step instead of keeping it: a step may remove the entity.
    auto it = by_id.find(id);
    return it == by_id.end() ? nullptr : it->second.get();
}

std::vector<int64_t> SimEspelho::removidos() {
    std::vector<int64_t> out;
    // The swap empties the list, so an id is reported once per removal and the caller must act on
    // it right away.
    out.swap(removidos_);
    return out;
}

bool SimEspelho::em_pz(Vector2 pos) const {
    return interna_->em_pz(pos);
}

std::vector<Vector2> SimEspelho::astar_path(Vector2 from, Vector2 to) {
    return interna_->astar_path(from, to);
}

bool SimEspelho::equip_item(Entity& p, const std::string& id, EventList& ev) {
    // The inner world does not hold `p`, since add_player takes the player out of it; just its
    // item rules are borrowed here.
    return interna_->equip_item(p, id, ev);
}

bool SimEspelho::unequip_item(Entity& p, const std::string& slot, EventList& ev) {
    return interna_->unequip_item(p, slot, ev);
}

Entity* SimEspelho::add_player(Vector2 pos, const std::string& cls) {
    // There is one local player per mirror: a second call returns the first one and ignores both
    // arguments.
    if (local) return local;
    interna_->add_player(pos, cls);
    // The inner world builds the player with its class and stats; the shared pointer is then taken
    // over and the inner lists are emptied, so the entity is registered in the mirror alone.
    EntityPtr p = interna_->entities.back();
    interna_->entities.clear();
    interna_->by_id.clear();
    interna_->plist_.clear();
    // Id 1 stands in while the server's id is unknown; abrir_porta no longer changes pid once this
    // entity exists.
    p->id = pid > 0 ? pid : 1;
    p->nome = "";
    auto it = by_id.find(p->id);
    if (it != by_id.end()) {
        EntityPtr velho = it->second;
        if (pid > 0) {
            // Our own entity entered before the id was known: take it over.
            desregistrar(velho);
            // The old entity had to leave the registry first, because registrar ignores an id that
            // is still present.
            p->pos = p->prev_pos = velho->pos;
            p->facing = velho->facing;
            p->nome = velho->nome;
            p->look = velho->look;
            p->alive = velho->alive;
            if (velho->level > 1) p->level = velho->level;
            // The fraction of life is carried over, not the amount: 30 of 120 becomes 50 when the
            // new hp_max is 200. The floor of 0.001 avoids a division by zero.
            p->hp = velho->hp / std::max(velho->hp_max, 0.001) * p->hp_max;
        } else {
            // Without a known id the entity under 1 is somebody else's: it
            // must not lend us its state, and ids stay unique.
            engine::log_warning("Espelho",
                                "add_player sem pid: a entidade {} nao e do jogador local", p->id);
            tirar(p->id);
        }
    }
    // Set before registering, since registrar compares against `local` to put the player at the
    // front of plist_.
    local = p.get();
    registrar(p);
    return local;
}

// ---------------------------------------------------------------- registry

void SimEspelho::registrar(const EntityPtr& e) {
    // The first entity under an id wins; a duplicate is ignored without a trace.
    if (by_id.count(e->id)) return;
    entities.push_back(e);
    by_id[e->id] = e;
    if (e.get() == local) {
        // The local player goes to the front, so players() starts with it whatever the order of
        // arrival.
        plist_.insert(plist_.begin(), e);
    } else if (e->kind == "player") {
        plist_.push_back(e);
    }
}

void SimEspelho::desregistrar(const EntityPtr& e) {
    std::erase(entities, e);
    std::erase(plist_, e);
    auto it = by_id.find(e->id);
    // The id may already belong to another entity by now, so the map entry goes only if it still
    // points to this one.
    if (it != by_id.end() && it->second == e) by_id.erase(it);
}

void SimEspelho::tirar(int64_t id) {
    auto it = by_id.find(id);
    // The local player is never removed here, whatever the server says, so `local` cannot be left
    // dangling by a leave or a reset.
    if (it == by_id.end() || it->second.get() == local) return;
    // A copy, not a reference into the map: it keeps the entity alive while the registries let go
    // of it.
    EntityPtr e = it->second;
    desregistrar(e);
    std::erase(mortos_, e);
    // A dead creature's view plays out its death by itself.
    if (e->alive || e->kind == "player") removidos_.push_back(id);
}

void SimEspelho::marcar_morto(const EntityPtr& e) {
    // Dead players stay registered, so that a later respawn event or snapshot finds them.
    if (e->kind == "player") return;
    // A death can come both from a snapshot and from a "morte" event in the same step, hence the
    // check for duplicates.
    if (std::find(mortos_.begin(), mortos_.end(), e) == mortos_.end()) mortos_.push_back(e);
}

void SimEspelho::largar_mortos() {
    // Unlike tirar, this does not report the ids in removidos_. It runs at the start of a step, so
    // a creature that died in the previous one was still visible to the caller in between.
    for (const EntityPtr& e : mortos_) desregistrar(e);
    mortos_.clear();
}

void SimEspelho::cancelar_leave(int64_t id) {
    for (Entrada& en : fila_) {
        // Just this id is struck out; the others in the entry still leave on time, and an entry
        // left empty does nothing.
        if (en.leave) std::erase(en.ids, id);
    }
}

void SimEspelho::ingerir_enter(const Array& regs) {
    for (const Variant& item : regs) {
        if (!item.is_dict()) continue;
        Dictionary r = item.as_dict();
        const Variant& vid = r.get("id");
        // Ids are positive integers; efeito relies on this when it uses 0 for an event without a
        // target.
        if (!vid.is_int() || vid.as_int() <= 0) continue;
        int64_t id = vid.as_int();
        // Back in view before its late removal: that removal is void.
        cancelar_leave(id);
        if (!by_id.count(id)) {
            // Our own id becomes the full local player, with class and stats, instead of a bare
            // entity filled from the record.
            if (id == pid && !local) {
                Vector2 pos(float(r.get_float("x", -1.0)), float(r.get_float("y", -1.0)));
                std::string cls = r.get_string("type", r.get_string("tipo", "knight"));
                add_player(pos, cls);
            } else {
                auto e = std::make_shared<Entity>();
                e->id = id;
                e->kind = r.get("kind").is_string() ? r.get_string("kind") : "monster";
                // Until a record brings hp_max, the snapshot's life fraction times 1 is the
                // fraction itself.
                e->hp = e->hp_max = 1.0;
                registrar(e);
            }
        }
        // Looked up again because the branches above may have registered it. An entity already
        // known is refreshed too, position included.
        if (auto it = by_id.find(id); it != by_id.end()) aplicar_reg(*it->second, r, true);
    }
}

void SimEspelho::ingerir_slow(const Array& regs) {
    for (const Variant& item : regs) {
        if (!item.is_dict()) continue;
        Dictionary r = item.as_dict();
        const Variant& vid = r.get("id");
        if (!vid.is_int() || vid.as_int() <= 0) continue;
        // A partial record never creates an entity: it lacks the position and the flags that a new
        // one needs.
        auto it = by_id.find(vid.as_int());
        if (it != by_id.end()) aplicar_reg(*it->second, r, false);
    }
}

void SimEspelho::ingerir_leave(const Array& ids) {
    Entrada en;
    en.leave = true;
    // Waits as long as the snapshots do; removed at once, the entity would vanish before its last
    // buffered positions were shown.
    en.due = tick + atraso_eventos();
    for (const Variant& v : ids) {
        if (v.is_number()) en.ids.push_back(v.as_int());
    }
    empurrar(std::move(en));
}

void SimEspelho::aplicar_reg(Entity& e, const RegistroEntidade& r, bool completo) {
    bool eu = &e == local;
    if (const Variant& k = r.get("kind"); k.is_string() && !eu) e.kind = k.as_string();
    const Variant* tv = um_de(r, "type", "tipo");
    if (tv && tv->is_string() && !tv->as_string().empty()) {
        std::string t = tv->as_string();
        // A record calling the local player just "player" does not replace a class already known,
        // such as "knight".
        if (!(eu && !e.type.empty() && t == "player")) e.type = t;
    }
    if (const Variant& v = r.get("nome"); v.is_string()) e.nome = v.as_string();
    if (const Variant& v = r.get("look"); v.is_dict()) e.look = v.as_dict();
    const Variant* nv = um_de(r, "nivel", "level");
    if (nv && nv->is_number()) e.level = engine::trunc_to_int(nv->as_float());
    const Variant* rv = um_de(r, "radius", "raio");
    if (double x; rv && como_real(*rv, x, "radius")) e.radius = x;
    if (double x; como_real(r.get("hp_max"), x, "hp_max")) {
        // A partial record keeps the fraction of life: 30 of 40 becomes 60 when hp_max turns 80. A
        // complete one starts at full life, which its own hp below may lower.
        double frac = e.hp / std::max(e.hp_max, 0.001);
        e.hp_max = x;
        e.hp = completo ? e.hp_max : frac * e.hp_max;
    }
    if (const Variant& v = r.get("status"); v.is_array()) {
        // The list is replaced, not merged, so an empty array clears all statuses.
        e.status.clear();
        for (const Variant& s : v.as_array()) {
            if (s.is_dict()) e.status.push_back(s.as_dict());
        }
    }
    const Variant* fv = um_de(r, "fase", "phase");
    if (fv && fv->is_int()) e.phase = fv->as_int();
    if (const Variant& v = r.get("owner"); v.is_int()) e.owner = v.as_int();
    if (const Variant& v = r.get("summoned"); v.is_bool()) e.summoned = v.as_bool();
    if (double x; como_real(r.get("speed"), x, "speed")) e.speed = x;
    // Derived from the kind each time, as the kind may just have changed; it is not read from the
    // record.
    e.team = e.kind == "player" || e.kind == "ally" ? "player" : "monster";
    // Position, life, flags and facing of known entities belong to the playback of snapshots;
    // taking them from a partial record would disturb it.
    if (!completo) return;
    if (r.has("x") || r.has("pos")) {
        if (const auto* p = r.get("pos").get_if<Vector2>()) {
            e.pos = *p;
        } else {
            e.pos = Vector2(float(r.get_float("x", e.pos.x)), float(r.get_float("y", e.pos.y)));
        }
        // Both positions are set, so an entity that enters does not slide from its old place and
        // extrapolar sees no movement to repeat.
        e.prev_pos = e.pos;
    }
    if (const Variant* f = r.find("flags")) {
        e.alive = f->is_int() ? (f->as_int() & Protocolo::F_VIVO) != 0 : true;
    }
    // Life comes as a fraction: 0.25 with an hp_max of 80 gives 20. An integer or a value above 1
    // is ignored and hp stays as set above.
    if (const Variant& v = r.get("hp"); v.is_float() && v.as_float() <= 1.0 && e.alive) {
        e.hp = v.as_float() * e.hp_max;
    }
    // The direction may come as a vector or as an angle; another kind leaves the facing as it was.
    if (const Variant* f = r.find("facing")) {
        if (const auto* d = f->get_if<Vector2>()) {
            e.facing = *d;
        } else if (f->is_number()) {
            e.facing = Vector2::from_angle(float(f->as_float()));
        }
    }
}

void SimEspelho::ingerir_priv(const PrivInfo& d) {
    if (!local) return;
    bool recompor = false;
    // The table's order counts, not the message's: when both "gold" and "ouro" are sent, "ouro"
    // comes later and wins.
    for (const auto& [chave, campo] : PRIV_CAMPOS) {
        const Variant* v = d.find(Variant(std::string(chave)));
        if (!v) continue;
        bool mudou = por_campo(*local, campo, *v);
        if (mudou && recalcula(campo)) recompor = true;
    }
    // Once, after all the fields are in, so the stats are derived from a consistent set of level,
    // equipment and tree.
    if (recompor) recalcular_local(d);
    if (const Variant& v = d.get("alive"); v.is_bool()) local->alive = v.as_bool();
}

void SimEspelho::recalcular_local(const Dictionary& d) {
    Entity& p = *local;
    p.stats_dirty = true;
    sim::Stats::refresh(p);
    // Kept across the rule calls and put back after them, so that a rebuild of the stats neither
    // heals nor drains the player.
    double hp = p.hp, mana = p.mana;
    interna_->rules.apply_stats(p, false);
    interna_->rules.apply_loadout(nullptr, p);
    p.hp = hp;
    p.mana = mana;
    double x;
    // The server's own numbers override the derived ones. An empty `d`, as passed on a level-up,
    // lets the derived ones stand.
    if (como_real(d.get("hp_max"), x, "hp_max")) p.hp_max = x;
    if (como_real(d.get("mana_max"), x)) p.mana_max = x;
    if (como_real(d.get("atk"), x)) p.atk = x;
    if (como_real(d.get("def"), x)) p.def = x;
    if (como_real(d.get("speed"), x, "speed")) p.speed = x;
    // The maximum may have dropped: 150 life with a new hp_max of 120 is cut to 120.
    p.hp = std::min(p.hp, p.hp_max);
}

// ---------------------------------------------------------------- snapshots

void SimEspelho::ingerir_snapshot(const Snapshot& s) {
    if (!s.ok) return;
    if (!porta_aberta) {
        ++snaps_descartados;
        return;
    }
    // Runs before the test for stale ticks: even a late snapshot proves that the server knows our
    // player. The signal fires once until reset() rearms it.
    if (!local_confirmado && pid > 0) {
        for (const RegistroSnap& r : s.ents) {
            if (r.id == pid) {
                local_confirmado = true;
                local_confirmou.emit();
                break;
            }
        }
    }
    // With a last tick of 1000, tick 990 is stale, but 800 is 200 behind and is accepted as a new
    // stream. An ult_tick_ of -1 means that nothing was accepted yet.
    if (ult_tick_ >= 0 && s.tick <= ult_tick_ && ult_tick_ - s.tick < RECOMECO_TICKS) {
        // Stale snapshots in a row whose own ticks keep rising mean that the
        // last one accepted carried a garbled tick: the stream goes on from
        // them, and what was buffered beyond them goes.
        velhos_ = velhos_ > 0 && s.tick > tick_velho_ ? velhos_ + 1 : 1;
        tick_velho_ = s.tick;
        // After a garbled 900, ticks 801, 803 and 805 count 1, 2 and 3: the first two are dropped,
        // the third is accepted and takes over. A tick that does not rise restarts the count at 1.
        if (velhos_ < VELHOS_SEGUIDOS) {
            ++snaps_descartados;
            return;
        }
        snaps_descartados += static_cast<int64_t>(
            std::erase_if(buf_, [&](const Snapshot& b) { return b.tick > s.tick; }));
    }
    velhos_ = 0;
    ult_tick_ = s.tick;
    if (net) {
        uint64_t agora = engine::Clock::ticks_msec();
        // The first arrival has no gap to measure; it just starts the clock.
        if (t_ult_snap_ > 0) {
            double dev = std::abs(double(agora) - double(t_ult_snap_) - INTERVALO_SNAP_MS);
            jitter_ms += (std::min(dev, DESVIO_MAX_MS) - jitter_ms) * PESO_JITTER;
        }
        t_ult_snap_ = agora;
    }
    buf_.push_back(s);
    // The buffer grows without bound if snapshots arrive while no step runs, so the oldest go
    // first.
    while (buf_.size() > MAX_GUARDADOS) {
        buf_.pop_front();
        ++snaps_descartados;
    }
}

void SimEspelho::ajustar_alvo() {
    // One tick of delay plus two per interval of jitter: 25 ms gives 2 and 75 ms gives 4, the
    // ceiling.
    double desejado =
        std::clamp(1.0 + 2.0 * jitter_ms / INTERVALO_SNAP_MS, double(ALVO_MIN), double(ALVO_MAX));
    if (desejado > alvo_f_) {
        alvo_f_ = desejado;
    } else {
        alvo_f_ = std::max(desejado, alvo_f_ - QUEDA_ALVO);
    }
    int64_t novo = std::clamp(engine::round_half_away(alvo_f_), ALVO_MIN, ALVO_MAX);
    // A longer delay is reached by holding the buffer for some steps, a shorter one by consuming
    // two snapshots in a step. Going from 2 to 4 adds two holds. Each direction cancels what was
    // pending in the other.
    if (novo > alvo_) {
        segurar_ = std::min(segurar_ + novo - alvo_, CONTAGEM_MAX);
        pular_ = 0;
    } else if (novo < alvo_) {
        pular_ = std::min(pular_ + alvo_ - novo, CONTAGEM_MAX);
        segurar_ = 0;
    }
    alvo_ = novo;
}

void SimEspelho::avancar_buffer() {
    size_t n = buf_.size();
    if (net) ajustar_alvo();
    if (!pronto_) {
        // Playback starts once a small reserve exists. pronto_ then stays set until reset(), so a
        // buffer that runs dry later resumes with the first snapshot to arrive.
        if (n < ALVO_BUFFER) return;
        pronto_ = true;
    }
    if (n == 0) {
        extrapolar();
        return;
    }
    // A hold leaves the snapshots where they are, which lets the reserve grow while the others
    // keep moving by extrapolation.
    if (segurar_ > 0) {
        --segurar_;
        extrapolar();
        return;
    }
    extrap_ = 0;
    int passos = 1;
    // Skipping needs two snapshots at hand, or the step would empty the buffer without catching
    // up.
    if (pular_ > 0 && n >= 2) {
        --pular_;
        passos = 2;
    } else if (n > MAX_BUFFER) {
        // Catches up after a burst, even when no skip is pending: above 4 in store, two are
        // consumed per step.
        passos = 2;
    }
    // The newest snapshot carries the local player's state; it leaves the buffer
    // only when this step consumes it, and is never copied.
    std::array<Snapshot, 2> tirados;
    int k = 0;
    for (; k < passos && !buf_.empty(); ++k) {
        tirados[k] = std::move(buf_.front());
        buf_.pop_front();
    }
    // The newest one left, or the last one taken if none is left. It can refer into buf_, so
    // aplicar_snap must not alter the buffer.
    const Snapshot& u = buf_.empty() ? tirados[k - 1] : buf_.back();
    for (int i = 0; i < k; ++i) aplicar_snap(tirados[i], u);
}

void SimEspelho::extrapolar() {
    // Counts guesses in a row, reset when a snapshot is consumed; after two of them entities wait
    // instead of drifting further from the server.
    if (extrap_ >= EXTRAPOLAR_MAX) return;
    ++extrap_;
    for (const EntityPtr& e : entities) {
        // The local player moves by prediction, the dead stay put, and the fast step of a dash
        // would overshoot if repeated.
        if (e.get() == local || !e->alive || e->dash_tk > 0) continue;
        Vector2 v = e->pos - e->prev_pos;
        float len = v.length();
        // Skips those standing still and jumps of a tile or more, such as a teleport. The negated
        // form also rejects NaN.
        if (!(len > 0.0001f && len < 1.0f)) continue;
        e->prev_pos = e->pos;
        // Repeats the last displacement through the map's collision. With prev_pos moved up first,
        // a second guess repeats the distance actually covered, not the one asked for.
        e->pos = col.move_circle(e->pos, v, e->radius);
    }
}

// `s` moves the others, behind the delay; `u`, the newest snapshot held, sets the local player,
// whose prediction has to be compared with the latest acknowledged command.
void SimEspelho::aplicar_snap(const Snapshot& s, const Snapshot& u) {
    tick_servidor = s.tick;
    ack_servidor = s.ack;
    ++snaps_aplicados;
    for (const RegistroSnap& r : s.ents) {
        auto it = by_id.find(r.id);
        // Snapshots never create entities: an id not yet announced by an enter or a spawn is
        // skipped.
        if (it == by_id.end() || it->second.get() == local) continue;
        aplicar_ent(*it->second, r);
        if (!it->second->alive && it->second->kind != "player") marcar_morto(it->second);
    }
    if (!local) return;
    for (const RegistroSnap& r : u.ents) {
        if (r.id != local->id) continue;
        // Taken before aplicar_ent overwrites them with the server's position; _reconciliar needs
        // the predicted ones as well.
        Vector2 prev_antes = local->prev_pos, pos_antes = local->pos;
        aplicar_ent(*local, r);
        _reconciliar(prev_antes, pos_antes, u.ack);
        break;
    }
    // Comes after aplicar_ent, whose hp is a fraction scaled by hp_max: the exact private amount
    // must have the last word.
    aplicar_priv_snap(u.priv);
}

void SimEspelho::aplicar_ent(Entity& e, const RegistroSnap& r) {
    // The old position is kept as the start of this step's movement, which extrapolar repeats when
    // snapshots run short.
    e.prev_pos = e.pos;
    e.pos = Vector2(r.x, r.y);
    e.facing = Vector2::from_angle(r.facing);
    bool vivo = (r.flags & Protocolo::F_VIVO) != 0;
    if (e.hp_max <= 0.0) e.hp_max = 1.0;
    e.alive = vivo;
    e.hp = vivo ? double(r.hp) * e.hp_max : 0.0;
    // The flags tell that an effect is on, not how long it lasts, so 1 and 0 serve as on and off
    // and are refreshed by each snapshot.
    e.slow_tk = (r.flags & Protocolo::F_LENTO) ? 1 : 0;
    e.stun_tk = (r.flags & Protocolo::F_PRESO) ? 1 : 0;
    e.sleep_tk = (r.flags & Protocolo::F_DORMINDO) ? 1 : 0;
    e.dash_tk = (r.flags & Protocolo::F_DASH) ? 1 : 0;
}

void SimEspelho::aplicar_priv_snap(const PrivSnap& pv) {
    if (!local) return;
    // This flag can only kill. Coming back to life is left to the entity's own flag, a respawn
    // event or a private message.
    if (pv.flags & Protocolo::P_MORTO) local->alive = false;
    local->hp = local->alive ? double(pv.hp) : 0.0;
    local->mana = pv.mana;
    // The list starts at slot 1, so cd[0] is passed on as slot 1.
    for (size_t i = 0; i < pv.cd.size(); ++i) segurar_cooldown(int64_t(i) + 1, pv.cd[i]);
    local->shield_tk = (pv.flags & Protocolo::P_ESCUDO) ? 1 : 0;
}

// ---------------------------------------------------------------- events

int64_t SimEspelho::atraso_eventos() const {
    // With a service the events follow the adaptive delay of the snapshots; without one there is
    // no measured jitter and the fixed delay applies.
    return net ? alvo_ : ATRASO_EVENTOS;
}

void SimEspelho::ingerir_evento(const Dictionary& ev) {
    // Queued even while the gate is closed, unlike the visual events below.
    enfileirar(ev);
}

void SimEspelho::ingerir_eventos_visuais(const Array& lista) {
    if (!porta_aberta) return;
    for (const Variant& v : lista) {
        if (v.is_dict()) enfileirar(v.as_dict());
    }
}

void SimEspelho::enfileirar(SimEvent ev) {
    Entrada en;
    en.due = tick + atraso_eventos();
    if (local) {
        const Variant& src = ev.get("src");
        const Variant& alvo = ev.get("alvo");
        bool meu_src = src.is_int() && src.as_int() == local->id;
        bool meu_alvo = alvo.is_int() && alvo.as_int() == local->id;
        // The local player is shown without the playback delay, so events it causes or suffers are
        // due at the next release.
        if (meu_src || meu_alvo) en.due = tick;
        // Must run before the event is moved into the queue, as it receives the event by reference
        // and may change it.
        if (meu_src) confirmar_cast(ev);
    }
    en.ev = std::move(ev);
    empurrar(std::move(en));
}

void SimEspelho::empurrar(Entrada entrada) {
    fila_.push_back(std::move(entrada));
    while (fila_.size() > MAX_EVENTOS) {
        Entrada velha = std::move(fila_.front());
        fila_.pop_front();
        // A lost removal would leave a frozen ghost for good: apply it now.
        if (velha.leave) {
            for (int64_t id : velha.ids) tirar(id);
        }
    }
}

EventList SimEspelho::eventos_prontos() {
    EventList out;
    std::deque<Entrada> resto;
    // Effects may queue nothing, but they may remove entities: walk a taken
    // copy of the queue so nothing shifts under us.
    std::deque<Entrada> fila;
    fila.swap(fila_);
    for (Entrada& en : fila) {
        // Due times are not in queue order, as the local player's events skip the delay, so the
        // walk goes on past an entry that must wait. Those waiting keep their order.
        if (en.due > tick) {
            resto.push_back(std::move(en));
            continue;
        }
        if (en.leave) {
            for (int64_t id : en.ids) tirar(id);
            continue;
        }
        // Applied before being handed out: the caller gets the event with the world already
        // changed by it.
        efeito(en.ev);
        out.push_back(std::move(en.ev));
    }
    // fila_ must still be empty here; anything an effect had queued would be lost in the swap.
    fila_.swap(resto);
    return out;
}

void SimEspelho::efeito(const SimEvent& ev) {
    std::string t = ev.get_string("t");
    const Variant& va = ev.get("alvo");
    int64_t alvo = va.is_int() ? va.as_int() : 0;
    auto it = by_id.find(alvo);
    EntityPtr e = it == by_id.end() ? nullptr : it->second;
    if (t == "morte") {
        if (!e) return;
        e->alive = false;
        e->hp = 0.0;
        if (e->kind != "player") marcar_morto(e);
    } else if (t == "respawn") {
        if (!e) return;
        e->alive = true;
        // The previous position moves too, so the entity appears at its new place instead of
        // sliding across the map.
        if (const auto* p = ev.get("pos").get_if<Vector2>()) e->pos = e->prev_pos = *p;
        e->hp = e->hp_max;
    } else if (t == "spawn") {
        // An id already known, for example from an enter record that came first, is left as it is.
        if (e || alvo <= 0) return;
        auto m = std::make_shared<Entity>();
        m->id = alvo;
        m->kind = "monster";
        m->type = ev.get_string("tipo");
        if (const auto* p = ev.get("pos").get_if<Vector2>()) m->pos = m->prev_pos = *p;
        m->team = "monster";
        registrar(m);
    } else if (t == "levelup") {
        if (!e || e.get() != local || !ev.get("nivel").is_int()) return;
        local->level = ev.get_int("nivel");
        // No server values come with the event, so the stats derived from the new level stand
        // until the next message, and life and mana are then filled to the new maxima.
        recalcular_local({});
        local->hp = local->hp_max;
        local->mana = local->mana_max;
    } else if (t == "xp") {
        if (!e || e.get() != local || !ev.get("total").is_int()) return;
        local->xp = ev.get_int("total");
    } else if (t == "saiu") {
        tirar(alvo);
    }
}

// ---------------------------------------------------------------- room, gate, reset

void SimEspelho::_on_sala(const Dictionary& d) {
    const Variant& vid = d.get("id");
    std::string novo = vid.is_string() ? vid.as_string() : vid.is_nil() ? "" : vid.to_string();
    // Another suffix of the same room keeps the world: going from "arena#1" to "arena#2" resets
    // nothing, "arena" to "torre" does.
    if (!novo.empty() && !sala_id.empty() && base_sala(novo) != base_sala(sala_id)) {
        reset();
        sala_id = novo;
    }
    // Tested against the sala_id possibly just replaced, so moving to a new room also opens a
    // closed gate.
    if (!porta_aberta && !novo.empty() && base_sala(novo) == base_sala(sala_id)) {
        abrir_porta(d.get_int("pid"));
    }
}

void SimEspelho::abrir_porta(int64_t p) {
    // The id is settled once the local player exists, since it is registered under it.
    if (p > 0 && !local) pid = p;
    porta_aberta = true;
}

void SimEspelho::reset() {
    // A copy, because tirar edits `entities` during the loop. It also reports the living ones in
    // removidos_, so the view can drop them.
    std::vector<EntityPtr> todos = entities;
    for (const EntityPtr& e : todos) {
        if (e.get() != local) tirar(e->id);
    }
    buf_.clear();
    fila_.clear();
    mortos_.clear();
    hist_.clear();
    pend_cast_.clear();
    pred_cd_.clear();
    extrap_ = 0;
    t_ult_snap_ = 0;
    local_confirmado = false;
    pronto_ = false;
    // Any tick is acceptable to the next stream. The mirror's own tick, the jitter and the target
    // delay carry over.
    ult_tick_ = -1;
    velhos_ = 0;
}

void SimEspelho::sincronizar() {
    if (!buf_.empty()) {
        // Moved out before the buffer is cleared. The newest snapshot alone is applied, and the
        // older ones are skipped rather than played back.
        Snapshot u = std::move(buf_.back());
        buf_.clear();
        hist_.clear();
        aplicar_snap(u, u);
        // Without this the jump to the newest state would look like one step of very fast
        // movement.
        for (const EntityPtr& e : entities) e->prev_pos = e->pos;
        pronto_ = true;
    }
    fila_.clear();
}

// ---------------------------------------------------------------- parking

void SimEspelho::guardar_pendente(ServicoEspelho* servico, std::shared_ptr<SimEspelho> esp) {
    if (!servico || !servico->espelho_pendente()) return;
    // The service has room for one parked mirror; the one already there is disconnected before it
    // is replaced.
    descartar_pendente(servico);
    *servico->espelho_pendente() = std::move(esp);
}

std::shared_ptr<SimEspelho> SimEspelho::adotar(ServicoEspelho* servico, const std::string& sala) {
    if (!servico || !servico->espelho_pendente()) return nullptr;
    // The slot is emptied before any check, so it ends up free whether or not the mirror suits the
    // caller.
    std::shared_ptr<engine::Trackable> slot = std::move(*servico->espelho_pendente());
    servico->espelho_pendente()->reset();
    auto esp = std::dynamic_pointer_cast<SimEspelho>(slot);
    if (!esp) return nullptr;
    // The full name has to match, suffix included; a mirror of another room is disconnected and
    // let go.
    if (esp->sala_id == sala) return esp;
    esp->desligar();
    return nullptr;
}

void SimEspelho::descartar_pendente(ServicoEspelho* servico) {
    if (!servico || !servico->espelho_pendente()) return;
    std::shared_ptr<engine::Trackable> slot = std::move(*servico->espelho_pendente());
    servico->espelho_pendente()->reset();
    // Disconnected explicitly, since somebody else may still hold the pointer and keep it
    // receiving messages.
    if (auto esp = std::dynamic_pointer_cast<SimEspelho>(slot)) esp->desligar();
}

// ---------------------------------------------------------------- one step

EventList SimEspelho::step(const sim::CmdMap& cmds) {
    // Advanced first, so an event queued at tick 10 with a delay of 2 comes out in the second step
    // from there, at tick 12.
    ++tick;
    largar_mortos();
    EventList previstos;
    if (local) {
        if (local->atk_cd_tk > 0) local->atk_cd_tk -= 1;
        auto it = cmds.find(local->id);
        if (it != cmds.end()) {
            const sim::Cmd& cmd = it->second;
            // A command the service will drop never reaches the server, so
            // predicting it would only snap the player back later.
            bool enviado = !net || net->envia_cmds();
            if (enviado) previstos = _prever(cmd);
            // The service gets the command in either case; `enviado` only decides whether it is
            // predicted here.
            int64_t seq = net ? net->enviar_cmd(cmd) : 0;
            if (enviado) {
                // A zero means that no number was assigned, as happens without a service; the
                // mirror's own counter then keeps the numbers rising.
                if (seq == 0) seq = ++pseq_;
                _mover_previsto(cmd, seq);
            }
        }
    }
    avancar_buffer();
    EventList prontos = eventos_prontos();
    // Predicted events come first, followed by the released ones in queue order.
    previstos.insert(previstos.end(), std::make_move_iterator(prontos.begin()),
                     std::make_move_iterator(prontos.end()));
    return previstos;
}

}  // namespace net
