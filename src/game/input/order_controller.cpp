/*
 * Turns the standing order into one OrderOutput per tick. The order_ methods only record the
 * intent and drop the old route; update() then does the work, looking the target up by id, walking
 * or chasing, and ending the order on arrival, on a dead target or when the player stays blocked.
 * The route, its index, the countdown and the stuck counter carry over between ticks, so update()
 * is meant to run once per tick. The automatic target is kept apart from the order and survives
 * clear().
 */
#include "game/input/order_controller.hpp"

#include <cmath>

#include "game/sim/combat.hpp"
#include "game/sim/sim_const.hpp"

namespace input {

using engine::Vector2;

namespace {

// Lengths below this are not divided by, since they hold no direction.
constexpr float NEAR_ZERO = 0.001f;

}  // namespace

// An empty path also makes walk() ask for a route on its next blocked tick, whatever the countdown
// says.
void OrderController::reset_walk() {
    path_.clear();
    path_index_ = 0;
}

void OrderController::order_move(Vector2 p) {
    kind = Kind::MOVE;
    point = p;
    target_id = -1;
    stuck_ = 0;
    reset_walk();
}

// The stuck counter is left alone because the ATTACK branch does not consult it.
void OrderController::order_attack(int64_t id) {
    kind = Kind::ATTACK;
    target_id = id;
    reset_walk();
}

void OrderController::order_amove(Vector2 p) {
    kind = Kind::AMOVE;
    point = p;
    target_id = -1;
    // Forgetting the old target makes the next update() search again from where the player stands.
    amove_target_ = -1;
    stuck_ = 0;
    reset_walk();
}

void OrderController::order_follow(int64_t id) {
    kind = Kind::FOLLOW;
    target_id = id;
    stuck_ = 0;
    reset_walk();
}

void OrderController::clear() {
    kind = Kind::NONE;
    target_id = -1;
    amove_target_ = -1;
    stuck_ = 0;
    reset_walk();
}

// Targets are kept as ids and looked up on each use, so an entity that died or left yields null
// instead of a stale pointer. The id -1 means no target.
sim::Entity* OrderController::living(const sim::SimInterface& sim, int64_t id) {
    if (id == -1) return nullptr;
    sim::Entity* e = sim.get_entity(id);
    return e && e->alive ? e : nullptr;
}

sim::Entity* OrderController::target_entity(const sim::SimInterface& sim) const {
    int64_t id = -1;
    if (kind == Kind::ATTACK) {
        id = target_id;
    } else if (kind == Kind::AMOVE) {
        // An explicit attack order does not fall back to the automatic target; a move or follow
        // order does, if auto_on is set.
        id = amove_target_;
    } else if (auto_on) {
        id = auto_target_;
    }
    return living(sim, id);
}

void OrderController::update_auto(const sim::SimInterface& sim, const sim::Entity& player) {
    if (!auto_on || !player.alive) {
        auto_target_ = -1;
        return;
    }
    // While an order runs the automatic target is neither checked nor replaced; target_entity()
    // still filters out a dead one.
    if (active()) return;
    // The drop distance is larger than the acquire distance so the target does not flicker at the
    // border. One at 8 tiles with radius 0.5 is kept once chosen, but would not be picked anew.
    if (sim::Entity* t = living(sim, auto_target_);
        t && t->pos.distance_to(player.pos) <= AUTO_DROP)
        return;
    sim::Entity* n = nearest_enemy(sim, player.pos, AUTO_ACQUIRE);
    auto_target_ = n ? n->id : -1;
}

// For use after walk(), which may already have written a movement that must not go out with the
// finished order.
void OrderController::end(OrderOutput& out) {
    clear();
    out.move = {};
}

OrderOutput OrderController::update(sim::SimInterface& sim, const sim::Entity& player) {
    OrderOutput out;
    if (!active()) return out;
    if (!player.alive) {
        clear();
        return out;
    }
    float range = static_cast<float>(sim::Combat::attack_def(player).get_float("range", 1.0));
    switch (kind) {
        case Kind::MOVE: {
            bool going = walk(sim, player, point, false, out);
            // Called even when the walk has ended, so that last_pos_ follows the player on each
            // tick of the order.
            bool stopped = stuck(player, out);
            if (!going || stopped) end(out);
            break;
        }
        case Kind::FOLLOW: {
            sim::Entity* t = living(sim, target_id);
            if (!t) {
                clear();
                break;
            }
            if (t->pos.distance_to(player.pos) > FOLLOW_DIST) {
                walk(sim, player, t->pos, true, out);
                if (stuck(player, out)) end(out);
            } else {
                // Waiting beside the followed entity is not being stuck, so the count starts over.
                stuck_ = 0;
            }
            break;
        }
        case Kind::ATTACK: {
            sim::Entity* t = living(sim, target_id);
            if (!t) {
                clear();
                break;
            }
            chase(sim, player, *t, range, out);
            break;
        }
        case Kind::AMOVE: {
            // A living target is kept even if another enemy comes closer; a new search happens
            // only once it is gone. Without one the walk to the point resumes.
            if (!living(sim, amove_target_)) {
                sim::Entity* n = nearest_enemy(sim, player.pos, AMOVE_ACQUIRE);
                amove_target_ = n ? n->id : -1;
            }
            if (sim::Entity* t = living(sim, amove_target_)) {
                chase(sim, player, *t, range, out);
                break;
            }
            bool going = walk(sim, player, point, false, out);
            bool stopped = stuck(player, out);
            if (!going || stopped) end(out);
            break;
        }
        case Kind::NONE:
            break;
    }
    return out;
}

void OrderController::chase(sim::SimInterface& sim, const sim::Entity& player,
                            const sim::Entity& target, float range, OrderOutput& out) {
    Vector2 off = target.pos - player.pos;
    float edge = off.length() - static_cast<float>(target.radius);
    // Measured to the target's edge and a little inside the range. With range 1 and radius 0.5 the
    // player stops at 0.85 from the edge, 1.35 from the centre.
    if (edge <= range * STOP_FACTOR) {
        out.atk = true;
        // Standing on the target's centre gives no direction, so the way the player faces is used.
        out.aim = off.length() < NEAR_ZERO ? player.facing : off.normalized();
        out.move = {};
        return;
    }
    walk(sim, player, target.pos, true, out);
    out.aim = {};
}

bool OrderController::line_clear(const sim::SimInterface& sim, const sim::Entity& player,
                                 Vector2 goal) const {
    Vector2 off = goal - player.pos;
    float dist = off.length();
    if (dist <= 0.0f) return true;
    // Rounding up keeps each step within SWEEP_STEP: 1.1 tiles give 5 steps of 0.22. The sweep
    // tests the goal itself but not the starting place.
    int n = static_cast<int>(std::ceil(dist / SWEEP_STEP));
    for (int i = 1; i <= n; ++i) {
        Vector2 p = player.pos + off * (static_cast<float>(i) / static_cast<float>(n));
        if (sim.col.circle_hits(p, player.radius)) return false;
    }
    return true;
}

// Heads for the goal if the straight line is free, otherwise for the current waypoint. With
// `follow` the goal is a moving entity: there is no arrival test, and a missing route does not
// stop the walk.
bool OrderController::walk(sim::SimInterface& sim, const sim::Entity& player, Vector2 goal,
                           bool follow, OrderOutput& out) {
    float to_goal = player.pos.distance_to(goal);
    if (!follow && to_goal <= ARRIVE) return false;
    Vector2 next = goal;
    if (!line_clear(sim, player, goal)) {
        --path_countdown_;
        // The search is repeated when there is no route, after REPATH_TICKS blocked ticks, or
        // early when a followed goal has moved away from the one the route was made for.
        bool ask = path_.empty() || path_countdown_ <= 0 ||
                   (follow && goal.distance_to(path_goal_) > REPATH_GOAL_MOVED);
        if (ask) {
            path_ = sim.astar_path(player.pos, goal);
            path_index_ = path_.size() > 1 ? 1 : 0;
            path_goal_ = goal;
            path_countdown_ = REPATH_TICKS;
        }
        // Stops at the last waypoint, so path_index_ stays valid for the read below as long as the
        // path is not empty.
        while (path_index_ + 1 < static_cast<int>(path_.size()) &&
               path_[path_index_].distance_to(player.pos) < WAYPOINT_SKIP)
            ++path_index_;
        if (path_.empty()) {
            if (!follow) return false;
            // A chase or follow without a route presses straight on.
        } else {
            next = path_[path_index_];
        }
    } else {
        // The old route is useless once the way is open; the next obstacle asks for a fresh one.
        reset_walk();
    }
    Vector2 off = next - player.pos;
    float dist = off.length();
    if (dist < NEAR_ZERO) {
        out.move = {};
        return !follow && to_goal > ARRIVE;
    }
    float step = static_cast<float>(player.speed * sim::DT);
    // Slows the last step so it does not pass the point: with 0.05 left and a full step of 0.2,
    // the movement has length 0.25.
    float k = step > 0.0f ? std::min(1.0f, dist / step) : 1.0f;
    out.move = off / dist * k;
    return true;
}

bool OrderController::stuck(const sim::Entity& player, const OrderOutput& out) {
    // Counts consecutive ticks that asked for movement yet moved less than STUCK_MIN; one good
    // tick or one standing tick resets it. The far-off initial last_pos_ keeps the first call from
    // counting.
    if (out.move != Vector2{} && player.pos.distance_to(last_pos_) < STUCK_MIN) {
        ++stuck_;
    } else {
        stuck_ = 0;
    }
    last_pos_ = player.pos;
    return stuck_ >= STUCK_TICKS;
}

namespace {

// The entity a click at `p` hits among those `wanted` takes: within its
// radius plus a margin of its centre or of a point above it (where the body
// is drawn); the closest wins, the first in entity order on a tie.
template <class Wanted>
sim::Entity* pick(const sim::SimInterface& sim, Vector2 p, Wanted wanted) {
    sim::Entity* best = nullptr;
    float best_d = 0.0f;
    for (const sim::EntityPtr& e : sim.entities) {
        if (!e->alive || !wanted(*e)) continue;
        // Up on the screen is smaller y, hence the subtraction. An entity of radius 0.4 is hit
        // within 0.85 of either point.
        Vector2 raised{e->pos.x, e->pos.y - OrderController::PICK_RAISE};
        float d = std::min(p.distance_to(e->pos), p.distance_to(raised));
        if (d > static_cast<float>(e->radius) + OrderController::PICK_MARGIN) continue;
        if (!best || d < best_d) {
            best = e.get();
            best_d = d;
        }
    }
    return best;
}

}  // namespace

sim::Entity* OrderController::pick_enemy(const sim::SimInterface& sim, Vector2 p) {
    return pick(sim, p, [](const sim::Entity& e) { return !e.is_ally(); });
}

sim::Entity* OrderController::pick_player(const sim::SimInterface& sim, Vector2 p, int64_t own_id) {
    // The player's own id is left out, so a click on oneself picks nobody.
    return pick(sim, p, [own_id](const sim::Entity& e) { return e.is_player() && e.id != own_id; });
}

sim::Entity* OrderController::nearest_enemy(const sim::SimInterface& sim, Vector2 from,
                                            float max_dist) {
    sim::Entity* best = nullptr;
    float best_d = 0.0f;
    for (const sim::EntityPtr& e : sim.entities) {
        if (!e->alive || e->is_ally()) continue;
        // Distance to the edge, so a large enemy can win from farther off: centre at 5 with radius
        // 2 counts as 3, centre at 4 with radius 0.5 as 3.5. It goes negative inside a body.
        float d = from.distance_to(e->pos) - static_cast<float>(e->radius);
        if (d > max_dist) continue;
        // On a tie the later one in the entity order.
        if (!best || d <= best_d) {
            best = e.get();
            best_d = d;
        }
    }
    return best;
}

}  // namespace input
