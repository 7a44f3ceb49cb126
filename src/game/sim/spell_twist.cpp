/*
 * Adds the optional side behaviour that a spell record holds under "twist" or "cast_twist", chosen
 * by comparing its "t" string with a chain of names. For one hit, pre scales the multiplier before
 * the damage and post acts on what the hit left behind, while on_cast works around the caster once
 * per cast. Damage goes through Combat::hit and most conditions through Status::apply, and each
 * effect reports itself by pushing a "twist" event into the caller's list. What must last between
 * calls is kept outside the class: hit counts on the target, and a once-per-tick mark in the spell
 * record. An unknown name changes nothing and raises no event.
 */
#include "game/sim/spell_twist.hpp"

#include <algorithm>
#include <string>
#include <vector>

#include "game/sim/distance.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/spell_engine.hpp"
#include "game/sim/stats.hpp"
#include "game/sim/status.hpp"
#include "game/sim/world_sim.hpp"

namespace sim {

using engine::Dictionary;

namespace {

// Callers pass a zero `para` when the effect has no second point, so only `pos` means something
// there.
SimEvent twist_event(const std::string& nome, Vector2 pos, Vector2 para, const Entity& caster,
                     const Dictionary& d) {
    return SimEvent{{"t", "twist"}, {"nome", nome},     {"pos", pos},
                    {"para", para}, {"src", caster.id}, {"magia", d.get_string("id")}};
}

// Alive enemies (skip aside) whose edge lies within r of pt, nearest first;
// equal distances keep entity order.
std::vector<EntityPtr> near(const WorldSim& w, Vector2 pt, double r, const Entity* skip) {
    // The result is a list of its own, so callers can hit, kill or push its members without
    // walking w.entities meanwhile.
    std::vector<EntityPtr> out;
    for (const EntityPtr& e : w.entities) {
        if (!e->alive || !e->is_enemy() || e.get() == skip) continue;
        if (SpellEngine::within(*e, pt, r)) out.push_back(e);
    }
    SpellEngine::sort_by_distance(out, pt);
    return out;
}

// Expects a list already sorted by distance, so what remains is the nearest. A negative n is
// raised to 0 and empties the list; cast directly to size_t it would become huge and keep
// everything.
void first_n(std::vector<EntityPtr>& list, int64_t n) {
    size_t k = static_cast<size_t>(std::max<int64_t>(0, n));
    if (list.size() > k) list.resize(k);
}

// Callers build their target list before the first hit, so a member may be dead by its turn; the
// alive check covers that.
void secondary(WorldSim& w, Entity& caster, Entity& target, double mult, EventList& ev,
               const HitExtra& opts) {
    if (!target.alive || mult <= 0.0) return;
    Combat::hit(w, caster, target, mult, ev, opts);
}

// Every slot cooldown from slot 1 up, except one, loses that many ticks.
void reduce_cooldowns(Entity& p, int64_t except, int64_t ticks) {
    // Slots run from 1 to 6, so an `except` of 0, the value used when the record has no "_slot",
    // spares none of them. A slot with 20 ticks left that loses 30 stops at 0.
    for (int64_t s = 1; s <= 6; ++s) {
        if (s == except) continue;
        p.set_skill_cd(s, std::max<int64_t>(0, p.skill_cd(s) - ticks));
    }
}

}  // namespace

// Every bonus is a percentage on top of m, so with no matching twist m comes back unchanged.
double SpellTwist::pre(WorldSim& w, Entity& caster, const Dictionary& d, const HitExtra& /*extra*/,
                       Entity& target, double m) {
    Dictionary tw = d.get_dict("twist");
    std::string t = tw.get_string("t");
    if (t == "crescente") {
        // The count lives on the target under the spell id alone: each target counts separately,
        // and two casters of the same spell raise the same count.
        TwistCounter& c = target.twist_counters["tw_" + d.get_string("id")];
        // The window runs from the previous hit, not from the first one. A gap of exactly 60 ticks
        // still continues the count; 61 starts it over.
        if (w.tick - c.tk > CRESCENTE_JANELA) c.n = 0;
        m *= 1.0 + std::min(tw.get_float("max", 50.0),
                            tw.get_float("per", 8.0) * static_cast<double>(c.n)) /
                       100.0;
        // Raised after use, so the first hit has no bonus. With the defaults the second gets 8%,
        // the seventh 48%, and the eighth would get 56% but stops at 50%.
        c.n += 1;
        c.tk = w.tick;
    } else if (t == "distancia") {
        // With the defaults, 5 tiles give 1.4 times the damage, and the 60% limit is reached at
        // 7.5 tiles.
        m *= 1.0 + std::min(tw.get_float("max", 60.0),
                            tw.get_float("pct", 8.0) * dist(caster.pos, target.pos)) /
                       100.0;
    } else if (t == "cheio") {
        // Strictly above 80%: of 100 life, 81 earns the bonus and 80 does not.
        if (target.hp > target.hp_max * 0.8) m *= 1.0 + tw.get_float("pct", 40.0) / 100.0;
    } else if (t == "debil") {
        // Any entry in the status list counts, whatever its "t".
        bool weak = SpellEngine::is_held(target) || target.sleep_tk > 0 || target.fear_tk > 0 ||
                    !target.status.empty();
        if (weak) m *= 1.0 + tw.get_float("pct", 40.0) / 100.0;
    }
    return m;
}

// Branches differ in what they ask of the target: some need its death, some need it alive, others
// work either way. They return early when the condition fails, so no event is raised for an effect
// that did not happen.
void SpellTwist::post(WorldSim& w, Entity& caster, Dictionary& d, const HitExtra& extra,
                      Entity& target, int64_t dmg, bool died, EventList& ev) {
    Dictionary tw = d.get_dict("twist");
    std::string t = tw.get_string("t");
    // Secondary hits never run a kill hook.
    HitExtra opts = extra;
    opts.erase("on_kill");
    // Both are copied at entry, because the secondary hits and pushes below can still change the
    // target.
    Vector2 tp = target.pos;
    bool alive = target.alive;

    if (t == "frag") {
        std::vector<EntityPtr> list = near(w, tp, tw.get_float("r", 3.0), &target);
        first_n(list, std::min<int64_t>(tw.get_int("n", 3), MAX_ALVOS));
        // With nobody near, the event still goes out with a random end point. The two draws are
        // separate statements so that x always takes the first number; as arguments of one call
        // their order would not be fixed.
        if (list.empty()) {
            double x = w.rng.rangef(-1.0, 1.0);
            double y = w.rng.rangef(-1.0, 1.0);
            ev.push_back(twist_event(
                "frag", tp, tp + Vector2(static_cast<float>(x), static_cast<float>(y)), caster, d));
            return;
        }
        for (const EntityPtr& e : list) {
            ev.push_back(twist_event("frag", tp, e->pos, caster, d));
            secondary(w, caster, *e, tw.get_float("mult", 0.3), ev, opts);
        }
    } else if (t == "ricochete") {
        std::vector<EntityPtr> list = near(w, tp, tw.get_float("r", 3.5), &target);
        // Unlike "frag", this count has no MAX_ALVOS limit.
        first_n(list, tw.get_int("n", 1));
        for (const EntityPtr& e : list) {
            ev.push_back(twist_event("ricochete", tp, e->pos, caster, d));
            secondary(w, caster, *e, tw.get_float("mult", 0.4), ev, opts);
        }
    } else if (t == "contagio") {
        if (!died) return;
        // The entries are copied whole, so each neighbour receives them with the fields they had
        // on the dead target.
        std::vector<Dictionary> dots;
        for (const Dictionary& s : target.status) {
            if (s.get_string("t") == "dot") dots.push_back(s);
        }
        if (dots.empty()) return;
        std::vector<EntityPtr> list = near(w, tp, tw.get_float("r", 4.0), &target);
        first_n(list, tw.get_int("n", 2));
        for (const EntityPtr& e : list) {
            for (const Dictionary& s : dots) {
                // The entries are pushed directly and not through Status::apply, so the size limit
                // has to be kept here. A neighbour that is already full still gets the event.
                if (e->status.size() >= Status::MAX_STATUS) break;
                e->status.push_back(s);
            }
            ev.push_back(twist_event("contagio", tp, e->pos, caster, d));
        }
    } else if (t == "estilhaco") {
        if (!alive || !SpellEngine::is_held(target)) return;
        // Nothing is skipped here, so the held target takes the burst as well, which is why its
        // alive flag is read again afterwards.
        for (const EntityPtr& e : near(w, tp, tw.get_float("r", 2.0), nullptr))
            secondary(w, caster, *e, tw.get_float("mult", 0.6), ev, opts);
        if (target.alive) {
            for (Dictionary& s : target.status) {
                // Slows are ended by zeroing their time in place; the entries themselves stay in
                // the list.
                if (s.get_string("t") == "slow") s.set("tk", 0);
            }
        }
        ev.push_back(twist_event("estilhaco", tp, Vector2(), caster, d));
    } else if (t == "sifao") {
        if (dmg <= 0 || !caster.alive || caster.hp >= caster.hp_max) return;
        SpellEngine::heal_amount(caster,
                                 static_cast<double>(dmg) * tw.get_float("pct", 10.0) / 100.0, ev);
        ev.push_back(twist_event("sifao", tp, caster.pos, caster, d));
    } else if (t == "escudo_acerto") {
        // With 1000 maximum life and the defaults, each hit adds 20 up to a limit of 200: a shield
        // of 190 becomes 200, not 210. The timer is raised to at least 100 ticks and a longer one
        // is kept.
        caster.shield = std::min(caster.hp_max * tw.get_float("cap", 20.0) / 100.0,
                                 caster.shield + caster.hp_max * tw.get_float("pct", 2.0) / 100.0);
        caster.shield_tk = std::max<int64_t>(caster.shield_tk, 100);
        ev.push_back(twist_event("escudo", caster.pos, Vector2(), caster, d));
    } else if (t == "explode_morte") {
        if (!died) return;
        for (const EntityPtr& e : near(w, tp, tw.get_float("r", 2.5), &target))
            secondary(w, caster, *e, tw.get_float("mult", 0.8), ev, opts);
        ev.push_back(twist_event("explode_morte", tp, Vector2(), caster, d));
    } else if (t == "fraqueza") {
        if (!alive) return;
        Status::apply(w, caster, target,
                      Dictionary{{"t", "curse"},
                                 {"dano_causado", -tw.get_float("pct", 20.0)},
                                 {"dur", tw.get_float("dur", 4.0)}},
                      d, ev);
        ev.push_back(twist_event("fraqueza", tp, Vector2(), caster, d));
    } else if (t == "empurra") {
        if (!alive) return;
        Status::apply(w, caster, target,
                      Dictionary{{"t", "knock"}, {"dist", tw.get_float("dist", 1.5)}}, d, ev);
        // Reads target.pos again instead of tp, so a move made by the knock shows in the event.
        ev.push_back(twist_event("empurra", target.pos, Vector2(), caster, d));
    } else if (t == "puxa") {
        if (!alive || target.is_boss()) return;
        double gap = dist(target.pos, caster.pos);
        // Leaving early when close also keeps the division below away from a zero gap.
        if (gap <= 1.2) return;
        Vector2 dir = (caster.pos - target.pos) / static_cast<float>(gap);
        // Never pulls closer than 1 tile. From a gap of 2 the step is 1.0; from a gap of 5 it is
        // the full default 1.5.
        double step = std::min(tw.get_float("dist", 1.5), gap - 1.0);
        target.pos = w.move_entity(target, dir * static_cast<float>(step));
        ev.push_back(twist_event("puxa", target.pos, caster.pos, caster, d));
    } else if (t == "reduz_cd") {
        // Limits the effect to once per tick for this record, so a blast that hits five enemies in
        // one tick cuts the cooldowns once. The number check separates a missing mark from a mark
        // made at tick 0.
        if (d.get("_tw_tk").is_number() && d.get_int("_tw_tk") == w.tick) return;
        d.set("_tw_tk", w.tick);
        reduce_cooldowns(caster, d.get_int("_slot", 0), tk(tw.get_float("sec", 0.3)));
        ev.push_back(twist_event("reduz_cd", caster.pos, Vector2(), caster, d));
    } else if (t == "sangra") {
        if (!alive) return;
        // Passes a small record of its own instead of d, so the bleed is physical with a base
        // multiplier of 1.0 whatever the spell's element; only "fator" carries over.
        Status::apply(w, caster, target,
                      Dictionary{{"t", "dot"},
                                 {"elem", "fisico"},
                                 {"mult", tw.get_float("mult", 0.3)},
                                 {"dur", tw.get_float("dur", 3.0)},
                                 {"every", 0.5}},
                      Dictionary{{"id", d.get_string("id") + "_sangra"},
                                 {"fator", d.get_float("fator", 1.0)},
                                 {"elem", "fisico"},
                                 {"mult", 1.0}},
                      ev);
        ev.push_back(twist_event("sangra", tp, Vector2(), caster, d));
    } else if (t == "queima_vizinhos") {
        std::string e = d.get_string("elem", "fogo");
        Dictionary ef{{"t", "dot"},
                      {"elem", e},
                      {"mult", tw.get_float("mult", 0.25)},
                      {"dur", tw.get_float("dur", 3.0)},
                      {"every", 0.5}};
        Dictionary ctx{{"id", d.get_string("id") + "_viz"},
                       {"fator", d.get_float("fator", 1.0)},
                       {"elem", e},
                       {"mult", 1.0}};
        // Has no alive check on the target, so the neighbours burn whether or not the hit killed
        // it.
        for (const EntityPtr& n : near(w, tp, tw.get_float("r", 2.5), &target))
            Status::apply(w, caster, *n, ef, ctx, ev);
        ev.push_back(twist_event("queima_vizinhos", tp, Vector2(), caster, d));
    }
}

// The branches only apply their effect; the event is raised once after the chain, at the caster's
// position.
void SpellTwist::on_cast(WorldSim& w, Entity& caster, const Dictionary& d, EventList& ev) {
    Dictionary tw = d.get_dict("cast_twist");
    std::string t = tw.get_string("t");
    HitExtra opts{{"fator", d.get_float("fator", 1.0)},
                  {"elem", d.get_string("elem", "fisico")},
                  {"magia", d.get_string("id")}};
    std::string id = d.get_string("id");
    if (t == "onda") {
        double knock = tw.get_float("knock", 0.0);
        for (const EntityPtr& e : near(w, caster.pos, tw.get_float("r", 3.0), nullptr)) {
            secondary(w, caster, *e, tw.get_float("mult", 0.5), ev, opts);
            // The damage comes first and may kill, so only survivors are pushed.
            if (knock > 0.0 && e->alive)
                Status::apply(w, caster, *e, Dictionary{{"t", "knock"}, {"dist", knock}}, d, ev);
        }
    } else if (t == "limpa") {
        // Only "hot" entries stay. Stun and slow also have fields of their own outside the list,
        // so those are cleared separately.
        std::erase_if(caster.status,
                      [](const Dictionary& s) { return s.get_string("t") != "hot"; });
        caster.stun_tk = 0;
        caster.slow_tk = 0;
        caster.slow_pct = 0.0;
    } else if (t == "escudo") {
        // Takes the larger value instead of adding: with 1000 maximum life, a shield of 60 becomes
        // 100 and one of 150 stays.
        caster.shield = std::max(caster.shield, caster.hp_max * tw.get_float("pct", 10.0) / 100.0);
        caster.shield_tk = std::max(caster.shield_tk, tk(tw.get_float("dur", 5.0)));
    } else if (t == "reduz_cd") {
        reduce_cooldowns(caster, d.get_int("_slot", 0), tk(tw.get_float("sec", 1.0)));
    } else if (t == "marca_area") {
        Dictionary mark{{"t", "mark"},
                        {"inc_dano_recebido", tw.get_float("inc", 15.0)},
                        {"dur", tw.get_float("dur", 5.0)}};
        for (const EntityPtr& e : near(w, caster.pos, tw.get_float("r", 5.0), nullptr))
            Status::apply(w, caster, *e, mark, d, ev);
    } else if (t == "cura") {
        SpellEngine::heal_amount(caster, caster.hp_max * tw.get_float("pct", 8.0) / 100.0, ev);
    } else if (t == "velocidade") {
        Stats::add_buff(caster, "tw_vel_" + id,
                        Dictionary{{"inc_vel_mov", tw.get_float("pct", 25.0)}},
                        std::max<int64_t>(1, tk(tw.get_float("dur", 3.0))));
    } else if (t == "provoca") {
        int64_t ticks = tk(tw.get_float("dur", 3.0));
        for (const EntityPtr& e : near(w, caster.pos, tw.get_float("r", 5.0), nullptr)) {
            if (e->is_boss()) continue;
            // A longer taunt keeps its time, but the enemy always turns to the latest caster.
            e->taunt_tk = std::max(e->taunt_tk, ticks);
            e->taunt_by = caster.id;
        }
    } else if (t == "invulnera") {
        caster.invuln_tk = std::max(caster.invuln_tk, tk(tw.get_float("dur", 0.6)));
    } else if (t == "nevoa") {
        Dictionary slow{{"t", "slow"}, {"pct", 35.0}, {"dur", tw.get_float("dur", 3.0)}};
        for (const EntityPtr& e : near(w, caster.pos, tw.get_float("r", 4.0), nullptr))
            Status::apply(w, caster, *e, slow, d, ev);
    } else {
        // Covers a record without a cast twist too; falling through would raise an event with an
        // empty name.
        return;
    }
    ev.push_back(twist_event(t, caster.pos, Vector2(), caster, d));
}

}  // namespace sim
