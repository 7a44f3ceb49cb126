#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math_types.hpp"
#include "game/input/order_output.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_interface.hpp"

namespace input {

// One standing order given by a click (walk to a point, attack an entity,
// attack-move to a point, follow a player) and an optional automatic target,
// turned each tick into movement, attack and aim: straight where the way is
// clear, along grid paths where it is not.
class OrderController {
  public:
    enum class Kind { NONE, MOVE, ATTACK, AMOVE, FOLLOW };

    static constexpr float ARRIVE = 0.12f;
    static constexpr float AMOVE_ACQUIRE = 6.0f;
    static constexpr float AUTO_ACQUIRE = 7.0f;
    static constexpr float AUTO_DROP = 9.5f;
    static constexpr float STOP_FACTOR = 0.85f;
    static constexpr int REPATH_TICKS = 10;
    static constexpr float FOLLOW_DIST = 1.6f;
    static constexpr int STUCK_TICKS = 30;
    static constexpr float STUCK_MIN = 0.03f;
    // Waypoints this close are passed by; the straight line is swept in steps
    // of at most this; a moving goal this far from the path's is asked again.
    static constexpr float WAYPOINT_SKIP = 0.3f;
    static constexpr float SWEEP_STEP = 0.25f;
    static constexpr float REPATH_GOAL_MOVED = 1.5f;
    // A click hits within radius + this of the centre or of the point this
    // far above it.
    static constexpr float PICK_MARGIN = 0.45f;
    static constexpr float PICK_RAISE = 0.6f;

    Kind kind = Kind::NONE;
    engine::Vector2 point;
    int64_t target_id = -1;
    // Automatic targeting is on ("auto" in the match screen's words).
    bool auto_on = false;

    void order_move(engine::Vector2 p);
    void order_attack(int64_t id);
    void order_amove(engine::Vector2 p);
    void order_follow(int64_t id);
    void clear();
    bool active() const { return kind != Kind::NONE; }

    void update_auto(const sim::SimInterface& sim, const sim::Entity& player);
    OrderOutput update(sim::SimInterface& sim, const sim::Entity& player);
    sim::Entity* target_entity(const sim::SimInterface& sim) const;

    static sim::Entity* pick_enemy(const sim::SimInterface& sim, engine::Vector2 p);
    static sim::Entity* pick_player(const sim::SimInterface& sim, engine::Vector2 p,
                                    int64_t own_id);
    static sim::Entity* nearest_enemy(const sim::SimInterface& sim, engine::Vector2 from,
                                      float max_dist);

    int64_t amove_target() const { return amove_target_; }
    int64_t auto_target() const { return auto_target_; }
    const std::vector<engine::Vector2>& path() const { return path_; }
    int path_index() const { return path_index_; }
    int stuck_count() const { return stuck_; }

  private:
    void reset_walk();
    // True while the walk goes on; sets the movement of `out`.
    bool walk(sim::SimInterface& sim, const sim::Entity& player, engine::Vector2 goal, bool follow,
              OrderOutput& out);
    bool line_clear(const sim::SimInterface& sim, const sim::Entity& player,
                    engine::Vector2 goal) const;
    void chase(sim::SimInterface& sim, const sim::Entity& player, const sim::Entity& target,
               float range, OrderOutput& out);
    // After a walk: true once the player made no progress for STUCK_TICKS.
    bool stuck(const sim::Entity& player, const OrderOutput& out);
    // Clears the order and stands still.
    void end(OrderOutput& out);
    static sim::Entity* living(const sim::SimInterface& sim, int64_t id);

    int64_t amove_target_ = -1;
    int64_t auto_target_ = -1;
    std::vector<engine::Vector2> path_;
    int path_index_ = 0;
    int path_countdown_ = 0;
    engine::Vector2 path_goal_{-999.0f, -999.0f};
    int stuck_ = 0;
    engine::Vector2 last_pos_{-999.0f, -999.0f};
};

}  // namespace input
