// The lasting companions of the spell engine: summons and totems, the orbit
// ring, auras, traps, curse zones, the kill hook and the loadout.
#include <algorithm>
#include <cmath>
#include <numbers>
#include <string>

#include "game/sim/distance.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/spell_engine.hpp"
#include "game/sim/spells.hpp"
#include "game/sim/stats.hpp"
#include "game/sim/status.hpp"

namespace sim {

using engine::Dictionary;
using engine::Variant;

namespace {

// A count of pulses: the whole part of a quotient, at least 1, kept finite.
int64_t whole_pulses(double duration, double every) {
    // An interval of 0 or less, or a NaN one, counts as a single pulse instead of dividing by
    // zero. 8.0 over 0.5 gives 16, and 7.9 over 0.5 gives 15.8, which is cut to 15.
    double q = every > 0.0 ? std::floor(duration / every) : 1.0;
    // The finite test comes first because a NaN would pass the comparison with 1.0, and casting it
    // to an integer is undefined.
    if (!std::isfinite(q) || q < 1.0) return 1;
    // The cap keeps the cast inside the range of int64_t however long the duration from the data
    // is.
    return q > 1e9 ? int64_t{1000000000} : static_cast<int64_t>(q);
}

// A lifetime in ticks; data or stats that make it 0 or less give one tick
// instead of a life that never ends.
int64_t life_ticks(int64_t t) {
    // update_allies counts down only lives above 0, so an ally left at 0 would stay until its
    // owner goes.
    return t > 0 ? t : 1;
}

// Loadout keys may be integers or short digit strings, so 3 and "3" name the same slot. Whatever
// cannot be read becomes 0, and apply_loadout then puts the number to valid_slot.
int64_t slot_number(const Variant& k) {
    if (k.is_int()) return k.as_int();
    if (!k.is_string()) return 0;
    const std::string s = k.as_string();
    // At most three characters, all digits: std::stoll can then neither throw nor overflow, and a
    // key such as "12a" is refused where stoll alone would read it as 12.
    if (s.empty() || s.size() > 3 ||
        !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return 0;
    return std::stoll(s);
}

}  // namespace

// Puts up `count` companions in a ring around the caster. Those over the cap push out the ones at
// the front of the caster's list, so a cast at the cap replaces and does not fail.
bool SpellEngine::summon(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    ev.push_back(cast_event(p, d, 2.0, 360.0));
    int64_t count = std::max<int64_t>(1, d.get_int("count", 1));
    // Only the living summons of this caster count towards the cap. New ones join at the back, so
    // the front is the next to go.
    std::vector<EntityPtr> mine;
    for (const EntityPtr& e : w.entities) {
        if (e->is_summon() && e->alive && e->owner == p.id) mine.push_back(e);
    }
    std::string criatura = d.get_string("criatura", "skeleton");
    for (int64_t i = 0; i < count; ++i) {
        // Checked before every single summon, so room is made one at a time. The pointer held in
        // `mine` keeps the entity valid through remove_ally and is erased only afterwards.
        if (mine.size() >= MAX_SUMMONS) {
            w.remove_ally(*mine.front(), ev);
            mine.erase(mine.begin());
        }
        // Even spacing with a half radian offset: a count of 4 gives about 0.5, 2.07, 3.64 and
        // 5.21 radians.
        double angle =
            2.0 * std::numbers::pi * static_cast<double>(i) / static_cast<double>(count) + 0.5;
        Vector2 place = p.pos + Vector2::from_angle(static_cast<float>(angle)) * 1.2f;
        // A place inside an obstacle falls back to the caster's own position, so the companion
        // still appears.
        if (!w.col.is_free(place, 0.4)) place = p.pos;
        Entity* a = w.add_ally(p, criatura, place, d, ev);
        if (!a) continue;
        a->life_tk = life_ticks(a->life_tk);
        // add_ally gives a plain pointer, but `mine` needs the owning one so that a later turn of
        // this loop can remove this companion too.
        auto it = w.by_id.find(a->id);
        if (it != w.by_id.end()) mine.push_back(it->second);
    }
    return true;
}

// Builds a spell record from the totem's configuration and launches one projectile with it. The
// projectile belongs to the totem's owner, so update_projectiles deals its hits in the owner's
// name.
void SpellEngine::totem_fire(WorldSim& w, Entity& totem, const Entity& target, EventList& ev) {
    const Dictionary& cfg = totem.cfg;
    Dictionary child = cfg.get_dict("child");
    // An empty child means a plain projectile; a child of any other form fires nothing.
    // update_allies has already set the cooldown by then, so such a totem still waits out its
    // interval.
    if (!child.empty() && child.get_string("forma", "proj") != "proj") return;
    Dictionary rec = child.empty() ? Dictionary{{"forma", "proj"}} : child;
    std::string id = cfg.get_string("id") + "_totem";
    rec.set("id", id);
    // The child's own mult wins when it is a number; otherwise child_mult of the totem applies,
    // and 0.5 if that is missing too.
    rec.set("mult", child.get("mult").is_number() ? child.get_float("mult")
                                                  : cfg.get_float("child_mult", 0.5));
    // The totem's own element, factor and look; where it has none the
    // defaults of the hit apply.
    for (const char* key : {"elem", "fator", "fx"}) {
        if (const Variant* v = cfg.find(key)) {
            rec.set(key, *v);
        } else {
            // Erased so that a value from the child cannot stand in for one that the totem lacks.
            rec.erase(key);
        }
    }
    int64_t pid = w.next_pproj();
    // Left before the event is sent, so no projectile is announced that does not exist.
    if (w.pprojs.size() >= MAX_PPROJ) return;
    SpellProjectile pr;
    pr.id = pid;
    pr.owner = totem.owner;
    pr.dir = toward(totem.pos, target.pos, totem.facing);
    pr.pos = totem.pos + pr.dir * 0.4f;
    pr.speed = safe_speed(child.get_float("speed", 12.0));
    // Twenty passes of update_projectiles, each worth 0.05 seconds, make one second of flight.
    // ttl0 keeps the starting value for the way back of a returning projectile.
    pr.ttl = pr.ttl0 = 20;
    pr.pierce = child.get_int("pierce", 0);
    ev.push_back(SimEvent{{"t", "proj_j"},
                          {"id", pr.id},
                          {"src", totem.id},
                          {"pos", pr.pos},
                          {"dir", pr.dir},
                          {"speed", pr.speed},
                          {"fx", rec.get_dict("fx")},
                          {"range", 10.0},
                          {"magia", id}});
    // The record is moved away only here, because the event above still reads its fx.
    pr.d = make_spell_rec(std::move(rec));
    w.pprojs.push_back(std::move(pr));
}

// Runs one tick for every living summon: first the checks that can end it, then its cooldown, its
// healing and taunting, and last either the shot of a totem or the walk and blow of a companion.
void SpellEngine::update_allies(WorldSim& w, EventList& ev) {
    // Goes by index because removals and hits in the body may change the entity list, which would
    // invalidate an iterator.
    for (size_t i = 0; i < w.entities.size(); ++i) {
        if (!w.entities[i]->is_summon() || !w.entities[i]->alive) continue;
        // This copy of the pointer keeps the companion valid even if it leaves the list during its
        // own turn.
        EntityPtr ap = w.entities[i];
        Entity& a = *ap;
        Entity* owner = w.get_entity(a.owner);
        // A companion never outlives its owner: a dead owner counts the same as a missing one.
        if (!owner || !owner->alive) {
            w.remove_ally(a, ev);
            continue;
        }
        // The life is spent before acting, so a companion with one tick left is removed without a
        // last attack.
        if (a.life_tk > 0) {
            a.life_tk -= 1;
            if (a.life_tk == 0) {
                w.remove_ally(a, ev);
                continue;
            }
        }
        if (a.atk_cd_tk > 0) a.atk_cd_tk -= 1;
        const Dictionary& cfg = a.cfg;

        double cura = cfg.get_float("cura_pct_s", 0.0);
        // Once every 20 ticks it heals the living player within 8.0 who has the lowest share of
        // health. With 30 of 100 and 50 of 200 the second is chosen, 0.25 against 0.30. As the
        // search starts at 1.0 and compares strictly, nobody is healed when all are full.
        if (cura > 0.0 && w.tick % 20 == 0) {
            Entity* low = nullptr;
            double frac = 1.0;
            for (const EntityPtr& pl : w.players()) {
                if (!pl->alive || dist(pl->pos, a.pos) > 8.0) continue;
                // The floor prevents a division by zero for a player whose maximum health is 0.
                double f = pl->hp / std::max(pl->hp_max, 1e-9);
                if (f < frac) {
                    frac = f;
                    low = pl.get();
                }
            }
            if (low) heal_share(*low, cura, ev);
        }
        // The taunt is set to 30 ticks but renewed every 20, so it outlasts the gap between two
        // pulses. Bosses are exempt.
        if (cfg.get_bool("taunt") && w.tick % 20 == 0) {
            for (const EntityPtr& e : w.entities) {
                if (!e->alive || !e->is_enemy() || e->is_boss()) continue;
                if (dist(e->pos, a.pos) > 6.0) continue;
                e->taunt_tk = 30;
                e->taunt_by = a.id;
            }
        }

        Entity* target = nullptr;
        // The distance is measured from the owner, not from the companion, so companions fight
        // what is close to the player and do not wander from enemy to enemy.
        double best = cfg.get_float("seek", 9.0);
        for (const EntityPtr& e : w.entities) {
            if (!e->alive || !e->is_enemy()) continue;
            double d = dist(e->pos, owner->pos);
            if (d < best) {
                best = d;
                target = e.get();
            }
        }

        if (cfg.get_bool("totem")) {
            // The only candidate is the enemy nearest to the owner. The totem holds its fire while
            // that one is beyond totem_range, and its cooldown stays ready.
            if (target && a.atk_cd_tk <= 0 &&
                dist(target->pos, a.pos) <= cfg.get_float("totem_range", 8.0)) {
                a.atk_cd_tk = std::max<int64_t>(1, tk(cfg.get_float("every", 1.0)));
                totem_fire(w, a, *target, ev);
            }
            // A totem never reaches the walking code below.
            continue;
        }
        if (target) {
            // The gap runs from edge to edge: centres 2.5 apart with radii of 0.5 each leave 1.5,
            // which is over the default 1.1, so it walks. At 2.0 apart the gap is 1.0 and it
            // strikes.
            double gap = dist(target->pos, a.pos) - a.radius - target->radius;
            if (gap > cfg.get_float("atk_range", 1.1)) {
                a.facing = toward(a.pos, target->pos, a.facing);
                a.pos = w.move_entity(a, a.facing * static_cast<float>(a.speed * DT));
            } else if (a.atk_cd_tk <= 0) {
                // Twenty ticks between blows. Walking and striking exclude each other within a
                // tick.
                a.atk_cd_tk = 20;
                a.facing = toward(a.pos, target->pos, a.facing);
                ev.push_back(SimEvent{{"t", "cast"},
                                      {"src", a.id},
                                      {"skill", 0},
                                      {"nome", "Ataque"},
                                      {"pos", a.pos},
                                      {"dir", a.facing},
                                      {"kind", "basic"},
                                      {"fx", Dictionary()}});
                Combat::hit(w, a, *target, 1.0, ev,
                            HitExtra{{"elem", cfg.get_string("elem", "fisico")},
                                     {"magia", a.summon_spell}});
            }
        } else if (dist(a.pos, owner->pos) > 2.5) {
            // With no enemy about it walks back, but only from beyond 2.5, so it does not crowd a
            // player who is standing still.
            a.facing = toward(a.pos, owner->pos, a.facing);
            a.pos = w.move_entity(a, a.facing * static_cast<float>(a.speed * DT));
        }
    }
}

bool SpellEngine::orbit(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    double duration = d.get_float("duration", 8.0);
    // An interval of 0 or less would divide the count of pulses by zero.
    double every = d.get_float("hit_every", 0.5);
    // Written as a negation so that a NaN is caught as well.
    if (!(every > 0.0)) every = DT;
    double radius = d.get_float("radius", 1.6);
    ev.push_back(cast_event(p, d, radius, 360.0));
    add_spell_zone(w, p,
                   Dictionary{{"kind", "orbit"},
                              {"pos", p.pos},
                              {"radius", radius},
                              {"pulses", whole_pulses(duration, every)},
                              {"every", every},
                              {"delay", every},
                              {"mult", d.get_float("mult", 0.3)},
                              {"follow", true},
                              {"scale", 1.0},
                              {"fx", d.get_dict("fx")},
                              {"orbit_n", d.get_int("count", 3)}},
                   rec);
    return true;
}

// Removes all aura zones of this player and builds them again from the current list, so repeated
// calls do not pile zones up. It reads the records that apply_loadout stores from key 100 on,
// which must be there first.
void SpellEngine::sync_auras(WorldSim& w, Entity& p) {
    // The test on the kind spares the player's other zones, such as an orbit or a curse.
    std::erase_if(w.zones, [&](const ZoneSpec& z) {
        return z.owner == p.id && z.spec.get_string("kind") == "aura";
    });
    for (const std::string& id : p.auras) {
        // The key follows from the first place of the id in the list, so a repeated id reads the
        // same record: in a, b, a the third entry uses key 100 again.
        size_t first =
            static_cast<size_t>(std::find(p.auras.begin(), p.auras.end(), id) - p.auras.begin());
        auto it = p.resolved.find(100 + static_cast<int64_t>(first));
        // A spell that did not resolve has no record under its key and simply gives no zone.
        if (it == p.resolved.end() || !it->second || it->second->empty()) continue;
        const Dictionary& d = *it->second;
        if (d.get_string("forma") != "aura") continue;
        double every = d.get_float("every", 1.0);
        // The pulse count is too large to run out in play; the zone goes when the next sync_auras
        // erases it.
        add_spell_zone(w, p,
                       Dictionary{{"kind", "aura"},
                                  {"pos", p.pos},
                                  {"radius", d.get_float("radius", 3.0)},
                                  {"pulses", 1000000000},
                                  {"every", every},
                                  {"delay", every},
                                  {"mult", d.get_float("mult", 0.0)},
                                  {"follow", true},
                                  {"scale", 1.0},
                                  {"fx", d.get_dict("fx")}},
                       it->second);
    }
}

// One pulse of an aura, in a fixed order: buffs and healing for the players, then the slow and the
// curse on enemies, then damage.
void SpellEngine::aura_pulse(WorldSim& w, Entity& owner, Vector2 pos, Dictionary& d,
                             EventList& ev) {
    double r = d.get_float("radius", 3.0);
    std::string id = d.get_string("id");
    std::vector<EntityPtr> friends;
    for (const EntityPtr& pl : w.players()) {
        // The owner always benefits from the aura, even if the pulse is centred somewhere out of
        // reach.
        if (pl->alive && (pl.get() == &owner || within(*pl, pos, r))) friends.push_back(pl);
    }
    Dictionary mods = d.get_dict("mods");
    if (!mods.empty()) {
        // Six ticks longer than the interval, so the buff is still running when the next pulse
        // renews it: 1.0 second gives 20 + 6 = 26 ticks. A player who leaves keeps it for that
        // remainder. The "a_" prefix keeps it apart from the "b_" buffs that an active spell
        // gives.
        int64_t ticks = life_ticks(tk(d.get_float("every", 1.0)) + 6);
        for (const EntityPtr& pl : friends) Stats::add_buff(*pl, "a_" + id, mods, ticks, owner.id);
    }
    for (const Variant& v : d.get_array("efeitos")) {
        if (!v.is_dict() || v.as_dict().get_string("t") != "heal_aliados") continue;
        double pct = v.as_dict().get_float("pct", 1.0);
        for (const EntityPtr& pl : friends) {
            if (pl->alive) heal_share(*pl, pct, ev);
        }
    }
    if (const Variant* emv = d.find("enemy_mods"); emv && emv->is_dict()) {
        const Dictionary& em = emv->as_dict();
        double slow = em.get_float("slow_pct", 0.0);
        // The curse lasts 1.5 seconds and the slow 1.2, both longer than the default interval of
        // 1.0, so an enemy that stays inside remains under them.
        Dictionary curse{{"t", "curse"},
                         {"inc_dano_recebido", em.get_float("inc_dano_recebido", 0.0)},
                         {"dano_causado", em.get_float("dano_causado", 0.0)},
                         {"res", em.get_float("res", 0.0)},
                         {"dur", 1.5}};
        static const std::string PREFIX = "inc_dano_recebido_";
        Dictionary per_elem;
        bool keyed = false;
        for (const auto& [k, v] : em) {
            if (!k.is_string()) continue;
            std::string key = k.as_string();
            // The rest of the key after the prefix names the element, so "inc_dano_recebido_x" is
            // stored under "x". The plain key without the last underscore is shorter and does not
            // match, and a bare prefix is left out because it would give an empty name.
            if (key.size() > PREFIX.size() && key.compare(0, PREFIX.size(), PREFIX) == 0) {
                per_elem.set(key.substr(PREFIX.size()), v.as_float());
                keyed = true;
            }
        }
        if (keyed) curse.set("inc_elem", per_elem);
        // An aura that only slows has every curse value at zero and must not put an empty curse on
        // enemies.
        bool cursing = keyed || curse.get_float("inc_dano_recebido") != 0.0 ||
                       curse.get_float("dano_causado") != 0.0 || curse.get_float("res") != 0.0;
        for (const EntityPtr& e : enemies_in_circle(w, pos, d.get_float("enemy_radius", r))) {
            if (slow > 0.0)
                Status::apply(w, owner, *e, Dictionary{{"t", "slow"}, {"pct", slow}, {"dur", 1.2}},
                              d, ev);
            if (cursing) Status::apply(w, owner, *e, curse, d, ev);
        }
    }
    // Damage comes last, so the hits fall on enemies that already carry the curse of this same
    // pulse. Without a mult above 0 the aura deals none.
    if (d.get_float("mult", 0.0) > 0.0) {
        std::vector<EntityPtr> targets = enemies_in_circle(w, pos, r);
        // A number in alvos limits the hits to the nearest enemies: 2 out of 5 leaves the two
        // closest. A negative value is raised to 0 first, since as a size_t it would become huge
        // and lift the limit.
        if (d.get("alvos").is_number()) {
            sort_by_distance(targets, pos);
            size_t n = static_cast<size_t>(std::max<int64_t>(0, d.get_int("alvos")));
            if (targets.size() > n) targets.resize(n);
        }
        for (const EntityPtr& e : targets) hit(w, owner, d, *e, 1.0, ev);
    }
}

bool SpellEngine::trap(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    // The limit covers the traps of all players together. New ones are appended and update_traps
    // keeps the order, so the front is the oldest.
    if (w.traps.size() >= MAX_TRAPS) w.traps.erase(w.traps.begin());
    Vector2 point = ground_point(p, d);
    double radius = d.get_float("radius", 1.5);
    SimEvent ce = cast_event(p, d, radius, 360.0);
    ce.set("point", point);
    ev.push_back(std::move(ce));
    SpellTrap t;
    t.owner = p.id;
    t.pos = point;
    t.radius = radius;
    // The trap shares the record it was cast with. apply_loadout makes new records, so a later
    // change of loadout does not alter a trap already on the ground.
    t.d = rec;
    t.arm = tk(d.get_float("arm", 0.5));
    t.life = life_ticks(tk(d.get_float("duration", 30.0)));
    w.traps.push_back(std::move(t));
    ev.push_back(SimEvent{{"t", "armadilha"},
                          {"src", p.id},
                          {"pos", point},
                          {"radius", radius},
                          {"fx", d.get_dict("fx")}});
    return true;
}

void SpellEngine::update_traps(WorldSim& w, EventList& ev) {
    // The list is moved out so that anything the hits add to w.traps cannot disturb this loop;
    // such traps are joined at the end.
    std::vector<SpellTrap> list = std::move(w.traps);
    w.traps.clear();
    std::vector<SpellTrap> kept;
    for (SpellTrap& t : list) {
        Entity* owner = w.get_entity(t.owner);
        // Only a missing owner removes the trap. One who is dead but still in the world keeps it.
        if (!owner || !t.d) continue;
        // Life runs while the trap is arming too, so the duration includes the arming time. During
        // arming it is not tested, so every trap is checked for enemies at least once.
        t.life -= 1;
        if (t.arm > 0) {
            t.arm -= 1;
            kept.push_back(std::move(t));
            continue;
        }
        double trigger = t.d->get_float("trigger_radius", 0.9);
        bool sprung = false;
        for (const EntityPtr& e : w.entities) {
            // The enemy's radius is added, so its edge is enough: with 0.9 and a radius of 0.5 the
            // trap springs at 1.4 between centres. The blast then uses the separate t.radius.
            if (e->alive && e->is_enemy() && dist(e->pos, t.pos) <= trigger + e->radius) {
                sprung = true;
                break;
            }
        }
        if (sprung) {
            Dictionary& d = *t.d;
            ev.push_back(SimEvent{{"t", "pulso"},
                                  {"zona", "trap"},
                                  {"src", owner->id},
                                  {"pos", t.pos},
                                  {"radius", t.radius},
                                  {"i", 1},
                                  {"n", 1},
                                  {"fx", d.get_dict("fx")},
                                  {"magia", d.get_string("id")}});
            SpellRec keep = t.d;
            for (const EntityPtr& e : enemies_in_circle(w, t.pos, t.radius))
                hit(w, *owner, *keep, *e, 1.0, ev);
            continue;
        }
        // Expiry is tested after the trigger, so a trap can still spring on its last tick. A
        // sprung one has already left the loop and is not kept.
        if (t.life > 0) kept.push_back(std::move(t));
    }
    // Joined behind the older ones, which preserves the order that trap() relies on when it drops
    // the front.
    for (SpellTrap& t : w.traps) kept.push_back(std::move(t));
    w.traps = std::move(kept);
}

bool SpellEngine::curse(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    Vector2 point = ground_point(p, d);
    double radius = d.get_float("radius", 2.5);
    SimEvent ce = cast_event(p, d, radius, 360.0);
    ce.set("point", point);
    ev.push_back(std::move(ce));
    Dictionary em = d.get_dict("enemy_mods");
    // The record belongs to the loadout and is shared between casts. Adding the effect to it
    // directly would leave one more curse in it after each cast.
    Dictionary copy = d;
    copy.set("forma", "curse");
    engine::Array efs = copy.get_array("efeitos");
    efs.push_back(Dictionary{{"t", "curse"},
                             {"inc_dano_recebido", em.get_float("inc_dano_recebido", 0.0)},
                             {"dano_causado", em.get_float("dano_causado", 0.0)},
                             {"res", em.get_float("res", 0.0)},
                             {"dur", 1.5}});
    copy.set("efeitos", efs);
    // The zone stays where it was cast. The default 6.0 seconds at 0.5 give 12 pulses, and a curse
    // of 1.5 seconds spans three of those intervals.
    add_spell_zone(w, p,
                   Dictionary{{"kind", "curse"},
                              {"pos", point},
                              {"radius", radius},
                              {"pulses", whole_pulses(d.get_float("duration", 6.0), 0.5)},
                              {"every", 0.5},
                              {"delay", 0.1},
                              {"mult", d.get_float("mult", 0.0)},
                              {"follow", false},
                              {"scale", 1.0},
                              {"fx", d.get_dict("fx")}},
                   make_spell_rec(std::move(copy)));
    return true;
}

void SpellEngine::on_kill(WorldSim& w, Entity& src, Entity& dead, const Dictionary& hook,
                          EventList& ev) {
    // The credit may belong to another entity than src. All rewards below go to the credited one,
    // and without one nothing happens.
    Entity* c = Status::credited(w, src);
    if (!c) return;
    if (hook.get_bool("reset_cd") && c->is_player()) {
        // The amount is taken off slots 1 to 6 and stops at 0. With reset_amount 2.0, a cooldown
        // of 100 ticks drops by 40 to 60.
        int64_t ticks = tk(hook.get_float("reset_amount", 99.0));
        for (int64_t s = 1; s <= 6; ++s)
            c->set_skill_cd(s, std::max<int64_t>(0, c->skill_cd(s) - ticks));
    }
    int64_t slot = hook.get_int("slot", 0);
    if (hook.has("cd_refund_pct") && c->is_player() && slot > 0) {
        // The refund is a share of the full cooldown, not of what is left: 25 percent of 8.0
        // seconds takes off 2.0. It comes on top of a reset above.
        int64_t ticks =
            tk(hook.get_float("cooldown", 0.0) * hook.get_float("cd_refund_pct") / 100.0);
        c->set_skill_cd(slot, std::max<int64_t>(0, c->skill_cd(slot) - ticks));
    }
    if (const Variant* xv = hook.find("explode"); xv && xv->is_dict()) {
        const Dictionary& x = xv->as_dict();
        double radius = x.get_float("radius", 1.5);
        double mult = x.get_float("mult", 0.5);
        Vector2 at = dead.pos;
        // By index and with a copied pointer, because each hit may change the entity list. The
        // dead one itself is left out.
        for (size_t i = 0; i < w.entities.size(); ++i) {
            EntityPtr e = w.entities[i];
            if (e.get() == &dead || !e->alive || !e->is_enemy()) continue;
            if (within(*e, at, radius)) Combat::hit(w, *c, *e, mult, ev);
        }
    }
}

// Rebuilds all resolved spells. The stats are refreshed before anything is resolved from the
// player, then come the slots, the legacy spells and the auras. A null world is allowed and only
// leaves the zones alone.
void SpellEngine::apply_loadout(WorldSim* w, Entity& p) {
    Stats::refresh(p);
    // Cleared first so that spells taken out of the loadout do not linger, and so that the next
    // loop can tell the empty slots.
    p.resolved.clear();
    for (const auto& [k, v] : p.loadout) {
        int64_t slot = slot_number(k);
        if (!Entity::valid_slot(slot) || !v.is_dict()) continue;
        const Dictionary& entry = v.as_dict();
        std::vector<std::string> runas;
        for (const Variant& r : entry.get_array("runas")) {
            if (r.is_string()) runas.push_back(r.as_string());
        }
        ResolvedSpell rec = Spells::resolve(p, entry.get_string("id"), runas);
        // A spell that resolves to nothing leaves its slot open, so for slots 1 to 4 the legacy
        // spell can still fill it.
        if (!rec.empty()) p.resolved[slot] = make_spell_rec(std::move(rec));
    }
    for (int64_t n = 1; n <= 4; ++n) {
        if (p.resolved.count(n)) continue;
        ResolvedSpell rec = Spells::resolve_legacy(p, n);
        if (!rec.empty()) p.resolved[n] = make_spell_rec(std::move(rec));
    }
    // Auras live from key 100 upwards, by their place in the list. A failed one leaves a gap and
    // does not shift the rest. sync_auras computes the same key, so both must change together.
    for (size_t i = 0; i < p.auras.size(); ++i) {
        ResolvedSpell rec = Spells::resolve(p, p.auras[i]);
        if (!rec.empty())
            p.resolved[100 + static_cast<int64_t>(i)] = make_spell_rec(std::move(rec));
    }
    if (w) sync_auras(*w, p);
}

}  // namespace sim
