/*
 * Runs one tick of thinking for a monster as a state machine whose whole memory sits in the
 * entity: ai_state picks the branch, ai_tk times it, target_id names the prey. update counts
 * timers down, settles the target, then either hands the tick to return_step, ranged_step or
 * melee_step or handles idling and patrol itself. Walking goes through move_toward, which adds
 * path finding, or straight through w.move_entity. Waits and patrol points draw from w.rng, so the
 * number and order of draws is part of the behaviour.
 */
#include "game/sim/monster_ai.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "game/sim/boss_ai.hpp"
#include "game/sim/distance.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"

namespace sim {

namespace {

constexpr double TWO_PI = 2.0 * std::numbers::pi;

// A number in the monster's own definition wins; a missing or non-numeric entry falls back to the
// "ai" table under the same key.
double def_or_table(const Entity& m, const char* key) {
    const engine::Variant& v = MonsterAi::def_of(m).get(key);
    return v.is_number() ? v.as_float() : bal_real("ai", key);
}

// Keeps the old facing when the two points nearly coincide, because so short a vector gives no
// usable direction.
void face_toward(Entity& m, Vector2 to) {
    Vector2 d = to - m.pos;
    if (d.length() > 0.001f) m.facing = d.normalized();
}

// path_i and path_tk mean something only while path is filled, so the three are reset together.
void clear_path(Entity& m) {
    m.path.clear();
    m.path_i = 0;
    m.path_tk = 0;
}

}  // namespace

int64_t MonsterAi::idle_ticks(WorldSim& w) {
    return tk(w.rng.rangef(bal_real("ai", "idle_min"), bal_real("ai", "idle_max")));
}

void MonsterAi::go_idle(WorldSim& w, Entity& m) {
    m.ai_state = AI_IDLE;
    m.ai_tk = idle_ticks(w);
}

void MonsterAi::update(WorldSim& w, Entity& m, EventList& ev) {
    // Both timers run before any early return, so they also count down while the monster walks
    // home.
    if (m.atk_cd_tk > 0) m.atk_cd_tk -= 1;
    if (m.taunt_tk > 0) m.taunt_tk -= 1;
    bool boss = m.is_boss();
    if (boss) BossAi::pre(w, m, ev);

    // Each tuning value is read only by the state that uses it: this runs for
    // every awake monster every tick.
    if (m.ai_state == AI_RETURN) {
        return_step(w, m, def_or_table(m, "leash"));
        return;
    }

    Entity* t = w.get_entity(m.target_id);
    if (t && !t->alive) {
        t = nullptr;
        m.target_id = -1;
    }
    // A living taunter replaces the current target on every tick of the taunt. If the taunter is
    // gone or dead, the target found above stays.
    if (m.taunt_tk > 0) {
        Entity* by = w.get_entity(m.taunt_by);
        if (by && by->alive) {
            t = by;
            m.target_id = by->id;
        }
    }
    // This relies on the order of the state constants: idle and patrol must not be numbered above
    // AI_PATROL, and the fighting and returning states must be.
    bool calm = m.ai_state <= AI_PATROL;
    if (calm && !t) {
        t = w.nearest_player(m.pos, def_or_table(m, "aggro"), true);
        if (t) m.target_id = t->id;
    }
    if (calm && t) {
        // Engaged at once: the chase below runs in this same tick.
        m.ai_state = AI_CHASE;
        // A path left from an earlier walk leads somewhere else, so the chase starts with a
        // straight line.
        clear_path(m);
        m.stuck_tk = 0;
    }

    if (m.ai_state == AI_CHASE || m.ai_state == AI_ATTACK) {
        // The null test must come first, since the other tests read t. The leash is measured from
        // the monster's spawn and not from the target, so a target that stays close can still pull
        // it only that far.
        if (!t || dist(t->pos, m.pos) > def_or_table(m, "lose_aggro") ||
            dist(m.pos, m.spawn) > def_or_table(m, "leash") ||
            (t->is_player() && w.em_pz(t->pos))) {
            start_return(w, m, ev);
            return;
        }
        // True means the boss has used up this tick, so the ordinary attack step is left out.
        if (boss && BossAi::act(w, m, *t, ev)) return;
        if (m.ranged) {
            ranged_step(w, m, *t, ev);
        } else {
            melee_step(w, m, *t, ev);
        }
        return;
    }

    if (m.ai_state == AI_IDLE) {
        m.ai_tk -= 1;
        if (m.ai_tk > 0) return;
        // The square root spreads the points evenly over the disc: a draw of 0.25 gives half the
        // radius, and that inner circle holds a quarter of the area. Both draws are made even when
        // the point turns out to be blocked.
        double a = w.rng.rangef(0.0, TWO_PI);
        double d = std::sqrt(w.rng.randf()) * bal_real("ai", "patrol_radius");
        Vector2 pt = m.spawn + Vector2::from_angle(static_cast<float>(a)) * static_cast<float>(d);
        if (w.col.is_free(pt, m.radius)) {
            m.goal = pt;
            m.ai_state = AI_PATROL;
            // Patrol asks for no path, so this limit of four seconds is what ends a walk against a
            // wall.
            m.ai_tk = tk(4.0);
        } else {
            // A blocked point is not retried in the same tick; the monster waits a new idle time
            // first.
            m.ai_tk = idle_ticks(w);
        }
        return;
    }

    if (m.ai_state == AI_PATROL) {
        m.ai_tk -= 1;
        if (dist(m.pos, m.goal) < 0.2 || m.ai_tk <= 0) {
            go_idle(w, m);
            return;
        }
        Vector2 dir = (m.goal - m.pos).normalized();
        m.facing = dir;
        double step = m.speed * bal_real("ai", "patrol_speed_mult") * DT;
        m.pos = w.move_entity(m, dir * static_cast<float>(step));
    }
}

// Clears what belongs to the fight, so that nothing of it carries over into the next one. The walk
// itself begins on the next update, which goes to return_step before it looks at targets.
void MonsterAi::start_return(WorldSim&, Entity& m, EventList& ev) {
    m.ai_state = AI_RETURN;
    m.target_id = -1;
    m.taunt_tk = 0;
    clear_path(m);
    m.stuck_tk = 0;
    m.boss_act = "";
    // Counts the ticks of the walk home.
    m.ai_tk = 0;
    ev.push_back(SimEvent{{"t", "voltar"}, {"alvo", m.id}, {"pos", m.pos}});
}

void MonsterAi::return_step(WorldSim& w, Entity& m, double leash) {
    // The table value is a share of full health per second: with 0.2 and hp_max 100 the monster
    // regains 20 a second, capped at hp_max.
    m.hp = std::min(m.hp_max, m.hp + m.hp_max * bal_real("ai", "return_regen_per_s") * DT);
    if (dist(m.pos, m.spawn) < 0.3) {
        m.hp = m.hp_max;
        go_idle(w, m);
        clear_path(m);
        return;
    }
    double s = m.speed * bal_real("ai", "return_speed_mult");
    m.ai_tk += 1;
    bool reached = move_toward(w, m, m.spawn, s);
    // A home it cannot reach (walled in, behind a no-go strip) would keep it
    // walking forever, deaf to players: after a failed path, or after the
    // time it takes to walk twice its leash, it is put back home.
    int64_t limit = tk(2.0 * leash / std::max(s, 0.1));
    // With a leash of 10 and s of 4 the limit is tk(5.0). The floor of 0.1 on s keeps a speed of
    // zero from dividing by zero.
    if (!reached || m.ai_tk > limit) {
        m.pos = m.spawn;
        m.hp = m.hp_max;
        go_idle(w, m);
        clear_path(m);
        m.stuck_tk = 0;
    }
}

// Steers straight at goal while path is empty, otherwise at the waypoint path_i. The result is
// true in every case but a failed search, also while the monster is still stuck and waiting.
bool MonsterAi::move_toward(WorldSim& w, Entity& m, Vector2 goal, double s) {
    Vector2 aim = goal;
    if (!m.path.empty()) {
        m.path_tk -= 1;
        if (m.path_i < 0 || m.path_i >= static_cast<int64_t>(m.path.size())) m.path_i = 0;
        aim = m.path[static_cast<size_t>(m.path_i)];
        if (dist(m.pos, aim) < 0.25) {
            m.path_i += 1;
            if (m.path_i < static_cast<int64_t>(m.path.size())) {
                aim = m.path[static_cast<size_t>(m.path_i)];
            } else {
                aim = goal;
                clear_path(m);
            }
        }
        // Paths expire because the goal may have moved since the search; after that the walk is
        // straight again until it next gets stuck.
        if (m.path_tk <= 0) {
            clear_path(m);
            aim = goal;
        }
    }
    Vector2 d = aim - m.pos;
    double len = static_cast<double>(d.length());
    if (len < 0.0001) return true;
    m.facing = d.normalized();
    double step = s * DT;
    bool following = !m.path.empty();
    // On a path the step is cut so that it cannot overshoot the waypoint.
    if (following) step = std::min(step, len);
    Vector2 before = m.pos;
    m.pos = w.move_entity(m, m.facing * static_cast<float>(step));
    // Covering less than 30 percent of the intended step counts as stuck: a step of 0.1 must move
    // at least 0.03. One good step resets the count.
    if (dist(before, m.pos) >= 0.3 * step) {
        m.stuck_tk = 0;
        return true;
    }
    m.stuck_tk += 1;
    // No new search starts while a path is being followed, but the count goes on, so a search can
    // follow at once when that path is dropped.
    if (m.stuck_tk < tk(bal_real("ai", "stuck_time")) || following) return true;
    m.stuck_tk = 0;
    std::vector<Vector2> p = w.astar_path(m.pos, goal, true);
    // The walk starts at index 1, so a path needs at least two points to be of use.
    if (p.size() <= 1) return false;
    m.path = std::move(p);
    m.path_i = 1;
    m.path_tk = tk(bal_real("ai", "path_time"));
    return true;
}

// The gap runs from edge to edge. Attacking starts at range and stops only beyond range + 0.25, so
// a target moving on the boundary does not flip the state each tick: with range 1.0 it starts at
// 1.0 and holds up to 1.25.
void MonsterAi::melee_step(WorldSim& w, Entity& m, Entity& t, EventList& ev) {
    double gap = dist(m.pos, t.pos) - m.radius - t.radius;
    double range = def_of(m).get_float("range");
    if (m.ai_state == AI_ATTACK && gap > range + 0.25) m.ai_state = AI_CHASE;
    if (m.ai_state != AI_ATTACK && gap <= range) m.ai_state = AI_ATTACK;
    if (m.ai_state == AI_ATTACK) {
        face_toward(m, t.pos);
        if (m.atk_cd_tk <= 0) {
            m.atk_cd_tk = tk(def_of(m).get_float("cooldown"));
            // Pushed before the hit, so the cast stands in the list ahead of whatever the hit
            // adds.
            ev.push_back(SimEvent{{"t", "cast"},
                                  {"src", m.id},
                                  {"skill", 0},
                                  {"nome", "Ataque"},
                                  {"pos", m.pos},
                                  {"dir", m.facing}});
            w.rules.hit(w, m, t, 1.0, ev);
        }
        return;
    }
    move_toward(w, m, t.pos, m.speed);
}

// Distance here is from centre to centre. Below keep_min it backs off, above hold it closes in,
// and between them it stands. Shooting is decided apart from that: with hold 6 and range 7, a
// monster at 6.5 walks closer and still fires.
void MonsterAi::ranged_step(WorldSim& w, Entity& m, Entity& t, EventList& ev) {
    const engine::Dictionary& d = def_of(m);
    double dd = dist(m.pos, t.pos);
    face_toward(m, t.pos);
    if (dd < d.get_float("keep_min")) {
        m.ai_state = AI_ATTACK;
        // When both stand on the same spot there is no direction away, so a fixed one is used.
        Vector2 away = dd <= 0.001 ? Vector2(1.0f, 0.0f) : (m.pos - t.pos).normalized();
        m.pos = w.move_entity(m, away * static_cast<float>(m.speed * DT));
    } else if (dd > d.get_float("hold")) {
        m.ai_state = AI_CHASE;
        move_toward(w, m, t.pos, m.speed);
    } else {
        m.ai_state = AI_ATTACK;
    }
    if (dd <= d.get_float("range") && m.atk_cd_tk <= 0) {
        m.atk_cd_tk = tk(d.get_float("cooldown"));
        ev.push_back(SimEvent{{"t", "cast"},
                              {"src", m.id},
                              {"skill", 0},
                              {"nome", "Projetil"},
                              {"pos", m.pos},
                              {"dir", m.facing}});
        w.spawn_projectile(m, m.facing, ev);
    }
}

}  // namespace sim
