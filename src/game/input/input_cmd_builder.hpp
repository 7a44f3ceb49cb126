#pragma once

#include <cstdint>

#include "engine/core/math_types.hpp"
#include "engine/scene/node_ref.hpp"
#include "game/sim/cmd.hpp"
#include "game/sim/sim_interface.hpp"

namespace input {

class Input2;
class OrderController;
class TouchStick;

// Merges, once per tick, the keys and pad of `Input2`, the HUD's touch
// buttons and stick, the mouse and the standing click order into the one
// command the match view asks for.
class InputCmdBuilder {
  public:
    // A mouse closer than this to the player on the screen gives no aim.
    static constexpr float AIM_MIN_DIST = 8.0f;
    // The right stick aims only when pushed farther than this.
    static constexpr float STICK_AIM_MIN = 0.35f;

    // Without `input` the command carries only the touch input.
    explicit InputCmdBuilder(Input2* input) : input_(input) {}

    int64_t seq = 0;
    // The HUD's stick (a reference: the HUD may go first).
    engine::NodeRef joystick;
    OrderController* orders = nullptr;
    sim::SimInterface* sim = nullptr;
    sim::EntityPtr player;
    // Tiles; (0, 0) counts as not set.
    engine::Vector2 mouse_world;
    // Pixels; (-1, -1) until known.
    engine::Vector2 player_screen_pos{-1.0f, -1.0f};

    void queue_skill(int i);
    void queue_skill_aimed(int i, engine::Vector2 direction, engine::Vector2 target_point);
    void queue_potion(int i);
    void set_touch_attack(bool held) { touch_attack_ = held; }

    sim::Cmd build();
    engine::Vector2 current_move() const;
    engine::Vector2 current_aim() const;

    TouchStick* stick() const;

  private:
    Input2* input_;
    bool touch_attack_ = false;
    int touch_skill_ = 0;
    int touch_potion_ = 0;
    engine::Vector2 touch_aim_;
    engine::Vector2 touch_point_;
};

}  // namespace input
