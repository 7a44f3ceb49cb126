/*
 * Turns effect specs into timers and status entries on a target, then runs them down tick by tick.
 * Status::apply chooses by kind: most control effects set timers or move the target, while damage
 * over time, slow, freeze, mark and curse become list entries. Status::update ages the entries and
 * some of the timers, fires the pulses and rebuilds the entity's modifiers from the entries that
 * remain. A damage pulse goes through dot_damage, which spends shield before health, records the
 * credit and hands a death to the world.
 */
#include "game/sim/status.hpp"

#include <algorithm>

#include "engine/core/rounding.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"

namespace sim {

namespace {

// The first non-empty text of the candidates, else "fisico".
std::string element_of(const EffectSpec& ef, const engine::Dictionary& ctx) {
    // The effect's own element goes before that of the cast.
    std::string e = ef.get_string("elem");
    if (e.empty()) e = ctx.get_string("elem");
    return e.empty() ? "fisico" : e;
}

int64_t index_of(const Entity& e, const std::string& key) {
    for (size_t i = 0; i < e.status.size(); ++i) {
        if (e.status[i].get_string("key") == key) return static_cast<int64_t>(i);
    }
    return -1;
}

// Slow, freeze, mark and curse: one entry per key. An existing entry keeps
// everything but gets the longer time and, for slow and mark, the larger value.
void merge(Entity& dst, StatusEntry entry) {
    std::string key = entry.get_string("key");
    int64_t i = index_of(dst, key);
    if (i < 0) {
        // A full list drops a new key, but an existing key can still be renewed.
        if (dst.status.size() < Status::MAX_STATUS) dst.status.push_back(std::move(entry));
        return;
    }
    StatusEntry& old = dst.status[static_cast<size_t>(i)];
    // Time and strength are kept apart: a slow of 30 with 10 ticks left, hit by a slow of 20 for
    // 40 ticks, becomes 30 for 40 ticks.
    old.set("tk", std::max(old.get_int("tk"), entry.get_int("tk")));
    for (const char* v : {"pct", "inc"}) {
        // Curses carry "inc" too, so the key test is what keeps a renewed curse at its first
        // values.
        if (entry.has(v) && (key == "slow" || key == "mark"))
            old.set(v, std::max(old.get_float(v), entry.get_float(v)));
    }
}

void apply_dot(const Entity& src, Entity& dst, const EffectSpec& ef,
               const engine::Dictionary& ctx) {
    int64_t dur = tk(ef.get_float("dur", 3.0));
    // At least one tick, since the interval is a divisor below.
    int64_t every = std::max<int64_t>(1, tk(ef.get_float("every", 0.5)));
    // "frac" is a share of the cast's own multiplier, so 0.5 of a mult of 2.0 gives 1.0 times
    // attack; "mult" stands alone and ignores the cast's.
    double base = ef.has("frac") ? ef.get_float("frac") * ctx.get_float("mult", 1.0)
                                 : ef.get_float("mult", 0.3);
    double total = base * src.atk * ctx.get_float("fator", 1.0);
    std::string elem = element_of(ef, ctx);
    std::string id = ctx.get_string("id");
    std::string key = "dot:" + id + ":" + elem;
    // The total is spread over the pulses: 30 damage with a duration of six intervals gives 5 per
    // pulse. A duration shorter than one interval counts as one pulse.
    double per = total / std::max(1.0, static_cast<double>(dur) / static_cast<double>(every));
    int64_t stack = ef.get_int("stack", 1);
    int64_t count = 0;
    int64_t first = -1;
    for (size_t i = 0; i < dst.status.size(); ++i) {
        if (dst.status[i].get_string("key") != key) continue;
        if (first < 0) first = static_cast<int64_t>(i);
        ++count;
    }
    // Up to "stack" entries with the same spell and element run side by side. Past that, the first
    // one found is renewed with the larger pulse. Its "next" is left alone, so frequent renewal
    // cannot hold back the pulses.
    if (first >= 0 && count >= stack) {
        StatusEntry& e = dst.status[static_cast<size_t>(first)];
        e.set("tk", dur);
        e.set("per", std::max(e.get_float("per"), per));
        return;
    }
    if (dst.status.size() >= Status::MAX_STATUS) return;
    dst.status.push_back(StatusEntry{{"t", "dot"},
                                     {"key", key},
                                     {"tk", dur},
                                     {"every", every},
                                     {"next", every},
                                     {"per", per},
                                     {"elem", elem},
                                     {"src", src.id},
                                     {"magia", id}});
}

bool draw_succeeds(WorldSim& w, const EffectSpec& ef) {
    // The world's generator is drawn from even at the default chance of 100, so skipping the draw
    // would shift later random results.
    return w.rng.randf() * 100.0 < ef.get_float("chance", 100.0);
}

// These neutral values must match the ones update writes when the status list is empty.
bool modifiers_neutral(const Entity& e) {
    return e.slow_pct == 0.0 && e.inc_taken == 0.0 && e.dealt_mult == 1.0 && e.res_mod == 0.0 &&
           e.inc_taken_elem.empty();
}

}  // namespace

// Never returns null, so credit can use the result directly.
Entity* Status::credited(WorldSim& w, Entity& src) {
    if (src.is_summon()) {
        if (Entity* owner = w.get_entity(src.owner)) return owner;
    }
    return &src;
}

void Status::credit(WorldSim& w, Entity& src, Entity& dst) {
    Entity* c = credited(w, src);
    dst.last_hit_by = c->id;
    // Stores the tick of the latest blow, not an amount of damage.
    if (c->is_player() && !dst.is_player()) dst.dano_por[c->id] = w.tick;
}

void Status::apply(WorldSim& w, const Entity& src, Entity& dst, const EffectSpec& ef,
                   const engine::Dictionary& ctx, EventList& /*ev: no kind raises events*/) {
    if (!dst.alive || w.pz_bloqueia(&src, dst)) return;
    std::string t = ef.get_string("t");
    bool boss = dst.is_boss();
    if (t == "dot") {
        apply_dot(src, dst, ef, ctx);
    } else if (t == "slow") {
        double pct = ef.get_float("pct", 30.0);
        // A boss takes half the slow, 30 becoming 15, and ignores the control kinds below.
        if (boss) pct *= 0.5;
        merge(dst, StatusEntry{{"t", "slow"},
                               {"key", "slow"},
                               {"tk", tk(ef.get_float("dur", 2.0))},
                               {"pct", pct}});
    } else if (t == "stun" || t == "root") {
        if (boss) return;
        // Stun and root share one timer and add no list entry, so has() does not find them. The
        // longer time wins.
        if (draw_succeeds(w, ef)) dst.stun_tk = std::max(dst.stun_tk, tk(ef.get_float("dur", 1.0)));
    } else if (t == "freeze") {
        if (boss) return;
        if (!draw_succeeds(w, ef)) return;
        int64_t dur = tk(ef.get_float("dur", 1.0));
        dst.stun_tk = std::max(dst.stun_tk, dur);
        // The timer does the holding; the entry makes the freeze visible to has(). If the list is
        // full, the target is still held.
        merge(dst, StatusEntry{{"t", "freeze"}, {"key", "freeze"}, {"tk", dur}});
    } else if (t == "knock") {
        if (boss) return;
        Vector2 dir = dst.pos - src.pos;
        // With both on nearly the same spot there is no usable direction, so the push follows the
        // source's facing.
        if (dir.length() < 0.01f) dir = src.facing;
        dir = dir.normalized();
        dst.pos = w.move_entity(dst, dir * static_cast<float>(ef.get_float("dist", 1.0)));
    } else if (t == "pull") {
        if (boss) return;
        // The pull time is fixed and takes nothing from the spec. The target keeps the source's
        // id, not a pointer.
        dst.pull_tk = tk(0.35);
        dst.pull_to = src.id;
    } else if (t == "fear") {
        if (boss) return;
        dst.fear_tk = std::max(dst.fear_tk, tk(ef.get_float("dur", 2.0)));
        dst.taunt_by = src.id;
    } else if (t == "sleep") {
        if (boss) return;
        dst.sleep_tk = std::max(dst.sleep_tk, tk(ef.get_float("dur", 3.0)));
    } else if (t == "mark") {
        StatusEntry m{{"t", "mark"},
                      {"key", "mark"},
                      {"tk", tk(ef.get_float("dur", 6.0))},
                      {"inc", ef.get_float("inc_dano_recebido", 25.0)}};
        if (const engine::Variant* r = ef.find("refund")) m.set("refund", *r);
        merge(dst, std::move(m));
    } else if (t == "curse") {
        merge(dst, StatusEntry{{"t", "curse"},
                               {"key", "curse:" + ctx.get_string("id")},
                               {"tk", tk(ef.get_float("dur", 6.0))},
                               {"inc", ef.get_float("inc_dano_recebido", 0.0)},
                               {"dealt", ef.get_float("dano_causado", 0.0)},
                               {"res", ef.get_float("res", 0.0)},
                               {"slow", ef.get_float("slow_pct", 0.0)},
                               {"inc_elem", ef.get_dict("inc_elem")}});
    }
}

void Status::update(WorldSim& w, Entity& e, EventList& ev) {
    if (e.fear_tk > 0) --e.fear_tk;
    if (e.sleep_tk > 0) --e.sleep_tk;
    if (e.invuln_tk > 0) --e.invuln_tk;
    // The shield is cleared on the tick its timer goes from 1 to 0. A shield whose timer is
    // already 0 is left as it is.
    if (e.shield_tk > 0 && --e.shield_tk == 0) e.shield = 0.0;

    if (e.status.empty()) {
        if (!modifiers_neutral(e)) {
            e.slow_pct = 0.0;
            e.inc_taken = 0.0;
            e.dealt_mult = 1.0;
            e.res_mod = 0.0;
            e.inc_taken_elem.clear();
        }
        return;
    }

    // Modifiers are summed from scratch, so an expired entry needs no undoing. They are written
    // back after the loop, which means pulses in this tick still use the inc_taken of the previous
    // one.
    double slow = 0.0, inc = 0.0, dealt = 0.0, res = 0.0;
    std::map<std::string, double> per_elem;
    std::vector<bool> keep(e.status.size(), false);
    // By index, holding no reference across a pulse: a killing pulse runs
    // the world's death handling, which may change this entity's lists.
    for (size_t i = 0; i < keep.size(); ++i) {
        StatusEntry& s = e.status[i];
        int64_t left = s.get_int("tk") - 1;
        s.set("tk", left);
        std::string t = s.get_string("t");
        if (t == "hot" || t == "dot") {
            int64_t next = s.get_int("next") - 1;
            bool pulse = next <= 0;
            // With "every" at 5, the countdown reaches zero on the fifth tick and starts again at
            // 5.
            s.set("next", pulse ? s.get_int("every") : next);
            if (pulse && t == "hot") {
                // Healing stops at full health: 5 percent of 200 is 10, but at 196 health only 4
                // is given.
                double amount = std::min(e.hp_max * s.get_float("pct") / 100.0, e.hp_max - e.hp);
                if (amount > 0.0) {
                    e.hp += amount;
                    ev.push_back(SimEvent{{"t", "cura"},
                                          {"alvo", e.id},
                                          {"valor", engine::trunc_to_int(amount)},
                                          {"pos", e.pos}});
                }
            } else if (pulse) {
                std::string elem = s.get_string("elem");
                auto r = e.res.find(elem);
                // Resistance counts from -50 to 80. A pulse of 5 becomes 1 at 80 resistance, and
                // 7.5, rounded to 8, at -50.
                double rv = std::clamp(r == e.res.end() ? 0.0 : r->second, -50.0, 80.0);
                int64_t d = std::max<int64_t>(
                    1, engine::round_half_away(s.get_float("per") * (1.0 - rv / 100.0)));
                // The element and spell are copied out before the call, because a death may change
                // the list that s points into.
                engine::Variant magia = s.get("magia");
                // The source may have left the world; the damage still lands, without credit and
                // with -1 as the event's source.
                Entity* src = w.get_entity(s.get_int("src", -1));
                // After a kill, the list and modifiers stay as the death handling left them, so
                // the totals gathered here are dropped.
                if (dot_damage(w, src, e, d, elem, magia, ev)) return;
            }
        }
        // Expiry is tested after the pulse so the last one still fires: 30 ticks at one pulse
        // every 5 give six, the sixth on the final tick.
        if (left <= 0) continue;
        keep[i] = true;
        const StatusEntry& k = e.status[i];
        if (t == "slow") {
            // Slows do not add up, the strongest counts; the damage increases of marks and curses
            // do add up.
            slow = std::max(slow, k.get_float("pct"));
        } else if (t == "mark") {
            inc += k.get_float("inc");
        } else if (t == "curse") {
            inc += k.get_float("inc");
            dealt += k.get_float("dealt");
            res += k.get_float("res");
            for (const auto& [el, v] : k.get_dict("inc_elem"))
                per_elem[el.as_string()] += v.as_float();
            slow = std::max(slow, k.get_float("slow"));
        }
    }

    std::vector<StatusEntry> kept;
    kept.reserve(keep.size());
    for (size_t i = 0; i < keep.size() && i < e.status.size(); ++i) {
        if (keep[i]) kept.push_back(std::move(e.status[i]));
    }
    e.status = std::move(kept);
    e.res_mod = res;
    e.inc_taken_elem = std::move(per_elem);
    e.slow_pct = slow;
    e.inc_taken = inc;
    // Damage dealt never falls below a fifth: -30 gives 0.7, while -90 would give 0.1 and stops at
    // 0.2.
    e.dealt_mult = std::max(0.2, 1.0 + dealt / 100.0);
}

bool Status::has(const Entity& e, std::string_view t) {
    return std::any_of(e.status.begin(), e.status.end(),
                       [&](const StatusEntry& s) { return s.get_string("t") == t; });
}

bool Status::dot_damage(WorldSim& w, Entity* src, Entity& dst, int64_t d, const std::string& elem,
                        const engine::Variant& magia, EventList& ev) {
    // False means "not killed", so update carries on with the remaining entries.
    if (!dst.alive || w.pz_bloqueia(src, dst)) return false;
    // The shield absorbs before the damage-taken bonus applies: 10 damage on a shield of 4 leaves
    // 6, and 25 percent more makes 7.5, rounded to 8.
    if (dst.shield > 0.0) {
        double absorbed = std::min(dst.shield, static_cast<double>(d));
        dst.shield -= absorbed;
        d -= engine::trunc_to_int(absorbed);
        if (d <= 0) return false;
    }
    d = std::max<int64_t>(
        1, engine::round_half_away(static_cast<double>(d) * (1.0 + dst.inc_taken / 100.0)));
    dst.hp = std::max(0.0, dst.hp - static_cast<double>(d));
    // Credit comes before on_death, so the death handling can already see who struck last.
    if (src) credit(w, *src, dst);
    ev.push_back(SimEvent{{"t", "dano"},
                          {"src", src ? src->id : int64_t{-1}},
                          {"alvo", dst.id},
                          {"valor", d},
                          {"crit", false},
                          {"pos", dst.pos},
                          {"elem", elem},
                          {"dot", true},
                          {"magia", magia}});
    if (dst.hp > 0.0) return false;
    w.on_death(dst, ev);
    return true;
}

}  // namespace sim
