/*
 * Turns a resolved spell record into events, damage, effects and zones. A cast stores its slot in
 * the record and picks a handler by `forma`; the handler finds targets, raises the "cast" event,
 * and then either hits at once or adds a zone that hits later through `zone_pulse`. Both paths
 * meet in `hit`, which works out the multiplier, rolls the damage and applies the effects meant
 * for the target. Effects meant for the caster or allies go through `cast_effects` once per cast
 * instead. Records are shared between the cast and its zones, so a changed multiplier goes into a
 * copy, while the slot and the cached hit options are written into the record itself.
 */
#include "game/sim/spell_engine.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/rounding.hpp"
#include "game/sim/distance.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/spell_twist.hpp"
#include "game/sim/stats.hpp"
#include "game/sim/status.hpp"

namespace sim {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

bool is_modifier(const std::string& t) {
    return std::find(SpellEngine::MODIFIER_EFFECTS.begin(), SpellEngine::MODIFIER_EFFECTS.end(),
                     t) != SpellEngine::MODIFIER_EFFECTS.end();
}

// Bosses count as elite, so `mult_elite_pct` applies to them without an "elite" flag in their
// config.
bool is_elite(const Entity& e) {
    return e.is_boss() || (e.kind.code() == EntityKind::Code::MONSTER && e.cfg.get_bool("elite"));
}

// Entries of "efeitos" that are not dictionaries are skipped, so callers can read fields without
// checking the type.
std::vector<Dictionary> effects_of(const Dictionary& d) {
    std::vector<Dictionary> out;
    for (const Variant& v : d.get_array("efeitos")) {
        if (v.is_dict()) out.push_back(v.as_dict());
    }
    return out;
}

}  // namespace

void SpellEngine::heal_amount(Entity& e, double amount, EventList& ev) {
    amount = std::min(amount, e.hp_max - e.hp);
    // Written as a negated test so that a NaN amount is refused along with zero, negative amounts
    // and heals on a full target.
    if (!(amount > 0.0)) return;
    e.hp += amount;
    // Health gains the exact amount while the event carries whole points: a heal of 7.8 adds 7.8
    // and reports 7.
    ev.push_back(SimEvent{
        {"t", "cura"}, {"alvo", e.id}, {"valor", engine::trunc_to_int(amount)}, {"pos", e.pos}});
}

void SpellEngine::heal_share(Entity& e, double pct, EventList& ev) {
    heal_amount(e, e.hp_max * pct / 100.0, ev);
}

// Stops at the first matching event, so one hop tags at most one "dano" entry. A hop that raised
// no damage event for the target leaves the list as it was.
void SpellEngine::mark_chain(EventList& ev, size_t from, int64_t target, int64_t j) {
    for (size_t i = from; i < ev.size(); ++i) {
        if (ev[i].get_string("t") == "dano" && ev[i].get_int("alvo", -1) == target) {
            ev[i].set("cadeia", j);
            return;
        }
    }
}

bool SpellEngine::within(const Entity& e, Vector2 centre, double r) {
    // A body of radius 0.5 whose centre is 5.0 away is within 4.5, because its edge touches the
    // circle.
    return dist(e.pos, centre) - e.radius <= r;
}

bool SpellEngine::is_held(const Entity& e) {
    return e.stun_tk > 0 || e.slow_tk > 0 || e.slow_pct > 0.0;
}

// With `inner` at 2.0, an enemy of radius 0.5 centred 1.6 away is included, since its far edge
// reaches 2.1; at 1.4 it reaches 1.9 and is left out. An `inner` of 0 makes the area a full disc.
std::vector<EntityPtr> SpellEngine::enemies_in_circle(const WorldSim& w, Vector2 centre,
                                                      double radius, double inner) {
    std::vector<EntityPtr> out;
    for (const EntityPtr& e : w.entities) {
        if (!e->alive || !e->is_enemy()) continue;
        double d = dist(e->pos, centre);
        if (d - e->radius <= radius && d + e->radius >= inner) out.push_back(e);
    }
    return out;
}

std::vector<EntityPtr> SpellEngine::line_targets(const WorldSim& w, Vector2 origin, Vector2 dir,
                                                 double reach, double half_width) {
    std::vector<EntityPtr> out;
    Vector2 n = dir.normalized();
    // A zero direction has no line to follow, so nothing is hit.
    if (n == Vector2()) return out;
    for (const EntityPtr& e : w.entities) {
        if (!e->alive || !e->is_enemy()) continue;
        Vector2 v = e->pos - origin;
        // `t` is the distance along the line and `l` the distance to its side. Both are widened by
        // the body radius: with a half width of 0.6 and a body of 0.5, a centre up to 1.1 to the
        // side still counts. The same margin applies behind the origin and past the reach.
        double t = v.dot(n);
        double l = std::fabs(static_cast<double>(n.cross(v)));
        if (t >= -e->radius && t <= reach + e->radius && l - e->radius <= half_width)
            out.push_back(e);
    }
    return out;
}

EntityPtr SpellEngine::nearest_in_cone(const WorldSim& w, Vector2 origin, Vector2 facing,
                                       double reach, double cone_deg) {
    EntityPtr best;
    double best_d = 0.0;
    for (const EntityPtr& e : w.entities) {
        if (!e->alive || !e->is_enemy() || !Combat::in_cone(origin, facing, *e, reach, cone_deg))
            continue;
        double d = dist(e->pos, origin);
        // The strict comparison keeps the earlier entity on a tie. Distance is taken between
        // centres here, without the body radius.
        if (!best || d < best_d) {
            best_d = d;
            best = e;
        }
    }
    return best;
}

void SpellEngine::sort_by_distance(std::vector<EntityPtr>& list, Vector2 pt) {
    std::stable_sort(list.begin(), list.end(), [&](const EntityPtr& a, const EntityPtr& b) {
        return a->pos.distance_squared_to(pt) < b->pos.distance_squared_to(pt);
    });
}

Vector2 SpellEngine::ground_point(const Entity& p, const Dictionary& d) {
    // A zero aim point stands for no aim, and the point then falls 3 units ahead of the caster.
    Vector2 pt = p.aim_pt == Vector2() ? p.pos + p.facing * 3.0f : p.aim_pt;
    double range = d.get_float("range", 7.0);
    double len = dist(pt, p.pos);
    // An aim beyond the range is pulled back along the same direction: aimed 10 away with a range
    // of 7, the point lands 7 away. A range of zero or less gives the caster's own position.
    if (len > range) {
        if (range <= 0.0) return p.pos;
        pt = p.pos + (pt - p.pos) / static_cast<float>(len) * static_cast<float>(range);
    }
    return pt;
}

// Folds the record's own fields and its modifier effects into one set of options. Once "_extra" is
// cached, later changes to the crit, leech, element or kill fields no longer reach the hits. The
// multiplier is left out of the cache, so a copied record can take a new "mult" and keep its
// cached options.
HitExtra SpellEngine::hit_extra(Dictionary& d) {
    if (const Variant* c = d.find("_extra"); c && c->is_dict()) return c->as_dict();
    std::string elem = d.get_string("elem", "fisico");
    double crit = d.get_float("crit_extra");
    double leech = d.get_float("leech_extra");
    const Dictionary* on_kill = nullptr;
    std::vector<Dictionary> efs = effects_of(d);
    for (const Dictionary& ef : efs) {
        std::string t = ef.get_string("t");
        // A crit bonus aimed at "self" is skipped because `cast_effects` grants it as a timed
        // buff; adding it here would count it twice.
        if (t == "crit_bonus" && ef.get_string("alvo") != "self") crit += ef.get_float("chance");
        if (t == "leech") leech += ef.get_float("pct");
        // Points into `efs`, which must stay alive and unchanged until the hook is built. With
        // several "on_kill" entries the last one wins.
        if (t == "on_kill") on_kill = &ef;
    }
    HitExtra x{{"fator", d.get_float("fator", 1.0)},
               {"elem", elem},
               {"crit_extra", crit},
               {"crit_mult_extra", d.get_float("crit_mult_extra")},
               {"leech_extra", leech},
               {"magia", d.get_string("id")},
               {"pen", d.get_dict("ls").get_float("pen_" + elem)}};
    if (on_kill) {
        // The hook travels without the spell record, so the slot and cooldown are stored in it.
        // The slot must therefore be set before the first hit, which `cast` does.
        Dictionary hook = *on_kill;
        hook.set("slot", d.get_int("_slot", 0));
        hook.set("cooldown", d.get_float("cooldown", 0.0));
        x.set("on_kill", hook);
    }
    d.set("_extra", x);
    return x;
}

// Order matters: twists adjust the multiplier first, the bonuses multiply it, damage is rolled,
// survivors receive effects, and the twist's closing step sees the damage and whether the target
// died. A multiplier of zero or less skips the roll but still applies the effects, which lets a
// spell do nothing but control.
int64_t SpellEngine::hit(WorldSim& w, Entity& caster, Dictionary& d, Entity& target, double scale,
                         EventList& ev) {
    // Area forms collect their targets before hitting, so one that died from an earlier hit of the
    // same cast is dropped here.
    if (!target.alive) return 0;
    double m = d.get_float("mult", 0.0) * scale;
    HitExtra extra = hit_extra(d);
    Dictionary twist = d.get_dict("twist");
    if (!twist.empty()) m = SpellTwist::pre(w, caster, d, extra, target, m);
    // Half a point of tolerance counts as full health: with a maximum of 100, 99.5 qualifies and
    // 99.4 does not.
    if (twist.get_string("t") == "crit_primeiro" && target.hp >= target.hp_max - 0.5)
        extra.set("crit_forcado", true);
    std::vector<Dictionary> efs = effects_of(d);

    int64_t dmg = 0;
    if (m > 0.0) {
        for (const Dictionary& ef : efs) {
            std::string t = ef.get_string("t");
            if (t == "execute") {
                // The caster's `exec_pct` raises the threshold in percentage points: 30 plus 5
                // triggers below 35% health. By default the multiplier is then doubled, or raised
                // by 30% against a boss.
                double pct = ef.get_float("hp_pct", 30.0) + Stats::g(caster, "exec_pct");
                if (target.hp < target.hp_max * pct / 100.0) {
                    m *= target.is_boss() ? 1.0 + ef.get_float("boss_mult_extra", 0.3)
                                          : 1.0 + ef.get_float("mult_extra", 1.0);
                }
            } else if (t == "bonus_por_morte") {
                // Recent kills add `pct` each up to `cap`: with the defaults, 12 kills give 1.12
                // and 40 kills give 1.30.
                double n =
                    static_cast<double>(w.kills_recent(caster.id, tk(ef.get_float("janela", 5.0))));
                m *=
                    1.0 + std::min(ef.get_float("cap", 30.0), ef.get_float("pct", 1.0) * n) / 100.0;
            }
        }
        if (is_elite(target)) m *= 1.0 + d.get_float("mult_elite_pct") / 100.0;
        double preso = d.get_dict("ls").get_float("inc_dano_preso");
        // Tested before the effects below are applied, so a stun or slow from this hit helps later
        // hits and not this one.
        if (preso != 0.0 && is_held(target)) m *= 1.0 + preso / 100.0;
        dmg = Combat::hit(w, caster, target, m, ev, extra);
    }

    if (target.alive) {
        const Dictionary* refund_hook = nullptr;
        for (const Dictionary& ef : efs) {
            // Looks for a kill refund first, so that a "mark" anywhere in the list can carry it,
            // whatever the order of the effects.
            if (ef.get_string("t") == "on_kill" && ef.has("cd_refund_pct")) {
                refund_hook = &ef;
                break;
            }
        }
        for (const Dictionary& ef : efs) {
            std::string t = ef.get_string("t");
            // These types are handled in the multiplier, in the hit options or at cast time, and
            // must not reach the status rules as well.
            if (is_modifier(t) || t == "buff" || t == "bonus_por_morte") continue;
            if (ef.get_string("alvo") == "self") continue;
            if (t == "mark" && refund_hook) {
                // The refund is written into a copy of the effect, together with all that is
                // needed to pay the owner back when the target dies later.
                Dictionary mark = ef;
                mark.set("refund", MarkRefund{{"owner", caster.id},
                                              {"slot", d.get_int("_slot", 0)},
                                              {"pct", refund_hook->get_float("cd_refund_pct")},
                                              {"cooldown", d.get_float("cooldown", 0.0)}});
                Status::apply(w, caster, target, mark, d, ev);
            } else {
                Status::apply(w, caster, target, ef, d, ev);
            }
        }
    }
    if (!twist.empty()) SpellTwist::post(w, caster, d, extra, target, dmg, !target.alive, ev);
    return dmg;
}

// Each hop picks the nearest enemy not yet hit, measured from the last target to the body's edge.
// The decay builds up: at 0.85 the first hop deals 85% and the second 72.25%. The chain ends early
// when nobody is in range.
void SpellEngine::chain(WorldSim& w, Entity& caster, Dictionary& d, Entity& first, double /*mult*/,
                        EventList& ev) {
    Dictionary c = d.get_dict("chain");
    int64_t jumps = c.get_int("jumps", 0);
    double range = c.get_float("range", 3.0);
    double decay = c.get_float("decay", 0.85);
    // The first target is listed from the start, so the chain cannot return to it or to an enemy
    // it already jumped to.
    std::vector<int64_t> done{first.id};
    Vector2 cur = first.pos;
    double scale = 1.0;
    for (int64_t j = 1; j <= jumps; ++j) {
        EntityPtr next;
        double best = range;
        for (const EntityPtr& e : w.entities) {
            if (!e->alive || !e->is_enemy()) continue;
            if (std::find(done.begin(), done.end(), e->id) != done.end()) continue;
            double dd = dist(e->pos, cur) - e->radius;
            // Equal distances: the later entity wins.
            if (dd <= best) {
                best = dd;
                next = e;
            }
        }
        if (!next) return;
        scale *= decay;
        ev.push_back(SimEvent{{"t", "corrente"},
                              {"src", caster.id},
                              {"de", cur},
                              {"para", next->pos},
                              {"i", j},
                              {"dist0", 0.0}});
        done.push_back(next->id);
        // Taken after the "corrente" event, so `mark_chain` searches just the events raised by
        // this hit.
        size_t from = ev.size();
        hit(w, caster, d, *next, scale, ev);
        mark_chain(ev, from, next->id, j);
        // Read after the hit, so the next jump starts from where the target stands now, even if
        // the hit killed it.
        cur = next->pos;
    }
}

// The zero fields are defaults that keep the event's shape the same for every form; a handler
// overwrites what it needs, as `linha` does with "tiro".
SimEvent SpellEngine::cast_event(const Entity& p, const Dictionary& d, double alcance,
                                 double arco) {
    std::string forma = d.get_string("forma");
    return SimEvent{{"t", "cast"},
                    {"src", p.id},
                    {"skill", d.get_int("_slot", 0)},
                    {"nome", d.get_string("nome")},
                    {"kind", forma},
                    {"forma", forma},
                    {"mira", d.get_string("mira")},
                    {"alcance", alcance},
                    {"arco", arco},
                    {"pos", p.pos},
                    {"dir", p.facing},
                    {"fx", d.get_dict("fx")},
                    {"back", false},
                    {"dist", 0.0},
                    {"tiro", 0.0},
                    {"magia", d.get_string("id")}};
}

// Runs once per cast however many targets were hit, so self buffs and ally heals do not multiply
// with the number of enemies.
void SpellEngine::cast_effects(WorldSim& w, Entity& p, const Dictionary& d, Vector2 centre,
                               double radius, EventList& ev) {
    std::string id = d.get_string("id");
    for (const Dictionary& ef : effects_of(d)) {
        std::string t = ef.get_string("t");
        bool self = ef.get_string("alvo") == "self";
        if (t == "heal_aliados") {
            double pct = ef.get_float("pct", 5.0);
            if (self) {
                heal_share(p, pct, ev);
                continue;
            }
            // The heal reaches at least 3 units even for a spell with a small radius. The caster
            // is included wherever the centre lies, provided it is alive.
            double r = std::max(radius, 3.0);
            for (const EntityPtr& pl : w.players()) {
                if (pl->alive && (pl.get() == &p || within(*pl, centre, r)))
                    heal_share(*pl, pct, ev);
            }
        } else if (t == "invuln") {
            // Keeps the longer duration, so a short invulnerability cannot cut off one that has
            // more ticks left.
            p.invuln_tk = std::max(p.invuln_tk, tk(ef.get_float("dur", 0.4)));
        } else if (t == "buff" && self) {
            Stats::add_buff(p, "e_" + id, ef.get_dict("mods"), tk(ef.get_float("dur", 5.0)), p.id);
        } else if (t == "crit_bonus" && self) {
            // The "c_" prefix keeps this buff's key apart from the "e_" key of a plain buff from
            // the same spell.
            Stats::add_buff(p, "c_" + id, Dictionary{{"crit_chance", ef.get_float("chance", 50.0)}},
                            tk(ef.get_float("dur", 4.0)));
        } else if (t == "slow" && self) {
            // `hit` skips effects aimed at "self", so a slow the caster puts on itself is applied
            // here, with the caster as both source and target.
            Status::apply(w, p, p, ef, d, ev);
        }
    }
}

void SpellEngine::add_spell_zone(WorldSim& w, const Entity& owner, Dictionary spec, SpellRec def) {
    ZoneSpec z;
    z.spec = std::move(spec);
    z.def = std::move(def);
    w.add_zone(owner.id, std::move(z));
}

// A missing record or an unknown form returns false. A handler that refuses also returns false,
// and the cast twist is then skipped.
bool SpellEngine::cast(WorldSim& w, Entity& p, int64_t slot, const SpellRec& d, EventList& ev) {
    if (!d) return false;
    // Written before the dispatch because the cast event, the refusals and the cached kill hook
    // all read the slot from the record.
    d->set("_slot", slot);
    std::string forma = d->get_string("forma");
    bool ok = false;
    if (forma == "cone") {
        // The handlers below take the shared record itself, so a zone they add can keep using it
        // after the cast has ended.
        ok = cone(w, p, d, ev);
    } else if (forma == "single" || forma == "chain") {
        ok = single(w, p, d, ev);
    } else if (forma == "nova") {
        ok = nova(w, p, d, ev);
    } else if (forma == "linha") {
        ok = linha(w, p, d, ev);
    } else if (forma == "ground") {
        ok = ground(w, p, d, ev);
    } else if (forma == "proj") {
        ok = proj(w, p, d, ev);
    } else if (forma == "hook") {
        // Every target the hook hits is pulled.
        d->set("pull", true);
        ok = proj(w, p, d, ev);
    } else if (forma == "beam") {
        ok = beam(w, p, d, ev);
    } else if (forma == "move") {
        ok = move(w, p, d, ev);
    } else if (forma == "buff") {
        ok = buff(w, p, d, ev);
    } else if (forma == "summon") {
        ok = summon(w, p, d, ev);
    } else if (forma == "orbit") {
        ok = orbit(w, p, d, ev);
    } else if (forma == "trap") {
        ok = trap(w, p, d, ev);
    } else if (forma == "curse") {
        ok = curse(w, p, d, ev);
    } else if (forma == "aura") {
        // Auras act through their zones.
        ok = true;
    }
    if (ok && d->has("cast_twist")) SpellTwist::on_cast(w, p, *d, ev);
    return ok;
}

bool SpellEngine::cone(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    double reach = d.get_float("range", 2.0);
    double deg = d.get_float("cone_deg", 90.0);
    ev.push_back(cast_event(p, d, reach, deg));
    // Targets are gathered before the first hit, so nothing a hit does to the entity list can
    // disturb the scan.
    std::vector<EntityPtr> targets;
    for (const EntityPtr& e : w.entities) {
        if (e->alive && e->is_enemy() && Combat::in_cone(p.pos, p.facing, *e, reach, deg))
            targets.push_back(e);
    }
    // With a limit, the nearest targets are kept and a negative limit counts as zero. Without one,
    // every target is hit in entity order.
    if (d.get("hits_max").is_number()) {
        size_t n = static_cast<size_t>(std::max<int64_t>(0, d.get_int("hits_max")));
        sort_by_distance(targets, p.pos);
        if (targets.size() > n) targets.resize(n);
    }
    for (const EntityPtr& e : targets) hit(w, p, d, *e, 1.0, ev);
    cast_effects(w, p, d, p.pos, reach, ev);
    return true;
}

bool SpellEngine::single(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    double reach = d.get_float("range", 2.0);
    double deg = d.get_float("cone_deg", 120.0);
    // The target is looked up before any event is raised, so a refused cast leaves just the
    // failure and no "cast" event.
    EntityPtr target = nearest_in_cone(w, p.pos, p.facing, reach, deg);
    if (!target) {
        w.rules.fail(p, d.get_int("_slot", 0), "alvo", ev);
        return false;
    }
    ev.push_back(cast_event(p, d, reach, deg));
    hit(w, p, d, *target, 1.0, ev);
    if (d.has("chain")) chain(w, p, d, *target, 1.0, ev);
    cast_effects(w, p, d, p.pos, reach, ev);
    return true;
}

bool SpellEngine::nova(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    Array waves = d.get_array("waves");
    double reach = d.get_float("radius", 3.0);
    if (!waves.empty()) {
        // The event and the cast effects use the widest wave: radii of 2, 4 and 3 give a reach of
        // 4.
        reach = 0.0;
        for (const Variant& v : waves)
            reach = std::max(reach, v.as_dict().get_float("radius", 3.0));
    }
    ev.push_back(cast_event(p, d, reach, 360.0));
    if (waves.empty()) {
        for (const EntityPtr& e : enemies_in_circle(w, p.pos, reach, d.get_float("inner", 0.0)))
            hit(w, p, d, *e, 1.0, ev);
    } else {
        double base = d.get_float("mult", 1.0);
        for (const Variant& v : waves) {
            Dictionary wave = v.as_dict();
            // `hit` multiplies by the record's own "mult", so a wave's value is turned into a
            // ratio: with a base of 2.0 and a wave of 1.0 the scale is 0.5, and the hit uses 1.0.
            double scale = base > 0.0 ? wave.get_float("mult", base) / std::max(base, 0.0001) : 1.0;
            double r = wave.get_float("radius", 3.0);
            double inner = wave.get_float("inner", 0.0);
            double delay = wave.get_float("delay", 0.0);
            // Waves without a delay hit at once. The others become zones of one pulse that follow
            // the caster and share the record, with their ratio kept as the zone's scale.
            if (delay <= 0.0) {
                for (const EntityPtr& e : enemies_in_circle(w, p.pos, r, inner))
                    hit(w, p, d, *e, scale, ev);
                continue;
            }
            add_spell_zone(w, p,
                           Dictionary{{"kind", "nova"},
                                      {"pos", p.pos},
                                      {"radius", r},
                                      {"inner", inner},
                                      {"pulses", 1},
                                      {"delay", delay},
                                      {"mult", d.get_float("mult", 0.0)},
                                      {"follow", true},
                                      {"scale", scale},
                                      {"fx", d.get_dict("fx")}},
                           rec);
        }
    }
    cast_effects(w, p, d, p.pos, reach, ev);
    return true;
}

bool SpellEngine::linha(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    double reach = d.get_float("range", 6.0);
    SimEvent ce = cast_event(p, d, reach, 0.0);
    // Overwrites the default zero so the event carries the length of the line.
    ce.set("tiro", reach);
    ev.push_back(std::move(ce));
    for (const EntityPtr& e :
         line_targets(w, p.pos, p.facing, reach, d.get_float("half_width", 0.6)))
        hit(w, p, d, *e, 1.0, ev);
    cast_effects(w, p, d, p.pos, reach, ev);
    return true;
}

bool SpellEngine::ground(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    Vector2 point = ground_point(p, d);
    SpellRec def = rec;
    if (const Variant* cv = d.find("corpse"); cv && cv->is_dict()) {
        // The corpse is searched around the aimed point, not around the caster. Without one the
        // cast is refused before any event or zone exists.
        std::optional<Corpse> c = w.take_corpse(point, d.get_float("range", 6.0));
        if (!c) {
            w.rules.fail(p, d.get_int("_slot", 0), "alvo", ev);
            return false;
        }
        point = c->pos;
        double pct = cv->as_dict().get_float("pct_hp", 12.0);
        Dictionary copy = d;
        // Adds a share of the corpse's maximum health, expressed in units of the caster's attack:
        // 200 health at 12% with 24 attack adds 1.0 to the multiplier. The floor of 1.0 prevents a
        // division by zero. The copy keeps the bonus out of the shared record, where it would pile
        // up with each cast.
        copy.set("mult", d.get_float("mult", 0.8) + c->hp_max * pct / 100.0 / std::max(p.atk, 1.0));
        def = make_spell_rec(std::move(copy));
    }
    double radius = d.get_float("radius", 2.0);
    SimEvent ce = cast_event(p, d, radius, 360.0);
    ce.set("point", point);
    ev.push_back(std::move(ce));
    Dictionary spec{{"kind", "ground"},
                    {"pos", point},
                    {"radius", radius},
                    {"pulses", d.get_int("pulses", 1)},
                    {"every", d.get_float("every", 0.5)},
                    {"delay", d.get_float("delay", 0.3)},
                    {"mult", d.get_float("mult", 0.0)},
                    {"follow", d.get_bool("follow", false)},
                    {"random", d.get_bool("random", false)},
                    {"scale", 1.0},
                    {"fx", d.get_dict("fx")}};
    // The hole applies just to the "ring" shape; other shapes leave the key out and the pulse
    // reads it as 0.
    if (d.get_string("shape") == "ring") spec.set("inner", d.get_float("inner", 0.0));
    add_spell_zone(w, p, std::move(spec), std::move(def));
    cast_effects(w, p, d, point, radius, ev);
    return true;
}

void SpellEngine::zone_pulse(WorldSim& w, Entity* owner, ZoneSpec& zone, EventList& ev) {
    // A pulse needs a living link to both its owner and its record, since hits take their source
    // from one and their values from the other.
    if (!owner || !zone.def) return;
    // Copied out first: adding a zone below may move the zone list.
    SpellRec def = zone.def;
    Dictionary spec = zone.spec;
    int64_t i = zone.i;
    Dictionary& d = *def;

    Vector2 pos = spec.get_vector2("pos");
    double radius = spec.get_float("radius", 0.0);
    double scale = spec.get_float("scale", 1.0);
    if (spec.get_bool("random")) {
        double a = w.rng.rangef(0.0, 2.0 * std::numbers::pi);
        double u = w.rng.randf();
        // Spreads the strike evenly over 90% of the zone's radius: radius 4 with a draw of 0.25
        // lands 1.8 from the centre. This must come before `radius` is replaced below by the size
        // of the strike.
        pos = pos + Vector2::from_angle(static_cast<float>(a)) * std::sqrt(u) * radius * 0.9;
        if (d.get("pulse_radius").is_number()) {
            radius = d.get_float("pulse_radius");
        } else if (d.get("strike_radius").is_number()) {
            radius = d.get_float("strike_radius");
        } else {
            radius = 1.0;
        }
        if (const Variant* sv = d.find("strike_field"); sv && sv->is_dict()) {
            Dictionary sf = sv->as_dict();
            double mult = sf.get_float("mult", 0.25);
            Dictionary copy = d;
            // Removing the key keeps the field left by a strike from leaving fields of its own.
            // The new multiplier also goes into the copy, so the parent's later strikes keep
            // theirs.
            copy.erase("strike_field");
            copy.set("mult", mult);
            add_spell_zone(
                w, *owner,
                Dictionary{{"kind", "ground"},
                           {"pos", pos},
                           {"radius", sf.get_float("radius", 1.2)},
                           {"pulses", sf.get_int("pulses", 4)},
                           {"every", sf.get_float("every", 0.5)},
                           {"delay", 0.2},
                           {"mult", mult},
                           {"follow", false},
                           {"random", false},
                           {"scale", 1.0},
                           {"fx", Dictionary{{"area", d.get_dict("fx").get_int("area", 0)}}}},
                make_spell_rec(std::move(copy)));
        }
    }
    // Raised before the targets are searched, so a pulse that hits nobody is still reported.
    ev.push_back(SimEvent{{"t", "pulso"},
                          {"zona", spec.get_string("kind")},
                          {"src", owner->id},
                          {"pos", pos},
                          {"radius", radius},
                          {"i", i},
                          {"n", spec.get_int("pulses", 1)},
                          {"fx", spec.get_dict("fx")},
                          {"magia", d.get_string("id")}});
    std::string forma = d.get_string("forma");
    if (forma == "aura") {
        aura_pulse(w, *owner, pos, d, ev);
        return;
    }
    if (forma == "orbit") {
        // Uses the owner's current position instead of the zone's. The default radius of 1.6
        // covers a ring from 0.7 to 2.0, and the lower bound stops at 0 for small orbits.
        double r = d.get_float("radius", 1.6);
        for (const EntityPtr& e : enemies_in_circle(w, owner->pos, r + 0.4, std::max(0.0, r - 0.9)))
            hit(w, *owner, d, *e, 1.0, ev);
        return;
    }
    // The zone's scale carries the ratio of a delayed nova wave, so that wave deals the same share
    // as it would have at cast time.
    for (const EntityPtr& e : enemies_in_circle(w, pos, radius, spec.get_float("inner", 0.0)))
        hit(w, *owner, d, *e, scale, ev);
}

}  // namespace sim
