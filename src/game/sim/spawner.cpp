/*
 * Fills spawn groups when a living player comes near and, while respawning is on, brings back dead
 * members and the boss once their ticks are due. A group is filled once; after that just its
 * `pend` list is worked through. Positions come from the world's random generator, so the number
 * and order of draws affect later results.
 */
#include "game/sim/spawner.hpp"

#include <cmath>
#include <numbers>

#include "game/sim/distance.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/world_sim.hpp"

namespace sim {

namespace {

constexpr double BODY = 0.5;
constexpr int CANDIDATES = 16;

bool player_within(const WorldSim& w, Vector2 pos, double d) {
    for (const EntityPtr& p : w.players()) {
        if (p->alive && dist(p->pos, pos) <= d) return true;
    }
    return false;
}

}  // namespace

Vector2 Spawner::candidate(WorldSim& w, Vector2 centre, double radius) {
    double a = w.rng.rangef(0.0, 2.0 * std::numbers::pi);
    double u = w.rng.randf();
    // The square root keeps the spread even: a draw of 0.25 lands at half the radius, and that
    // inner half holds a quarter of the area.
    return centre + Vector2::from_angle(static_cast<float>(a)) * std::sqrt(u) * radius;
}

std::optional<Vector2> Spawner::respawn_point(WorldSim& w, Vector2 centre, double radius) {
    double dmin = bal_real("ai", "respawn_dist_jogador", 3.0);
    for (int k = 0; k < CANDIDATES; ++k) {
        Vector2 c = candidate(w, centre, radius);
        if (w.col.is_free(c, BODY) && !player_within(w, c, dmin)) return c;
    }
    return std::nullopt;
}

void Spawner::run(WorldSim& w) {
    double activate = bal_real("ai", "spawn_activate_radius");
    for (size_t gi = 0; gi < w.spawn_groups.size(); ++gi) {
        SpawnGroup& g = w.spawn_groups[gi];
        int64_t index = static_cast<int64_t>(gi);
        if (g.spawned) {
            if (!w.respawn_monstros) continue;
            for (size_t k = 0; k < g.pend.size();) {
                if (g.pend[k] > w.tick) {
                    ++k;
                    continue;
                }
                std::optional<Vector2> pt = respawn_point(w, g.pos, g.radius);
                // With no free point the entry stays due and is tried again on the next run, so a
                // crowded spot delays a member without losing it.
                if (!pt) {
                    ++k;
                    continue;
                }
                g.pend.erase(g.pend.begin() + static_cast<std::ptrdiff_t>(k));
                w.add_monster(g.type, *pt)->group = index;
            }
            continue;
        }
        if (!player_within(w, g.pos, activate)) continue;
        g.spawned = true;
        for (int64_t i = 0; i < g.qty; ++i) {
            Vector2 at = g.pos;
            bool placed = false;
            if (g.pts && i < static_cast<int64_t>(g.pts->size())) {
                Vector2 p = (*g.pts)[static_cast<size_t>(i)];
                if (w.col.is_free(p, BODY)) {
                    at = p;
                    placed = true;
                }
            }
            // Used when the fixed position is absent or blocked. If the tries fail too, `at` is
            // still the group's centre, so the full `qty` appears.
            for (int k = 0; !placed && k < CANDIDATES; ++k) {
                Vector2 c = candidate(w, g.pos, g.radius);
                if (w.col.is_free(c, BODY)) {
                    at = c;
                    placed = true;
                }
            }
            w.add_monster(g.type, at)->group = index;
        }
    }

    if (w.respawn_monstros && w.boss_def_ && w.boss_def_->pend >= 0 &&
        w.boss_def_->pend <= w.tick) {
        if (std::optional<Vector2> pt = respawn_point(w, w.boss_def_->pos, 2.0)) {
            // A negative tick means no return is due, so the next run does not add a second boss.
            w.boss_def_->pend = -1;
            w.add_boss(w.boss_def_->type, *pt);
        }
    }
}

}  // namespace sim
