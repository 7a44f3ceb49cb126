/*
 * Turns one blow into lost health. The roll draws a variance and a critical, takes off half the
 * defence and scales by resistance; the application then passes the number through protection
 * zone, shield, health, leech, reflection and death, in that order. Entities are changed in place
 * and what happened is appended to the caller's event list. A player's hit reads the context left
 * on the entity (cur_tags, cur_elem, cur_effects, cur_ctx), so that must be set before the hit is
 * made.
 */
#include "game/sim/combat.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/rounding.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/stats.hpp"
#include "game/sim/status.hpp"
#include "game/sim/world_sim.hpp"

namespace sim {

namespace {

// The hit's element: the options', else the source's current one, else "fisico".
std::string element_of(const Entity& src, const HitExtra& extra) {
    std::string e = extra.get_string("elem");
    if (e.empty()) e = src.cur_elem;
    return e.empty() ? "fisico" : e;
}

// A "dano" event with the options' element and the spell id (else the
// player's current skill context).
SimEvent dano_event(const Entity* src, const Entity& dst, int64_t valor, bool crit,
                    const HitExtra& extra) {
    // An id of -1 stands for no source, the same value apply_damage writes to last_hit_by.
    SimEvent e{{"t", "dano"},    {"src", src ? src->id : int64_t{-1}},
               {"alvo", dst.id}, {"valor", valor},
               {"crit", crit},   {"pos", dst.pos}};
    if (const engine::Variant* el = extra.find("elem")) e.set("elem", *el);
    if (const engine::Variant* m = extra.find("magia")) {
        e.set("magia", *m);
    } else if (src && src->is_player() && !src->cur_ctx.get_string("id").empty()) {
        e.set("magia", src->cur_ctx.get_string("id"));
    }
    return e;
}

// Raises no event, so callers that want the healing shown must push their own "cura".
void heal_by(Entity& p, double amount) {
    p.hp = std::min(p.hp_max, p.hp + amount);
}

}  // namespace

int64_t Combat::hit(WorldSim& w, Entity& src, Entity& dst, double mult, EventList& ev,
                    const HitExtra& extra) {
    // Returning before the roll also means no random number is drawn for a dead or invulnerable
    // target.
    if (!dst.alive || dst.invuln_tk > 0) return 0;
    Roll r = roll(w, src, dst, mult, extra);
    apply_damage(w, &src, dst, r.dmg, r.crit, ev, extra);
    // Effects ride only on hits without their own "fator", and only while the target still lives.
    if (dst.alive && src.is_player() && !src.cur_effects.empty() && !extra.has("fator"))
        class_skill_effects(w, src, dst, ev);
    // The rolled number, not the health lost: a shield may have absorbed part of it.
    return r.dmg;
}

Combat::Roll Combat::roll(WorldSim& w, const Entity& src, const Entity& dst, double mult,
                          const HitExtra& extra) {
    double base = src.atk * mult * w.rng.rangef(0.9, 1.1);
    bool player = src.is_player();
    if (player) {
        // A given "fator" replaces the factor from the stats; it is not multiplied with it.
        const engine::Variant* f = extra.find("fator");
        base *= f ? f->as_float(1.0) : Stats::dmg_factor(src, src.cur_tags);
    }
    base *= src.dealt_mult;
    bool crit = false;
    if (player) {
        // The table holds a fraction, the stats and options hold percent points: 0.05 with 10 and
        // 5 gives 0.20.
        double chance = bal_real("player", "crit_chance") +
                        (Stats::g(src, "crit_chance") + extra.get_float("crit_extra")) / 100.0;
        double r = w.rng.randf();
        // The 0.6 cap limits the chance only; a forced critical passes regardless, and its draw
        // has been made already.
        crit = r < std::min(chance, 0.6) || extra.get_bool("crit_forcado");
        if (crit) {
            base *= bal_real("player", "crit_mult") +
                    (Stats::g(src, "crit_mult") + extra.get_float("crit_mult_extra")) / 100.0;
        }
    }
    // Defence comes off before the percentages: 100 against 40 defence leaves 80, which resistance
    // then scales. The value may be negative until the final floor of 1.
    double dmg = base - dst.eff_def() * 0.5;

    std::string key = element_of(src, extra);
    double res = 0.0;
    if (dst.is_ally()) {
        res = Stats::g(dst, "res_" + key) + Stats::g(dst, "res_todos");
    } else if (auto it = dst.res.find(key); it != dst.res.end()) {
        res = it->second;
    }
    if (player) res -= Stats::g(src, "pen_" + key) + extra.get_float("pen");
    // Penetration is taken off before the clamp, so it is first spent on resistance above 80: 95
    // less 10 is 85, clamped to 80, and a fifth of the damage remains. At -50 the damage grows by
    // half.
    res = std::clamp(res + dst.res_mod, -50.0, 80.0);
    if (res != 0.0) dmg *= 1.0 - res / 100.0;

    if (dst.is_player()) dmg *= std::max(0.1, 1.0 + Stats::g(dst, "dano_recebido_pct") / 100.0);
    if (dst.inc_taken != 0.0) dmg *= 1.0 + dst.inc_taken / 100.0;
    if (auto it = dst.inc_taken_elem.find(key); it != dst.inc_taken_elem.end())
        dmg *= 1.0 + it->second / 100.0;
    return {std::max<int64_t>(1, engine::round_half_away(dmg)), crit};
}

void Combat::apply_damage(WorldSim& w, Entity* src, Entity& dst, int64_t dmg, bool crit,
                          EventList& ev, const HitExtra& extra) {
    if (!dst.alive) return;
    if (w.pz_bloqueia(src, dst)) {
        SimEvent e = dano_event(src, dst, 0, crit, extra);
        e.set("pz", true);
        ev.push_back(std::move(e));
        return;
    }
    if (dst.shield > 0.0) {
        // With 30 damage on a shield of 12.5, the shield drops to 0, the 12.5 is truncated to 12
        // and 18 goes on to health.
        double absorbed = std::min(dst.shield, static_cast<double>(dmg));
        dst.shield -= absorbed;
        dmg -= engine::trunc_to_int(absorbed);
        // A fully absorbed blow ends here: no credit, waking, leech or reflection follows.
        if (dmg <= 0) {
            SimEvent e = dano_event(src, dst, 0, crit, extra);
            e.set("escudo", true);
            ev.push_back(std::move(e));
            return;
        }
    }
    dst.hp = std::max(0.0, dst.hp - static_cast<double>(dmg));
    if (src) {
        Status::credit(w, *src, dst);
    } else {
        dst.last_hit_by = -1;
    }
    dst.sleep_tk = 0;
    // Pushed before leech, reflection and death, so the blow precedes their events in the list.
    ev.push_back(dano_event(src, dst, dmg, crit, extra));

    if (src && src->is_player() && dmg > 0) {
        // The leech is capped at 10 percent of the damage left after the shield: 200 damage with
        // 15 leech heals 20.
        double lk = Stats::g(*src, "leech") + extra.get_float("leech_extra");
        if (lk > 0.0 && src->alive && src->hp < src->hp_max)
            heal_by(*src, static_cast<double>(dmg) * std::min(lk, 10.0) / 100.0);
        double per_hit = Stats::g(*src, "cura_por_acerto");
        if (per_hit > 0.0 && src->alive && src->hp < src->hp_max)
            heal_by(*src, src->hp_max * per_hit / 100.0);
    }
    if (src && dmg > 0 && dst.is_player() && dst.hp > 0.0 && src->alive && src->is_enemy())
        reflect(w, dst, *src, dmg, extra.get_bool("ranged"), ev);

    if (dst.hp <= 0.0) {
        w.on_death(dst, ev);
        if (const engine::Variant* hook = extra.find("on_kill"); hook && src)
            w.run_kill_hook(*src, dst, hook->as_dict(), ev);
    }
}

void Combat::reflect(WorldSim& w, Entity& player, Entity& attacker, int64_t dmg, bool ranged,
                     EventList& ev) {
    // Health is taken directly instead of through apply_damage, so a reflection cannot be
    // reflected again and does not touch the attacker's shield.
    double pct = Stats::g(player, ranged ? "reflexo_distancia_pct" : "reflexo_pct");
    double amount = static_cast<double>(dmg) * pct / 100.0;
    double by_atk = Stats::g(player, "reflexo_mult");
    // The attack-based part answers melee blows only: 50 damage at 20 percent gives 10, and a
    // multiplier of 0.5 on 40 attack adds 20.
    if (!ranged && by_atk > 0.0) amount += by_atk * player.atk;
    if (amount <= 0.0) return;
    auto it = attacker.res.find("fisico");
    double res = std::clamp(it == attacker.res.end() ? 0.0 : it->second, -50.0, 80.0);
    int64_t r = std::max<int64_t>(1, engine::round_half_away(amount * (1.0 - res / 100.0)));
    attacker.hp = std::max(0.0, attacker.hp - static_cast<double>(r));
    attacker.last_hit_by = player.id;
    ev.push_back(SimEvent{{"t", "dano"},
                          {"src", player.id},
                          {"alvo", attacker.id},
                          {"valor", r},
                          {"crit", false},
                          {"pos", attacker.pos},
                          {"elem", "fisico"},
                          {"magia", "reflexo"}});
    if (attacker.hp <= 0.0) w.on_death(attacker, ev);
}

void Combat::class_skill_effects(WorldSim& w, Entity& src, Entity& dst, EventList& ev) {
    // Copies: an effect may run world code that sets the player's context.
    const std::vector<engine::Dictionary> effects = src.cur_effects;
    const engine::Dictionary ctx = src.cur_ctx;
    for (const engine::Dictionary& ef : effects) {
        if (ef.get_string("t") != "heal_aliados") {
            Status::apply(w, src, dst, ef, ctx, ev);
            continue;
        }
        if (ef.get_bool("hot")) continue;  // the heal skill lays that one itself
        double pct = ef.get_float("pct", 2.0);
        for (const EntityPtr& p : w.players()) {
            if (!p->alive) continue;
            // The source is healed whatever the distance; others must stand within 4 tiles, centre
            // to centre.
            if (p.get() != &src && p->pos.distance_to(src.pos) > 4.0f) continue;
            double amount = std::min(p->hp_max * pct / 100.0, p->hp_max - p->hp);
            if (amount <= 0.0) continue;
            p->hp += amount;
            ev.push_back(SimEvent{{"t", "cura"},
                                  {"alvo", p->id},
                                  {"valor", engine::trunc_to_int(amount)},
                                  {"pos", p->pos}});
        }
    }
}

Combat::Roll Combat::calc(WorldSim& w, double atk, double mult, double def, bool can_crit) {
    double base = atk * mult * w.rng.rangef(0.9, 1.1);
    bool crit = false;
    // With can_crit false the second random number is not drawn at all.
    if (can_crit && w.rng.randf() < bal_real("player", "crit_chance")) {
        crit = true;
        base *= bal_real("player", "crit_mult");
    }
    return {std::max<int64_t>(1, engine::round_half_away(base - def * 0.5)), crit};
}

bool Combat::in_cone(Vector2 origin, Vector2 facing, const Entity& t, double reach,
                     double cone_deg) {
    Vector2 d = t.pos - origin;
    double dist = d.length();
    if (dist - t.radius > reach) return false;
    // A target on the very same spot has no direction, so it counts as inside; this also avoids
    // dividing by zero below.
    if (dist < 0.0001) return true;
    // The true cosine never leaves [-1, 1]; rounding must not push a target
    // straight behind out of a full circle.
    double cosang = std::clamp(static_cast<double>(d.dot(facing)) / dist, -1.0, 1.0);
    // The cone is a full angle, so half of it is compared: 60 degrees needs a cosine of at least
    // 0.866, while 360 gives -1 and lets every direction pass.
    return cosang >= std::cos(cone_deg / 2.0 * std::numbers::pi / 180.0);
}

}  // namespace sim
