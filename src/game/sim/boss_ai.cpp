/*
 * Runs a boss's phase change and special attacks as a state machine kept in the entity itself.
 * `boss_act` names the current stage, `boss_tk` counts a timed stage down and `boss_sp_tk` counts
 * the pause between specials. A stomp goes from telegraph to landing to pause; a charge goes
 * through wind-up, run and recovery before its pause. `boss_count` grows with each special
 * started, and its parity decides when phase 2 may charge.
 */
#include "game/sim/boss_ai.hpp"
#include "game/sim/distance.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"

namespace sim {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;
constexpr double SUMMON_BODY = 0.45;

}  // namespace

engine::Dictionary BossAi::cfg(const Entity& b) {
    return bal_section("boss").get_dict(b.type);
}

// Only phase 1 gets past the first test, so the speed multiplier and the summons apply once. With
// hp_max 1000 and enrage_hp 0.5 the change comes at 500 or less.
void BossAi::pre(WorldSim& w, Entity& b, EventList& ev) {
    if (b.phase != 1) return;
    engine::Dictionary c = cfg(b);
    if (b.hp > b.hp_max * c.get_float("enrage_hp")) return;
    b.phase = 2;
    b.speed *= c.get_float("enrage_speed_mult", 1.0);
    ev.push_back(SimEvent{{"t", "fase"}, {"alvo", b.id}, {"fase", 2}, {"pos", b.pos}});
    summon(w, b, c, ev);
}

void BossAi::summon(WorldSim& w, Entity& b, const engine::Dictionary& c, EventList& ev) {
    engine::Dictionary s = c.get_dict("summon");
    int64_t count = s.get_int("count");
    // No summon entry, or none to make: nothing is drawn or announced.
    if (count <= 0) return;
    std::string type = s.get_string("type");
    double radius = s.get_float("radius");
    // One draw turns the whole ring: with count 4 the summons stand a quarter turn apart from a
    // random start.
    double offset = w.rng.rangef(0.0, TWO_PI);
    // Read before adding: the new entities may move the boss's record in
    // the world's lists, never the record itself.
    Vector2 centre = b.pos;
    int64_t target = b.target_id;
    engine::Array ids, posicoes;
    for (int64_t i = 0; i < count; ++i) {
        double a = offset + static_cast<double>(i) * TWO_PI / static_cast<double>(count);
        Vector2 dir = Vector2::from_angle(static_cast<float>(a));
        Vector2 at = centre;
        // Tries the full radius, then shorter ones: 4, 3, 2 and 1 for a radius of 4. When none is
        // free, the summon appears at the boss's own position.
        for (double f : {1.0, 0.75, 0.5, 0.25}) {
            Vector2 q = centre + dir * static_cast<float>(radius * f);
            if (w.col.is_free(q, SUMMON_BODY)) {
                at = q;
                break;
            }
        }
        Entity* m = w.add_monster(type, at, true);
        m->target_id = target;
        m->ai_state = AI_CHASE;
        ids.push_back(m->id);
        posicoes.push_back(at);
    }
    ev.push_back(SimEvent{
        {"t", "invocacao"}, {"src", b.id}, {"ids", ids}, {"tipo", type}, {"posicoes", posicoes}});
}

void BossAi::land_stomp(WorldSim& w, Entity& b, const engine::Dictionary& stomp, EventList& ev) {
    double radius = stomp.get_float("radius");
    ev.push_back(SimEvent{
        {"t", "fx"}, {"kind", "pisao"}, {"src", b.id}, {"pos", b.boss_pos2}, {"radius", radius}});
    double mult = stomp.get_float("mult", 1.0);
    std::vector<EntityPtr> players = w.players();
    for (const EntityPtr& p : players) {
        if (!p->alive) continue;
        // Measured from the spot fixed at the telegraph, not from `b.pos`, and to the player's
        // edge: radius 3 reaches a player of radius 0.4 whose centre is 3.4 away.
        if (dist(p->pos, b.boss_pos2) - p->radius <= radius) w.rules.hit(w, b, *p, mult, ev);
    }
}

bool BossAi::act(WorldSim& w, Entity& b, Entity& t, EventList& ev) {
    engine::Dictionary c = cfg(b);
    engine::Dictionary stomp = c.get_dict("stomp");
    engine::Dictionary charge = c.get_dict("charge");

    if (b.boss_act == "stomp") {
        b.boss_tk -= 1;
        if (b.boss_tk <= 0) {
            land_stomp(w, b, stomp, ev);
            b.boss_act = "";
            b.boss_sp_tk = tk(stomp.get_float(b.phase == 2 ? "cooldown_phase2" : "cooldown"));
        }
        return true;
    }
    if (b.boss_act == "charge_wind") {
        b.boss_tk -= 1;
        b.facing = b.boss_dir;
        if (b.boss_tk <= 0) {
            b.boss_act = "charging";
            b.boss_left = charge.get_float("length");
            // Players hit by an earlier charge can be hit again by this one, but only once per
            // run.
            b.dash_hit.clear();
            ev.push_back(SimEvent{{"t", "fx"},
                                  {"kind", "investida"},
                                  {"src", b.id},
                                  {"pos", b.pos},
                                  {"dir", b.boss_dir}});
        }
        return true;
    }
    if (b.boss_act == "charging") {
        double step = std::min(charge.get_float("speed") * DT, b.boss_left);
        Vector2 before = b.pos;
        b.pos = w.move_entity(b, b.boss_dir * static_cast<float>(step));
        double moved = dist(before, b.pos);
        b.boss_left -= step;
        // Width 2 and a boss radius of 0.8 give 1.4; a player of radius 0.4 is then hit within 1.8
        // of the boss's new position.
        double lane = charge.get_float("width") * 0.5 + b.radius * 0.5;
        double mult = charge.get_float("mult", 1.0);
        std::vector<EntityPtr> players = w.players();
        for (const EntityPtr& p : players) {
            if (!p->alive) continue;
            if (std::find(b.dash_hit.begin(), b.dash_hit.end(), p->id) != b.dash_hit.end())
                continue;
            if (dist(p->pos, b.pos) > lane + p->radius) continue;
            b.dash_hit.push_back(p->id);
            w.rules.hit(w, b, *p, mult, ev);
        }
        // Covering less than half the step counts as blocked and ends the run early: 0.1 moved out
        // of a 0.4 step is enough.
        if (moved < step * 0.5 || b.boss_left <= 0.001) {
            b.boss_act = "recover";
            b.boss_tk = tk(charge.get_float("recover"));
        }
        return true;
    }
    if (b.boss_act == "recover") {
        b.boss_tk -= 1;
        if (b.boss_tk <= 0) {
            b.boss_act = "";
            // Only half the charge cooldown is waited after recovery: 8 seconds in the table give
            // 4.
            b.boss_sp_tk = tk(charge.get_float("cooldown") * 0.5);
        }
        return true;
    }

    // The tick that brings the pause to 0 still returns false, so a special starts on the next
    // call at the earliest.
    if (b.boss_sp_tk > 0) {
        b.boss_sp_tk -= 1;
        return false;
    }
    double d = dist(t.pos, b.pos);
    // With an odd count but a target nearer than min_dist, the tick falls through to the stomp
    // test, which can make the count even again.
    if (b.phase == 2 && b.boss_count % 2 == 1 && d >= charge.get_float("min_dist")) {
        b.boss_count += 1;
        b.boss_act = "charge_wind";
        double secs = charge.get_float("telegraph");
        b.boss_tk = tk(secs);
        // Fixed for the whole charge, so the run keeps to the telegraphed line even when the
        // target steps aside.
        b.boss_dir = (t.pos - b.pos).normalized();
        double length = charge.get_float("length");
        ev.push_back(SimEvent{{"t", "telegraph"},
                              {"kind", "line"},
                              {"src", b.id},
                              {"from", b.pos},
                              {"to", b.pos + b.boss_dir * static_cast<float>(length)},
                              {"width", charge.get_float("width")},
                              {"time", secs}});
        return true;
    }
    if (d <= stomp.get_float("trigger_dist")) {
        b.boss_count += 1;
        b.boss_act = "stomp";
        double secs = stomp.get_float("telegraph");
        b.boss_tk = tk(secs);
        b.boss_pos2 = b.pos;
        ev.push_back(SimEvent{{"t", "telegraph"},
                              {"kind", "circle"},
                              {"src", b.id},
                              {"pos", b.pos},
                              {"radius", stomp.get_float("radius")},
                              {"time", secs}});
        return true;
    }
    return false;
}

}  // namespace sim
