// The forms of the spell engine that travel or last a while: projectiles and
// hooks, beams, movement and its landing, and buffs.
#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/rounding.hpp"
#include "game/sim/distance.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/spell_engine.hpp"
#include "game/sim/stats.hpp"
#include "game/sim/status.hpp"

namespace sim {

using engine::Dictionary;
using engine::Variant;

namespace {

double deg_to_rad(double deg) {
    return deg * std::numbers::pi / 180.0;
}

// The alive enemy nearest to pt by centre distance below reach; the first of
// equals wins.
Entity* nearest_enemy(const WorldSim& w, Vector2 pt, double reach) {
    Entity* best = nullptr;
    double best_d = reach;
    for (const EntityPtr& e : w.entities) {
        if (!e->alive || !e->is_enemy()) continue;
        double d = dist(e->pos, pt);
        if (d < best_d) {
            best_d = d;
            best = e.get();
        }
    }
    return best;
}

// The aim direction of a movement spell: towards the aim point when it is
// set and more than 0.3 away, else the facing.
Vector2 move_dir(const Entity& p) {
    // The zero vector means that no aim point is set. The 0.3 margin keeps a point almost under
    // the player from giving an erratic direction.
    if (p.aim_pt != Vector2() && dist(p.aim_pt, p.pos) > 0.3)
        return toward(p.pos, p.aim_pt, p.facing);
    return p.facing;
}

// Positions that are not finite count as solid, which ends the projectile and avoids an undefined
// cast to integer. The floor matters below zero: -0.5 belongs to tile -1, while a plain cast would
// give 0.
bool tile_solid(const WorldSim& w, Vector2 pos) {
    if (!std::isfinite(pos.x) || !std::isfinite(pos.y)) return true;
    return w.col.is_solid(static_cast<int64_t>(std::floor(pos.x)),
                          static_cast<int64_t>(std::floor(pos.y)));
}

}  // namespace

// Launches the projectiles of one cast as a fan. They only join w.pprojs here; flight, hits and
// their end belong to update_projectiles.
bool SpellEngine::proj(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    int64_t count = std::max<int64_t>(1, d.get_int("count", 1));
    double spread = d.get_float("spread_deg", 0.0);
    // The speed divides the range further down, so it has to pass through safe_speed first.
    double speed = SpellEngine::safe_speed(d.get_float("speed", 12.0));
    double reach = d.get_float("range", 7.0);
    ev.push_back(cast_event(p, d, reach, spread));

    Vector2 base = p.facing;
    if (d.get_bool("homing")) {
        // A target in the cone turns the middle of the whole fan towards it; the player's own
        // facing does not change.
        if (EntityPtr t = nearest_in_cone(w, p.pos, p.facing, reach, 140.0))
            base = toward(p.pos, t->pos, base);
    }
    bool seq = d.get_bool("seq");
    // The lifetime follows from range and speed: 6.0 at 12.0 is half a second, or 10 ticks. At
    // least one tick remains for very short ranges.
    int64_t ttl = std::max<int64_t>(1, tk(reach / speed));
    for (int64_t i = 0; i < count && w.pprojs.size() < MAX_PPROJ; ++i) {
        double angle = 0.0;
        // The fan is centred on the base direction: 3 projectiles over 30 degrees leave at -15, 0
        // and +15. A single one flies straight, which also avoids dividing by count - 1 = 0.
        if (count > 1 && spread > 0.0)
            angle = deg_to_rad(spread) *
                    (static_cast<double>(i) / static_cast<double>(count - 1) - 0.5);
        SpellProjectile pr;
        pr.id = w.next_pproj();
        pr.owner = p.id;
        pr.d = rec;
        pr.dir = base.rotated(static_cast<float>(angle));
        pr.pos = p.pos + pr.dir * static_cast<float>(p.radius);
        pr.speed = speed;
        pr.ttl = pr.ttl0 = ttl;
        pr.pierce = d.get_int("pierce", 0);
        // In a sequence each projectile waits a little longer than the one before: with 2 ticks
        // for 0.1 seconds the third waits 4. All are announced at once, and update_projectiles
        // sets the real starting place on release.
        pr.delay = seq ? tk(0.1) * i : 0;
        pr.homing = d.get_bool("homing");
        ev.push_back(SimEvent{{"t", "proj_j"},
                              {"id", pr.id},
                              {"src", p.id},
                              {"pos", pr.pos},
                              {"dir", pr.dir},
                              {"speed", speed},
                              {"fx", d.get_dict("fx")},
                              {"range", reach},
                              {"magia", d.get_string("id")}});
        w.pprojs.push_back(std::move(pr));
    }
    cast_effects(w, p, d, p.pos, reach, ev);
    return true;
}

// Splits a projectile on the enemy it struck. `pr` must not be an element of w.pprojs, since the
// push_back below may move that list; update_projectiles passes its own moved-out copy.
void SpellEngine::fork(WorldSim& w, const SpellProjectile& pr, const Entity& hit, EventList& ev) {
    if (w.pprojs.size() >= MAX_PPROJ) return;
    const Dictionary& d = *pr.d;
    Dictionary fk = d.get_dict("fork");
    int64_t n = std::clamp<int64_t>(fk.get_int("n", 2), 0, MAX_FORK);
    Dictionary copy = d;
    // Without its fork entry the copy cannot split again, so one hit cannot set off an endless
    // series.
    copy.erase("fork");
    // Forks deal half of the parent's mult. The change goes into the copy, as the parent's record
    // is shared with other projectiles and later casts.
    copy.set("mult", d.get_float("mult", 1.0) * 0.5);
    SpellRec rec = make_spell_rec(std::move(copy));
    for (int64_t k = 0; k < n; ++k) {
        double angle = 0.0;
        // The outermost forks lie 40 degrees to each side: two leave at -40 and +40, three at -40,
        // 0 and +40. A single one continues straight ahead.
        if (n > 1)
            angle =
                deg_to_rad(40.0) *
                (static_cast<double>(k) / static_cast<double>(std::max<int64_t>(1, n - 1)) - 0.5) *
                2.0;
        SpellProjectile f;
        f.id = w.next_pproj();
        f.owner = pr.owner;
        f.d = rec;
        f.dir = pr.dir.rotated(static_cast<float>(angle));
        f.pos = hit.pos + f.dir * 0.6f;
        f.speed = pr.speed;
        f.ttl = f.ttl0 = 12;
        // The fork starts right at the struck enemy and would hit it again at once if its id were
        // not already on the list.
        f.hits = {hit.id};
        ev.push_back(SimEvent{{"t", "proj_j"},
                              {"id", f.id},
                              {"src", pr.owner},
                              {"pos", f.pos},
                              {"dir", f.dir},
                              {"speed", f.speed},
                              {"fx", d.get_dict("fx")},
                              {"range", 3.0},
                              {"magia", d.get_string("id")}});
        w.pprojs.push_back(std::move(f));
    }
}

// Damages all enemies around the point where a projectile ended, including the one it has just
// struck, as its list of hits is not consulted.
void SpellEngine::explode(WorldSim& w, Entity& owner, Dictionary& d, Vector2 pos, EventList& ev) {
    Dictionary ex = d.get_dict("explode");
    double radius = ex.get_float("radius", 1.5);
    // hit() scales the spell's own mult, so that mult is divided out to leave the one of the
    // explosion: 0.5 with a spell mult of 2.0 gives a scale of 0.25, and 0.25 * 2.0 is 0.5 again.
    // The floor avoids a division by zero.
    double scale = ex.get_float("mult", 0.5) / std::max(d.get_float("mult", 1.0), 0.0001);
    ev.push_back(SimEvent{{"t", "pulso"},
                          {"zona", "explode"},
                          {"src", owner.id},
                          {"pos", pos},
                          {"radius", radius},
                          {"i", 1},
                          {"n", 1},
                          {"fx", d.get_dict("fx")},
                          {"magia", d.get_string("id")}});
    for (const EntityPtr& e : enemies_in_circle(w, pos, radius)) hit(w, owner, d, *e, scale, ev);
}

// Moves every projectile by one tick: waiting, sparks, steering, flight with its hits, then
// lifetime and return. Those that go on are gathered in `kept`. Forks made on the way are appended
// to the list and take their first step in this same pass.
void SpellEngine::update_projectiles(WorldSim& w, EventList& ev) {
    std::vector<SpellProjectile> kept;
    // By index: forks join the list during the pass and move in it too.
    for (size_t idx = 0; idx < w.pprojs.size(); ++idx) {
        // Moved out: the list is rebuilt from `kept` at the end of the pass.
        SpellProjectile pr = std::move(w.pprojs[idx]);
        // The owner must still exist because hits are dealt in that name, but need not be alive:
        // shots already in the air fly on.
        Entity* owner = w.get_entity(pr.owner);
        if (!owner || !pr.d) continue;
        if (pr.delay > 0) {
            pr.delay -= 1;
            // On release it starts from where the owner stands now, while the direction stays that
            // of the cast. Waiting ticks cost no lifetime.
            if (pr.delay == 0) pr.pos = owner->pos + pr.dir * static_cast<float>(owner->radius);
            kept.push_back(std::move(pr));
            continue;
        }
        SpellRec rec = pr.d;
        Dictionary& d = *rec;

        if (const Variant* sv = d.find("spark"); sv && sv->is_dict()) {
            Dictionary sp = sv->as_dict();
            pr.spark_tk -= 1;
            if (pr.spark_tk <= 0) {
                // The countdown restarts even when no enemy is close, so a spark is not saved up
                // for later. At least one tick lies between two sparks.
                pr.spark_tk = std::max<int64_t>(1, tk(sp.get_float("every", 0.3)));
                double range = sp.get_float("range", 2.5);
                Entity* target = nullptr;
                double best = range;
                for (const EntityPtr& e : w.entities) {
                    if (!e->alive || !e->is_enemy()) continue;
                    // Measured to the enemy's edge: one at 2.8 with a radius of 0.5 has a gap of
                    // 2.3 and is within the default 2.5.
                    double g = dist(e->pos, pr.pos) - e->radius;
                    if (g < best) {
                        best = g;
                        target = e.get();
                    }
                }
                if (target) {
                    ev.push_back(SimEvent{{"t", "corrente"},
                                          {"src", owner->id},
                                          {"de", pr.pos},
                                          {"para", target->pos},
                                          {"i", 1},
                                          {"dist0", 0.0}});
                    // The event count before the hit tells mark_chain where the events of this
                    // spark begin. The struck enemy is not added to pr.hits, so the projectile
                    // itself can still hit it.
                    size_t from = ev.size();
                    hit(w, *owner, d, *target,
                        sp.get_float("mult", 0.35) / std::max(d.get_float("mult", 1.0), 0.0001),
                        ev);
                    mark_chain(ev, from, target->id, 1);
                }
            }
        }

        if (pr.homing) {
            if (Entity* t = nearest_enemy(w, pr.pos, 6.0)) {
                Vector2 to = toward(pr.pos, t->pos, Vector2());
                // Turning is gradual: with an enemy exactly to the side the new direction is 0.85
                // ahead and 0.15 across, about 10 degrees per tick. An enemy straight behind only
                // shortens the vector, and the course stays.
                Vector2 nd = pr.dir * 0.85f + to * 0.15f;
                if (static_cast<double>(nd.length()) >= 1e-4) pr.dir = nd.normalized();
            }
        }

        bool ended = false;
        bool acertou = false;
        Vector2 step = pr.dir * pr.speed * 0.05;
        // The way of one tick is cut into pieces of at most 0.25, so that fast projectiles do not
        // skip a wall or a small enemy. Speed 12 covers 0.6 per tick, which makes 3 pieces of 0.2.
        int64_t n = std::max<int64_t>(1, static_cast<int64_t>(std::ceil(step.length() / 0.25f)));
        Vector2 sub = step / static_cast<float>(n);
        double hit_r = d.get_float("radius_hit", 0.5);
        bool pull = d.get_bool("pull");
        bool chained = d.has("chain");
        bool forks = d.has("fork");
        for (int64_t k = 0; k < n && !ended; ++k) {
            pr.pos += sub;
            // The wall is tested before the enemies, so in the piece that enters a solid tile
            // nobody is hit directly.
            if (tile_solid(w, pr.pos)) {
                ended = true;
                break;
            }
            // By index, as hits and their consequences may change the entity list during the loop.
            for (size_t i = 0; i < w.entities.size(); ++i) {
                const Entity& c = *w.entities[i];
                if (!c.alive || !c.is_enemy()) continue;
                // Each enemy is struck once per flight, although the projectile may overlap it for
                // several pieces and ticks.
                if (std::find(pr.hits.begin(), pr.hits.end(), c.id) != pr.hits.end()) continue;
                if (!(dist(c.pos, pr.pos) < hit_r + c.radius)) continue;
                // The pointer is copied before the hit, since the reference `c` may no longer be
                // valid after it; everything below uses `e`.
                EntityPtr e = w.entities[i];
                pr.hits.push_back(e->id);
                acertou = true;
                hit(w, *owner, d, *e, 1.0, ev);
                if (pull && e->alive)
                    Status::apply(w, *owner, *e, Dictionary{{"t", "pull"}}, d, ev);
                // The chain goes on from the struck enemy even if the hit killed it, while pull
                // and fork need it alive.
                if (chained) chain(w, *owner, d, *e, 1.0, ev);
                if (forks && e->alive) {
                    // The random number is drawn only when a fork is possible. Moving or adding a
                    // draw shifts every later result of the shared generator. A value of 0.3
                    // counts as 30 and passes the default chance of 50.
                    double u = w.rng.randf();
                    if (u * 100.0 < d.get_dict("fork").get_float("chance", 50.0))
                        fork(w, pr, *e, ev);
                }
                // pierce counts the enemies it may pass through: 2 allows three hits, the third
                // ending the flight. A negative value never reaches 0 and passes through all.
                if (pr.pierce == 0) {
                    ended = true;
                    break;
                }
                if (pr.pierce > 0) pr.pierce -= 1;
            }
        }

        pr.ttl -= 1;
        if (pr.ttl <= 0 && !ended) {
            // At the end of its life a returning projectile turns round once with a fresh
            // lifetime. The list of hits is emptied so that the same enemies can be struck on the
            // way back, and homing stops so that it does not compete with the way to the owner.
            if (d.get_bool("ret") && !pr.ret) {
                pr.ret = true;
                pr.hits.clear();
                pr.ttl = pr.ttl0;
                pr.dir = -pr.dir;
                pr.homing = false;
            } else {
                ended = true;
            }
        }
        // The direction is set anew each tick, so the projectile follows an owner who moves, and
        // it ends within 0.6 of them.
        if (pr.ret && !ended) {
            // Over the owner the old direction is kept: it ends there anyway.
            pr.dir = toward(pr.pos, owner->pos, pr.dir);
            if (dist(pr.pos, owner->pos) <= 0.6) ended = true;
        }
        if (!ended) {
            kept.push_back(std::move(pr));
            continue;
        }
        // Explodes at every kind of end, be it a wall, a last hit, an expired life or the return
        // to the owner.
        if (d.has("explode")) explode(w, *owner, d, pr.pos, ev);
        ev.push_back(SimEvent{{"t", "proj_j_fim"},
                              {"id", pr.id},
                              {"pos", pr.pos},
                              {"acertou", acertou},
                              {"fx", d.get_dict("fx")}});
    }
    w.pprojs = std::move(kept);
}

// Only opens the channel and slows the caster; the damage comes from the pulses in
// update_channels.
bool SpellEngine::beam(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    double reach = d.get_float("range", 7.0);
    SimEvent ce = cast_event(p, d, reach, 0.0);
    ce.set("tiro", reach);
    ev.push_back(std::move(ce));
    int64_t pulses = std::max<int64_t>(1, d.get_int("pulses", 5));
    double duration = d.get_float("duration", 1.2);
    BeamChannel c;
    c.owner = p.id;
    c.d = rec;
    c.slot = d.get_int("_slot", 0);
    // The direction is fixed at the cast. The origin is not: each pulse starts from where the
    // owner stands at that time.
    c.dir = p.facing;
    c.left = pulses;
    // The pulses are spread over the duration: 5 in 1.0 second come every 4 ticks, and never
    // closer than one tick.
    c.every = std::max<int64_t>(1, tk(duration / static_cast<double>(pulses)));
    // The first pulse falls in the next pass of update_channels instead of after a full interval.
    c.next = 1;
    w.channels.push_back(std::move(c));
    double slow_self = d.get_float("slow_self", 0.0);
    // slow_self is a fraction while the status takes percent, so 0.4 becomes 40.
    if (slow_self > 0.0)
        Status::apply(w, p, p,
                      Dictionary{{"t", "slow"}, {"pct", slow_self * 100.0}, {"dur", duration}}, d,
                      ev);
    return true;
}

void SpellEngine::update_channels(WorldSim& w, EventList& ev) {
    // Moved out for the duration of the loop, so that a channel opened by the hits cannot
    // invalidate the one being worked on.
    std::vector<BeamChannel> list = std::move(w.channels);
    w.channels.clear();
    std::vector<BeamChannel> kept;
    for (BeamChannel& c : list) {
        Entity* owner = w.get_entity(c.owner);
        // A beam stops with the death of its owner, unlike projectiles in flight and traps.
        if (!owner || !owner->alive || !c.d) continue;
        c.next -= 1;
        if (c.next <= 0) {
            c.next = c.every;
            c.left -= 1;
            Dictionary& d = *c.d;
            double reach = d.get_float("range", 7.0);
            // The event gives the middle of the beam as its position: with a range of 7.0 this is
            // 3.5 ahead of the owner.
            ev.push_back(SimEvent{{"t", "pulso"},
                                  {"zona", "beam"},
                                  {"src", owner->id},
                                  {"pos", owner->pos + c.dir * reach * 0.5},
                                  {"radius", reach},
                                  {"i", 0},
                                  {"n", 0},
                                  {"fx", d.get_dict("fx")},
                                  {"dir", c.dir},
                                  {"magia", d.get_string("id")}});
            // This reference holds the record while the hits run.
            SpellRec keep = c.d;
            for (const EntityPtr& e :
                 line_targets(w, owner->pos, c.dir, reach, d.get_float("half_width", 0.6)))
                hit(w, *owner, *keep, *e, 1.0, ev);
        }
        // The last pulse brings the count to 0, and the channel is dropped in the same pass.
        if (c.left > 0) kept.push_back(std::move(c));
    }
    // Beams cast while these pulsed come after them.
    for (BeamChannel& c : w.channels) kept.push_back(std::move(c));
    w.channels = std::move(kept);
}

// Starts a movement by its mode. The dash kinds only set a speed and a time that carry the player
// over the following ticks, while blink and teleport_back change the position at once. It returns
// false only when teleport_back finds no target.
bool SpellEngine::move(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    std::string modo = d.get_string("modo", "dash");
    double distance = d.get_float("distance", 4.0);
    SimEvent ce = cast_event(p, d, distance, 0.0);
    ce.set("dist", distance);
    int64_t slot = d.get_int("_slot", 0);
    if (modo == "dash" || modo == "roll" || modo == "leap") {
        bool leap = modo == "leap";
        // Under half a tick the dash would last no tick and its speed divide
        // by zero: it lasts one.
        int64_t ticks = std::max<int64_t>(1, tk(d.get_float("duration", leap ? 0.3 : 0.25)));
        // An aimed dash also turns the player.
        Vector2 dir = move_dir(p);
        p.facing = dir;
        double travel = distance;
        // A leap comes down on the aim point if that is nearer than its distance: 2.5 instead of
        // 4.0. Dash and roll always cover the full way.
        if (leap && p.aim_pt != Vector2()) travel = std::min(distance, dist(p.aim_pt, p.pos));
        ev.push_back(std::move(ce));
        p.dash_tk = ticks;
        // Distance over time: 4.0 in 5 ticks of 0.05 seconds is a speed of 16.
        p.dash_vel = dir * travel / (static_cast<double>(ticks) * 0.05);
        p.dash_hit.clear();
        p.dash_skill = slot;
    } else if (modo == "blink") {
        Vector2 dir = move_dir(p);
        Vector2 start = p.pos;
        Vector2 cur = start;
        double travelled = 0.0;
        // Feels its way forward in steps of 0.25 and stays at the last free place, so a blink does
        // not pass through obstacles. The distance rounds up to whole steps: 0.3 takes two. If the
        // first step is blocked the player stays put.
        while (travelled < distance) {
            Vector2 next = cur + dir * 0.25f;
            if (!w.col.is_free(next, p.radius)) break;
            cur = next;
            travelled += 0.25;
        }
        p.pos = cur;
        ce.set("from", start);
        ev.push_back(std::move(ce));
        // The damage falls around the place the player left, not where they arrive.
        if (d.get_float("mult", 0.0) > 0.0) {
            for (const EntityPtr& e : enemies_in_circle(w, start, d.get_float("hit_radius", 1.5)))
                hit(w, p, d, *e, 1.0, ev);
        }
    } else if (modo == "teleport_back") {
        Entity* target = nearest_enemy(w, p.pos, distance);
        // Fails before any cast event is sent, and neither invulnerability nor effects follow.
        if (!target) {
            w.rules.fail(p, slot, "alvo", ev);
            return false;
        }
        // One unit behind the enemy as seen from the player: from (0,0) with the enemy at (3,0)
        // this is (4,0).
        Vector2 beyond = target->pos + toward(p.pos, target->pos, p.facing);
        bool free = w.col.is_free(beyond, p.radius);
        if (free) ce.set("from", p.pos);
        ev.push_back(std::move(ce));
        // If the place behind is blocked the player does not move and the event carries no origin,
        // but the critical bonus is granted all the same.
        if (free) p.pos = beyond;
        Stats::add_buff(p, "b_" + d.get_string("id"), Dictionary{{"crit_chance", 50.0}}, 60);
    } else {
        ev.push_back(std::move(ce));
    }
    double invuln = d.get_float("invuln", 0.0);
    // The longer time wins, so a short movement cannot cut a protection that is already running.
    if (invuln > 0.0) p.invuln_tk = std::max(p.invuln_tk, tk(invuln));
    // Comes after the change of position, so after a blink or teleport the effects centre on the
    // arrival. For a dash it is still the starting place.
    cast_effects(w, p, d, p.pos, 2.0, ev);
    return true;
}

// The blow at the end of a leap. It needs a mult above 0; other modes and a null record do
// nothing.
void SpellEngine::land(WorldSim& w, Entity& p, const SpellRec& s, EventList& ev) {
    if (!s) return;
    Dictionary& d = *s;
    if (d.get_string("modo") != "leap" || !(d.get_float("mult", 0.0) > 0.0)) return;
    double radius = 2.0;
    // radius comes first, then hit_radius, then 2.0. A value that is not a number is passed over
    // like a missing one.
    if (d.get("radius").is_number()) {
        radius = d.get_float("radius");
    } else if (d.get("hit_radius").is_number()) {
        radius = d.get_float("hit_radius");
    }
    ev.push_back(SimEvent{{"t", "pulso"},
                          {"zona", "land"},
                          {"src", p.id},
                          {"pos", p.pos},
                          {"radius", radius},
                          {"i", 1},
                          {"n", 1},
                          {"fx", d.get_dict("fx")},
                          {"magia", d.get_string("id")}});
    for (const EntityPtr& e : enemies_in_circle(w, p.pos, radius)) hit(w, p, d, *e, 1.0, ev);
}

// Gives modifiers, a shield, instant healing and healing over time to the caster and, with grupo
// set, to living players nearby. Each part is optional and goes by its own entry in the record.
bool SpellEngine::buff(WorldSim& w, Entity& p, const SpellRec& rec, EventList& ev) {
    Dictionary& d = *rec;
    // A duration of 0 or less from data would make a buff or shield that
    // never runs out: it lasts one tick.
    int64_t dur = std::max<int64_t>(1, tk(d.get_float("duration", 5.0)));
    double radius = d.get_float("radius", 0.0);
    Dictionary mods = d.get_dict("mods");
    std::string id = d.get_string("id");
    ev.push_back(cast_event(p, d, radius, 360.0));
    bool grupo = d.get_bool("grupo");
    double shield_pct = d.get_float("shield_pct", 0.0);
    double heal = d.get_float("heal_pct", 0.0);
    const Variant* hot = d.find("hot");
    std::vector<EntityPtr> players = w.players();
    for (const EntityPtr& pl : players) {
        if (!pl->alive) continue;
        // The caster is never tested for distance. Others need grupo and must be within the
        // radius, taken as at least 1.0 because it defaults to 0.
        if (pl.get() != &p && !(grupo && within(*pl, p.pos, std::max(radius, 1.0)))) continue;
        if (!mods.empty()) Stats::add_buff(*pl, "b_" + id, mods, dur, p.id);
        if (shield_pct > 0.0) {
            // The shield is set, not added: 15 percent of 200 health is 30, whatever was left of
            // an earlier one, and its time starts afresh.
            pl->shield = pl->hp_max * shield_pct / 100.0;
            pl->shield_tk = dur;
            ev.push_back(SimEvent{{"t", "escudo"},
                                  {"alvo", pl->id},
                                  {"valor", engine::trunc_to_int(pl->shield)},
                                  {"pos", pl->pos}});
        }
        if (heal > 0.0) heal_share(*pl, heal, ev);
        if (hot && hot->is_dict()) {
            Dictionary h = hot->as_dict();
            double hdur = h.get_float("dur", 5.0);
            // pct is the total over the whole duration, shared out among pulses 20 ticks apart:
            // 5.0 over 5.0 seconds gives 1.0 each. Durations under one second divide by 1, so the
            // share does not grow beyond the total.
            pl->status.push_back(Dictionary{{"t", "hot"},
                                            {"key", "hot:" + id},
                                            {"tk", tk(hdur)},
                                            {"every", 20},
                                            {"next", 20},
                                            {"pct", h.get_float("pct", 5.0) / std::max(1.0, hdur)},
                                            {"src", p.id}});
        }
    }
    cast_effects(w, p, d, p.pos, radius, ev);
    return true;
}

}  // namespace sim
