/*
 * Holds the world's state and the operations that change it: loading a map, adding and removing
 * entities, casting, movement limits and hashing. Entities are shared between an ordered list, an
 * id index and a player list, which registration fills and removal has to keep in agreement. Game
 * rules such as stats, casting and equipment are reached through the rules hooks, and the advance
 * of a tick is handed to WorldStep. Events go to the caller's list where one is passed in, while
 * spawn events are queued in pending_. The two hashes reduce the state to one number, so that two
 * worlds can be compared.
 */
#include "game/sim/world_sim.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/json.hpp"
#include "engine/core/log.hpp"
#include "engine/core/rounding.hpp"
#include "game/sim/distance.hpp"
#include "game/sim/sim_const.hpp"

namespace sim {

namespace {

constexpr double RESPAWN_MAX_S = 600.0;

// A missing key or a value of another type gives an empty mask, which mask_at reads as unset for
// every tile.
std::vector<uint8_t> byte_mask(const engine::Dictionary& map, const char* key) {
    const engine::Variant* v = map.find(key);
    if (!v) return {};
    if (const auto* bytes = v->get_if<engine::PackedByteArray>()) return bytes->vec();
    return {};
}

// Separates "not a list" (nullopt) from "a list without usable points" (an empty vector). Entries
// of a plain array that are not Vector2 are skipped.
std::optional<std::vector<Vector2>> points_of(const engine::Variant& v) {
    if (const auto* packed = v.get_if<engine::PackedVector2Array>()) return packed->vec();
    if (!v.is_array()) return std::nullopt;
    std::vector<Vector2> out;
    for (const auto& item : v.as_array()) {
        if (item.get_if<Vector2>()) out.push_back(item.as_vector2());
    }
    return out;
}

// Tile of a position, when the position is finite.
bool tile_of(Vector2 pos, int64_t& tx, int64_t& ty) {
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return false;
    // Floor, not truncation: x = -0.5 becomes tile -1 and stays outside the map, where a plain
    // cast would give tile 0.
    double fx = std::floor(static_cast<double>(pos.x)), fy = std::floor(static_cast<double>(pos.y));
    // Converting a double outside the int64_t range is undefined behaviour, so huge coordinates
    // are refused before the casts below.
    if (std::fabs(fx) > 1e15 || std::fabs(fy) > 1e15) return false;
    tx = static_cast<int64_t>(fx);
    ty = static_cast<int64_t>(fy);
    return true;
}

bool mask_at(const std::vector<uint8_t>& mask, int64_t row_len, int64_t tx, int64_t ty) {
    // The column test stops a position past the right edge from wrapping: with row_len 10, tile
    // (10, 0) would otherwise read index 10, which is tile (0, 1).
    if (tx < 0 || ty < 0 || tx >= row_len) return false;
    uint64_t i =
        static_cast<uint64_t>(ty) * static_cast<uint64_t>(row_len) + static_cast<uint64_t>(tx);
    // A mask shorter than the map reads as unset beyond its end.
    return i < mask.size() && mask[i] != 0;
}

// Running 32-bit hash in the FNV-1a style, xor and then multiply, fed with whole words instead of
// bytes. The result depends on the order of the calls, so two digests compare only if they were
// fed in the same sequence.
class Digest {
  public:
    // Only the low 32 bits take part, so values that differ by a multiple of 2^32 hash alike.
    void mix(int64_t v) { h_ = (h_ ^ static_cast<uint32_t>(v)) * 16777619u; }
    // Rounds to thousandths, so 1.2341 and 1.2344 both enter as 1234 and smaller differences do
    // not show.
    void q(double x) { mix(engine::round_half_away(x * 1000.0)); }
    void v2(Vector2 v) {
        q(v.x);
        q(v.y);
    }
    void text(const std::string& s) {
        // The length goes in first so that neighbouring strings cannot run together: "ab", "c"
        // differs from "a", "bc".
        mix(static_cast<int64_t>(s.size()));
        for (unsigned char c : s) mix(c);
    }
    void value(const engine::Variant& v) { text(engine::json_stringify(v)); }
    uint32_t get() const { return h_; }

  private:
    uint32_t h_ = 2166136261u;
};

}  // namespace

// Checks the balance data before building anything. On a missing key the result carries the error
// text and no world, so callers must look at ok before using world.
WorldSim::Created WorldSim::create(int64_t seed, const engine::Dictionary& map) {
    Created c;
    const std::string& problem = balance_problem();
    if (!problem.empty()) {
        c.error = "balance.json: falta a chave '" + problem + "'";
        engine::log_error("Sim", "{}", c.error);
        return c;
    }
    c.world = std::make_unique<WorldSim>(seed, map);
    c.ok = true;
    return c;
}

WorldSim::WorldSim(int64_t seed, const engine::Dictionary& map, RuleHooks rules_)
    : rules(std::move(rules_)), seed_value(seed), rng(seed) {
    // An empty map is replaced by a synthetic one of 32 by 32. The hooks are already stored at
    // this point, which this call relies on.
    load_map(map.empty() ? rules.synthetic(32, 32) : map);
}

// Replaces the map data: collision, masks, start point, spawn groups and boss. Spawn groups are
// only recorded here, while a boss is also placed in the world at once.
void WorldSim::load_map(const engine::Dictionary& map) {
    int64_t cols = std::max<int64_t>(map.get_int("cols"), 0);
    int64_t rows = std::max<int64_t>(map.get_int("rows"), 0);
    col.setup(cols, rows, byte_mask(map, "solid"));
    // Fresh grids count as not built, so astar_path builds them again from the new collision data
    // and veto mask on its next call.
    astar = PathGrid();
    astar_mon = PathGrid();
    mon_veto = byte_mask(map, "mon_veto");
    player_start = map.get_vector2(
        "player_start", Vector2(static_cast<float>(cols) * 0.5f, static_cast<float>(rows) * 0.5f));

    spawn_groups.clear();
    double r_min = bal_real("ai", "respawn_min_s", 5.0);
    // Gives nullopt when the map sets no numeric respawn time, otherwise a time between r_min and
    // RESPAWN_MAX_S. With a minimum of 5, a value of 2 becomes 5 and 900 becomes 600. The
    // configured minimum must not exceed the maximum, as std::clamp requires.
    auto clamp_respawn = [&](const engine::Dictionary& d) -> std::optional<double> {
        const engine::Variant* v = d.find("respawn_s");
        if (!v || !v->is_number()) return std::nullopt;
        double s = v->as_float();
        // NaN fails both comparisons inside std::clamp and would pass through unchanged, so it is
        // mapped to the minimum here.
        if (std::isnan(s)) return r_min;
        return std::clamp(s, r_min, RESPAWN_MAX_S);
    };
    for (const auto& item : map.get_array("spawns")) {
        if (!item.is_dict()) continue;
        engine::Dictionary s = item.as_dict();
        SpawnGroup g;
        g.type = s.get_string("type");
        g.pos = Vector2(static_cast<float>(s.get_float("x")), static_cast<float>(s.get_float("y")));
        g.qty = s.get_int("qty");
        g.radius = s.get_float("radius");
        g.respawn_s = clamp_respawn(s);
        if (const engine::Variant* pts = s.find("pts")) g.pts = points_of(*pts);
        spawn_groups.push_back(std::move(g));
    }

    pz = byte_mask(map, "pz");
    pz_cols = cols;
    zona_segura = map.get_bool("segura");

    boss_def_.reset();
    const engine::Variant& boss = map.get("boss");
    if (boss.is_dict()) {
        engine::Dictionary b = boss.as_dict();
        BossSpawn bs;
        bs.type = b.get_string("type");
        bs.pos =
            Vector2(static_cast<float>(b.get_float("x")), static_cast<float>(b.get_float("y")));
        bs.respawn_s = clamp_respawn(b);
        boss_def_ = bs;
        add_boss(bs.type, bs.pos);
    }
}

EventList WorldSim::step(const CmdMap& cmds) {
    return WorldStep::run(*this, cmds);
}

// --- registration and lookup ---

void WorldSim::register_entity(const EntityPtr& e) {
    if (e->is_player()) plist_.push_back(e);
    entities.push_back(e);
    by_id[e->id] = e;
}

Entity* WorldSim::get_entity(int64_t id) const {
    auto it = by_id.find(id);
    return it == by_id.end() ? nullptr : it->second.get();
}

// Hands over the ids collected since the last call and leaves the list empty, so each removal is
// reported once.
std::vector<int64_t> WorldSim::removidos() {
    std::vector<int64_t> out;
    out.swap(removidos_);
    return out;
}

// --- add operations ---

Entity* WorldSim::add_player(Vector2 pos, const std::string& cls) {
    auto p = std::make_shared<Entity>();
    p->id = next_id_++;
    p->kind = "player";
    // An unknown class falls back to "knight", so p->type names a class from the balance data or
    // that default.
    p->type = bal().get_dict("classes").has(cls) ? cls : "knight";
    // A negative x asks for the map's start point; y is not looked at for this choice.
    p->pos = pos.x < 0.0f ? player_start : pos;
    p->checkpoint = p->pos;
    p->radius = bal_real("player", "radius", p->radius);
    p->speed = bal_real("player", "speed", p->speed);
    p->team = "player";
    engine::Dictionary start = bal_section("player").get_dict("start_potions");
    p->potions = {0, start.get_int("vida"), start.get_int("mana")};
    rules.apply_stats(*p, true);
    register_entity(p);
    return p.get();
}

// Builds the entity but does not register it: the caller adds its own fields, registers it and
// queues the spawn event. Fields absent from d keep the defaults of Entity.
EntityPtr WorldSim::make_monster(const engine::Dictionary& d, const std::string& kind,
                                 const std::string& type, Vector2 pos) {
    auto m = std::make_shared<Entity>();
    m->id = next_id_++;
    m->cfg = d;
    m->kind = kind;
    m->type = type;
    m->pos = m->spawn = m->prev_pos = pos;
    m->radius = d.get_float("radius", m->radius);
    m->hp = d.get_float("hp", m->hp);
    // The health read from the definition is also the maximum, so the entity starts at full
    // health.
    m->hp_max = m->hp;
    m->atk = d.get_float("atk", m->atk);
    m->def = d.get_float("def", m->def);
    m->speed = d.get_float("speed", m->speed);
    for (const auto& [elem, pct] : d.get_dict("res")) {
        if (pct.is_number()) m->res[elem.as_string()] = pct.as_float();
    }
    m->team = "monster";
    return m;
}

Entity* WorldSim::add_monster(const std::string& type, Vector2 pos, bool summoned) {
    engine::Dictionary monsters = bal_section("monsters");
    engine::Dictionary d = monsters.get_dict(type);
    // The definition is sought in the balance data, then in the rules, and finally the orc's is
    // used. The last fallback keeps the requested type name on the entity, so type and stats can
    // then belong to different monsters.
    if (d.empty()) d = rules.monster_def(type);
    if (d.empty()) {
        engine::log_error("Sim", "add_monster: tipo desconhecido '{}'", type);
        d = monsters.get_dict("orc");
    }
    EntityPtr m = make_monster(d, "monster", type, pos);
    m->summoned = summoned;
    m->ranged = d.get_bool("ranged");
    m->ai_tk = rules.idle_ticks(*this);
    register_entity(m);
    pending_.push_back(SimEvent{{"t", "spawn"}, {"alvo", m->id}, {"tipo", type}, {"pos", pos}});
    return m.get();
}

Entity* WorldSim::add_boss(const std::string& type, Vector2 pos) {
    engine::Dictionary d = bal_section("boss").get_dict(type);
    // Unlike add_monster there is no substitute: an unknown boss type adds nothing and returns
    // null.
    if (d.empty()) {
        engine::log_error("Sim", "add_boss: tipo desconhecido '{}'", type);
        return nullptr;
    }
    EntityPtr b = make_monster(d, "boss", type, pos);
    b->boss_sp_tk = 40;
    b->ai_tk = 20;
    register_entity(b);
    pending_.push_back(SimEvent{{"t", "spawn"}, {"alvo", b->id}, {"tipo", type}, {"pos", pos}});
    return b.get();
}

// Derives the ally's stats from the owner once, at creation; this code does not carry later
// changes of the owner over. The increase inc scales health and attack but not defence.
Entity* WorldSim::add_ally(const Entity& owner, const std::string& slug, Vector2 pos,
                           const engine::Dictionary& d, EventList& ev) {
    auto a = std::make_shared<Entity>();
    a->id = next_id_++;
    a->kind = "ally";
    a->team = "player";
    a->type = slug;
    a->owner = owner.id;
    a->pos = a->prev_pos = a->spawn = pos;
    a->radius = d.get_float("radius_ent", 0.4);
    double inc = d.get_float("inc_inv", 1.0);
    // An owner with 200 health, 30 percent and no increase gives 200 * 30 / 100 = 60. The floor of
    // 1 keeps a weak owner's ally from starting with no health.
    a->hp_max = std::max(1.0, owner.hp_max * d.get_float("hp_pct", 30.0) / 100.0 * inc);
    a->hp = a->hp_max;
    a->atk = owner.atk * d.get_float("atk_mult", 0.4) * inc * d.get_float("fator", 1.0);
    a->def = owner.def * 0.5;
    a->speed = d.get_float("speed", 3.4);
    a->life_tk = tk(d.get_float("duration", 10.0));
    a->cfg = d;
    a->summon_spell = d.get_string("id");
    register_entity(a);
    ev.push_back(SimEvent{{"t", "invoca"},
                          {"alvo", a->id},
                          {"tipo", slug},
                          {"pos", pos},
                          {"dono", owner.id},
                          {"totem", d.get_bool("totem")},
                          {"fx", d.get("fx", engine::Variant(engine::Dictionary()))}});
    pending_.push_back(
        SimEvent{{"t", "spawn"}, {"alvo", a->id}, {"tipo", slug}, {"pos", pos}, {"aliado", true}});
    return a.get();
}

// Marks the ally dead and queues it in remove_ without erasing it from entities or by_id, so the
// reference stays valid for the caller. The alive test makes a second call do nothing, which
// prevents duplicate death events.
void WorldSim::remove_ally(Entity& a, EventList& ev) {
    if (!a.alive) return;
    a.alive = false;
    ev.push_back(SimEvent{{"t", "invoca_fim"}, {"alvo", a.id}, {"pos", a.pos}});
    ev.push_back(SimEvent{{"t", "morte"},
                          {"alvo", a.id},
                          {"jogador", false},
                          {"tipo", a.type},
                          {"kind", "ally"},
                          {"pos", a.pos},
                          {"invocado", true}});
    auto it = by_id.find(a.id);
    // The search keeps an entity from being queued twice.
    if (it != by_id.end() && std::find(remove_.begin(), remove_.end(), it->second) == remove_.end())
        remove_.push_back(it->second);
}

// --- masks and movement ---

bool WorldSim::vetoed(Vector2 pos) const {
    int64_t tx, ty;
    if (!tile_of(pos, tx, ty)) return false;
    if (tx < 0 || ty < 0 || tx >= col.cols || ty >= col.rows) return false;
    return mask_at(mon_veto, col.cols, tx, ty);
}

// A map flagged "segura" is protected everywhere, whatever the mask says. Otherwise positions
// outside the mask or not finite count as unprotected.
bool WorldSim::em_pz(Vector2 pos) const {
    if (zona_segura) return true;
    if (pz.empty()) return false;
    int64_t tx, ty;
    if (!tile_of(pos, tx, ty)) return false;
    return mask_at(pz, pz_cols, tx, ty);
}

// Returns the resulting position and leaves the entity where it is; the caller must store it.
Vector2 WorldSim::move_entity(const Entity& e, Vector2 delta) const {
    Vector2 np = col.move_circle(e.pos, delta, e.radius);
    if (e.is_monster_or_boss()) {
        // Only crossing into the zone is refused, and then the whole step is dropped, not
        // shortened. A monster already inside can still move, so it is able to walk out. The veto
        // mask below works the same way.
        if (!pz.empty() && em_pz(np) && !em_pz(e.pos)) return e.pos;
        if (!mon_veto.empty() && vetoed(np) && !vetoed(e.pos)) return e.pos;
    }
    return np;
}

// A player standing in the zone is covered against any source, including a null one. The second
// test covers the other direction: a player inside the zone acting on a target that is not a
// player.
bool WorldSim::pz_bloqueia(const Entity* src, const Entity& dst) const {
    if (dst.is_player() && em_pz(dst.pos)) return true;
    return src && src->is_player() && !dst.is_player() && em_pz(src->pos);
}

Entity* WorldSim::nearest_player(Vector2 pos, double maxd, bool ignorar_pz) const {
    Entity* best = nullptr;
    double best_d = maxd;
    for (const EntityPtr& p : plist_) {
        if (!p->alive) continue;
        if (ignorar_pz && em_pz(p->pos)) continue;
        double d = dist(pos, p->pos);
        // The range is inclusive, and on equal distance the player later in plist_ wins. That
        // makes the list order part of the outcome.
        if (d <= best_d) {
            best_d = d;
            best = p.get();
        }
    }
    return best;
}

// --- services ---

void WorldSim::add_zone(int64_t owner_id, ZoneSpec spec) {
    spec.owner = owner_id;
    // At least one tick, so a delay of 0 gives next = 1. Values the caller put in owner, next,
    // left and i are overwritten.
    spec.next = std::max<int64_t>(1, tk(spec.spec.get_float("delay", 0.0)));
    spec.left = spec.spec.get_int("pulses", 1);
    spec.i = 0;
    zones.push_back(std::move(spec));
}

// Runs a cast in order: availability, the cast itself, the echo, then the cost in charges or
// cooldown. A spell with more than one charge is limited by its charge count, any other by the
// slot's cooldown. A null record acts as an empty one, with a single charge and a cooldown of 1
// second.
void WorldSim::cast_spell(Entity& p, int64_t slot, const SpellRec& d, EventList& ev) {
    static const engine::Dictionary NONE;
    const engine::Dictionary& rec = d ? *d : NONE;
    int64_t cargas = rec.get_int("charges", 1);
    bool gated = cargas > 1;
    if (gated) {
        // The first use of a slot creates a full set of charges. The maximum is then refreshed
        // from the record, since the stored state may come from an earlier value.
        ChargeState& cs = p.charges.get_or_add(slot, ChargeState{cargas, cargas, 0});
        cs.max = cargas;
        if (cs.n <= 0) {
            rules.fail(p, slot, "recarga", ev);
            return;
        }
    } else if (p.skill_cd(slot) > 0) {
        rules.fail(p, slot, "recarga", ev);
        return;
    }
    // A refused cast ends here, so it costs no charge, starts no cooldown and leaves no echo.
    if (!rules.cast(*this, p, slot, d, ev)) return;
    const engine::Variant& eco = rec.get("eco");
    // The "_eco_run" mark keeps a repeated cast from scheduling another echo, which would
    // otherwise go on without end. Aim point and facing are copied now, so later movement of the
    // caster does not alter the record.
    if (!eco.is_nil() && !rec.get_bool("_eco_run")) {
        engine::Dictionary e = eco.as_dict();
        echoes.push_back(EchoRecord{p.id, slot, tk(e.get_float("delay", 0.4)),
                                    e.get_float("mult", 0.6), p.aim_pt, p.facing});
    }
    if (gated) {
        // Looked up again: the cast may have touched the charge list.
        ChargeState& cs = p.charges.get_or_add(slot, ChargeState{cargas, cargas, 0});
        cs.n -= 1;
        // Recovery starts only if none is running. With 3 charges, the first cast leaves 2 and
        // starts the timer; a second cast before it ends leaves 1 and does not restart it.
        if (cs.tk <= 0) {
            double secs = 6.0;
            if (rec.get("charge_cd").is_number()) {
                secs = rec.get_float("charge_cd");
            } else if (rec.get("cooldown").is_number()) {
                secs = rec.get_float("cooldown");
            }
            // A recovery of 0 would never bring the charge back.
            cs.tk = std::max<int64_t>(1, tk(secs));
        }
        p.set_skill_cd(slot, tk(0.35));
    } else {
        p.set_skill_cd(slot, tk(rec.get_float("cooldown", 1.0)));
    }
}

// The window includes its far edge: at tick 100 with a window of 20, a kill at tick 80 counts and
// one at 79 does not.
int64_t WorldSim::kills_recent(int64_t pid, int64_t window_tk) const {
    auto it = kill_log.find(pid);
    if (it == kill_log.end()) return 0;
    return std::count_if(it->second.begin(), it->second.end(),
                         [&](int64_t t) { return tick - t <= window_tk; });
}

// Removes the nearest usable corpse within reach and returns it, so one corpse cannot be used
// twice. Nullopt means none was in range.
std::optional<Corpse> WorldSim::take_corpse(Vector2 pt, double reach) {
    int64_t best = -1;
    double best_d = reach;
    for (size_t i = 0; i < corpses.size(); ++i) {
        // The tk of a corpse is its last usable tick: one with tk equal to the current tick can
        // still be taken.
        if (corpses[i].tk < tick) continue;
        double d = dist(pt, corpses[i].pos);
        if (d <= best_d) {
            best_d = d;
            best = static_cast<int64_t>(i);
        }
    }
    if (best < 0) return std::nullopt;
    // Copied before the erase, which would destroy or overwrite the element.
    Corpse c = corpses[static_cast<size_t>(best)];
    corpses.erase(corpses.begin() + best);
    return c;
}

// Expects dir to have length 1, because it scales both the offset and the velocity. The shot
// starts at the owner's edge and keeps the attack value the owner had at launch.
void WorldSim::spawn_projectile(const Entity& owner, Vector2 dir, EventList& ev) {
    engine::Dictionary s = bal_section("projectile");
    double speed = s.get_float("speed");
    MonsterProjectile mp;
    mp.id = next_proj_++;
    mp.owner = owner.id;
    mp.atk = owner.atk;
    mp.pos = owner.pos + dir * static_cast<float>(owner.radius);
    mp.vel = dir * static_cast<float>(speed);
    mp.ttl = tk(s.get_float("ttl"));
    mp.r = s.get_float("radius");
    projectiles.push_back(mp);
    ev.push_back(SimEvent{{"t", "projetil"},
                          {"id", mp.id},
                          {"src", owner.id},
                          {"pos", mp.pos},
                          {"dir", dir},
                          {"speed", speed}});
}

void WorldSim::run_kill_hook(Entity& src, Entity& dst, const engine::Dictionary& hook,
                             EventList& ev) {
    rules.on_kill(*this, src, dst, hook, ev);
}

void WorldSim::run_land_hook(Entity& p, const SpellRec& s, EventList& ev) {
    rules.land(*this, p, s, ev);
}

bool WorldSim::equip_item(Entity& p, const std::string& id, EventList& ev) {
    bool ok = rules.equip(p, id, ev);
    // Stats are computed again only after a successful change; a refused one leaves them
    // untouched.
    if (ok) rules.apply_stats(p, false);
    return ok;
}

bool WorldSim::unequip_item(Entity& p, const std::string& slot, EventList& ev) {
    bool ok = rules.unequip(p, slot, ev);
    if (ok) rules.apply_stats(p, false);
    return ok;
}

std::vector<Vector2> WorldSim::astar_path(Vector2 from, Vector2 to, bool monstro) {
    PathGrid& grid = monstro ? astar_mon : astar;
    // Each grid is built on first use and then kept, so a change to col or mon_veto has no effect
    // on paths until the grid is reset, as load_map does.
    if (!grid.built()) grid.build(col, mon_veto, monstro);
    return grid.find(from, to);
}

// --- server operations ---

void WorldSim::take_out(const EntityPtr& e) {
    // The argument must not refer to an element of entities, remove_ or by_id: the erasures would
    // move or destroy it while e->id is still needed. Callers pass their own copy. plist_ is not
    // handled here, so removing a player needs a separate step.
    e->alive = false;
    entities.erase(std::remove(entities.begin(), entities.end(), e), entities.end());
    remove_.erase(std::remove(remove_.begin(), remove_.end(), e), remove_.end());
    by_id.erase(e->id);
    removidos_.push_back(e->id);
}

// Takes out the player's summons first, then the player, then what still refers to the id: owned
// effects, the kill log and links held by other entities.
void WorldSim::remove_player(Entity* p, EventList& ev) {
    if (!p) return;
    auto it = by_id.find(p->id);
    // Continues only if the index holds this very object under its id, so a player that was
    // already removed gives no second event.
    if (it == by_id.end() || it->second.get() != p) return;
    // This copy keeps the entity alive after the containers have let go of it.
    EntityPtr self = it->second;
    int64_t pid = self->id;
    // take_out erases from entities, which would invalidate a loop running over that list, so the
    // loop uses a copy.
    std::vector<EntityPtr> snapshot = entities;
    for (const EntityPtr& e : snapshot) {
        if (e->is_summon() && e->owner == pid) take_out(e);
    }
    take_out(self);
    plist_.erase(std::remove(plist_.begin(), plist_.end(), self), plist_.end());
    kill_log.erase(pid);

    auto owned = [pid](const auto& r) { return r.owner == pid; };
    std::erase_if(zones, owned);
    std::erase_if(echoes, owned);
    std::erase_if(channels, owned);
    std::erase_if(traps, owned);
    std::erase_if(pprojs, owned);

    for (const EntityPtr& e : entities) {
        // An id of -1 stands for no entity. Taunt and pull timers are zeroed with their links so
        // that neither effect continues without its source.
        if (e->target_id == pid) e->target_id = -1;
        if (e->taunt_by == pid) {
            e->taunt_by = -1;
            e->taunt_tk = 0;
        }
        if (e->pull_to == pid) {
            e->pull_to = -1;
            e->pull_tk = 0;
        }
        if (e->last_hit_by == pid) e->last_hit_by = -1;
        e->dano_por.erase(pid);
    }
    ev.push_back(SimEvent{{"t", "saiu"}, {"alvo", pid}});
}

// Compact hash of the main state. Entities are mixed in list order, so two worlds with the same
// entities in a different order generally give different values.
uint32_t WorldSim::state_hash() const {
    Digest h;
    h.mix(tick);
    h.mix(rng.state);
    for (const EntityPtr& e : entities) {
        h.mix(e->id);
        h.mix(e->alive ? 1 : 0);
        h.v2(e->pos);
        h.q(e->hp);
        h.q(e->mana);
        h.mix(e->ai_state);
        h.mix(e->level);
        h.mix(e->xp);
        h.mix(e->gold);
        h.mix(e->phase);
        h.mix(static_cast<int64_t>(e->status.size()));
        h.q(e->shield);
    }
    for (const SpellProjectile& p : pprojs) {
        h.mix(p.id);
        h.v2(p.pos);
    }
    for (const MonsterProjectile& p : projectiles) {
        h.mix(p.id);
        h.v2(p.pos);
    }
    return h.get();
}

// Starts from state_hash and adds the remaining fields in a fixed sequence. Adding, dropping or
// reordering a field changes the value, so only hashes made by the same sequence can be compared.
uint32_t WorldSim::full_hash() const {
    Digest h;
    h.mix(state_hash());
    for (const EntityPtr& e : entities) {
        h.text(e->kind);
        h.text(e->type);
        h.v2(e->facing);
        for (double v : {e->radius, e->hp_max, e->mana_max, e->atk, e->def, e->speed, e->inc_taken,
                         e->dealt_mult, e->slow_pct, e->ai_acc, e->res_mod, e->boss_left})
            h.q(v);
        for (int64_t v :
             {e->last_hit_by, e->atk_cd_tk, e->potion_cd_tk, e->guard_tk,   e->taunt_tk,
              e->taunt_by,    e->dash_tk,   e->dash_skill,   e->stun_tk,    e->slow_tk,
              e->pull_tk,     e->pull_to,   e->owner,        e->shield_tk,  e->fear_tk,
              e->sleep_tk,    e->invuln_tk, e->life_tk,      e->grupo,      e->dead_tk,
              e->last_seq,    e->ai_tk,     e->target_id,    e->stuck_tk,   e->path_i,
              e->path_tk,     e->group,     e->boss_tk,      e->boss_sp_tk, e->boss_count})
            h.mix(v);
        h.mix(e->stats_dirty ? 1 : 0);
        h.mix(e->summoned ? 1 : 0);
        for (Vector2 v :
             {e->dash_vel, e->aim_pt, e->checkpoint, e->spawn, e->goal, e->boss_dir, e->boss_pos2})
            h.v2(v);
        for (int64_t v : e->skill_cd_tk) h.mix(v);
        for (int64_t v : e->potions) h.mix(v);
        // The count precedes the entries, so a list's end is marked and its entries cannot pass
        // for the fields that follow.
        h.mix(static_cast<int64_t>(e->dano_por.size()));
        for (const auto& [pid, t] : e->dano_por) {
            h.mix(pid);
            h.mix(t);
        }
        h.mix(static_cast<int64_t>(e->dash_hit.size()));
        for (int64_t v : e->dash_hit) h.mix(v);
        h.mix(static_cast<int64_t>(e->charges.size()));
        for (const auto& [slot, c] : e->charges) {
            h.mix(slot);
            h.mix(c.n);
            h.mix(c.max);
            h.mix(c.tk);
        }
        h.mix(static_cast<int64_t>(e->path.size()));
        for (Vector2 v : e->path) h.v2(v);
        h.mix(static_cast<int64_t>(e->stats.size()));
        for (const auto& [k, v] : e->stats) {
            h.text(k);
            h.q(v);
        }
        for (const auto& [k, v] : e->pocoes_t) {
            h.text(k);
            h.mix(v);
        }
        for (const auto& [k, v] : e->equip) {
            h.text(k);
            h.text(v);
        }
        for (const auto& s : e->inventory) h.text(s);
        for (const auto& s : e->items) h.text(s);
        h.text(e->boss_act);
        h.text(e->cur_elem);
        for (const auto& s : e->status) h.value(s);
        for (const auto& b : e->buffs) h.value(b);
    }
    for (const MonsterProjectile& p : projectiles) {
        h.mix(p.owner);
        h.v2(p.vel);
        h.mix(p.ttl);
    }
    for (const ZoneSpec& z : zones) {
        h.mix(z.owner);
        h.mix(z.next);
        h.mix(z.left);
        h.mix(z.i);
    }
    for (const EchoRecord& e : echoes) {
        h.mix(e.owner);
        h.mix(e.slot);
        h.mix(e.tk);
        h.q(e.mult);
    }
    h.mix(static_cast<int64_t>(channels.size()));
    h.mix(static_cast<int64_t>(traps.size()));
    for (const SpellProjectile& p : pprojs) {
        h.v2(p.dir);
        h.q(p.speed);
        for (int64_t v : {p.owner, p.ttl, p.ttl0, p.pierce, p.delay, p.spark_tk}) h.mix(v);
        // Packs two flags into one number: ret adds 1 and homing adds 2, so both together give 3.
        h.mix((p.ret ? 1 : 0) | (p.homing ? 2 : 0));
        h.mix(static_cast<int64_t>(p.hits.size()));
    }
    for (const BeamChannel& c : channels) {
        for (int64_t v : {c.owner, c.slot, c.left, c.every, c.next}) h.mix(v);
        h.v2(c.dir);
    }
    for (const SpellTrap& t : traps) {
        for (int64_t v : {t.owner, t.arm, t.life}) h.mix(v);
        h.v2(t.pos);
    }
    for (const EntityPtr& e : entities) {
        for (const auto& [key, c] : e->twist_counters) {
            h.text(key);
            h.mix(c.n);
            h.mix(c.tk);
        }
    }
    for (const Corpse& c : corpses) {
        h.v2(c.pos);
        h.mix(c.tk);
    }
    for (const auto& [pid, ticks] : kill_log) {
        h.mix(pid);
        h.mix(static_cast<int64_t>(ticks.size()));
    }
    for (const SpawnGroup& g : spawn_groups) {
        h.mix(g.spawned ? 1 : 0);
        for (int64_t t : g.pend) h.mix(t);
    }
    // A world without a boss mixes -2 in place of the pending value.
    h.mix(boss_def_ ? boss_def_->pend : -2);
    // The id counters matter even when the entities are equal, since they decide the ids given to
    // whatever is created next.
    for (int64_t v : {next_id_, next_proj_, next_pp_, static_cast<int64_t>(pending_.size()),
                      static_cast<int64_t>(remove_.size())})
        h.mix(v);
    return h.get();
}

void WorldSim::set_player_level(Entity& p, int64_t lvl) {
    // The inner max keeps the upper bound from falling below 1, which std::clamp requires. With a
    // maximum of 50, a request for 80 gives 50.
    p.level = std::clamp<int64_t>(lvl, 1, std::max<int64_t>(1, rules.max_level()));
    // Uses the clamped level, not the requested one, so level and experience agree.
    p.xp = rules.xp_at_level(p.level);
    rules.apply_stats(p, true);
}

}  // namespace sim
