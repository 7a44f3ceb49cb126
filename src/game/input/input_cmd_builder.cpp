/*
 * Folds one tick's input into a single sim command. The HUD's calls leave a skill, potion or aim
 * waiting in the touch fields; build() takes and empties them, then lets a standing order replace
 * the movement while the player is not steering. The aim is settled by later assignments winning
 * over earlier ones: device, order, target entity, then the aim dragged on a touch button.
 */
#include "game/input/input_cmd_builder.hpp"

#include "game/input/input2.hpp"
#include "game/input/order_controller.hpp"
#include "game/input/touch_stick.hpp"

namespace input {

using engine::Vector2;

namespace {

constexpr float STEER = 0.01f;

// Shortens but does not lengthen: (3, 4) becomes (0.6, 0.8), while a half push of (0.5, 0) keeps
// its half speed.
Vector2 limited(Vector2 v) {
    float len = v.length();
    return len > 1.0f ? v / len : v;
}

}  // namespace

TouchStick* InputCmdBuilder::stick() const {
    return joystick.get_as<TouchStick>();
}

void InputCmdBuilder::queue_skill(int i) {
    if (i >= 1 && i <= 6) touch_skill_ = i;
}

void InputCmdBuilder::queue_skill_aimed(int i, Vector2 direction, Vector2 target_point) {
    if (i < 1 || i > 6) return;
    touch_skill_ = i;
    touch_aim_ = direction;
    touch_point_ = target_point;
}

void InputCmdBuilder::queue_potion(int i) {
    if (i == 1 || i == 2) touch_potion_ = i;
}

// Keys and pad win; the touch stick is read only when they give less than STEER, so the two never
// add up.
Vector2 InputCmdBuilder::current_move() const {
    Vector2 v = input_ ? input_->get_move() : Vector2{};
    if (v.length() < STEER) {
        if (TouchStick* s = stick(); s && s->active) v = s->vector;
    }
    return limited(v);
}

Vector2 InputCmdBuilder::current_aim() const {
    if (!input_) return {};
    // A negative x means the player's place on the screen is still unknown, and the mouse then
    // gives no direction.
    if (input_->aim_from_mouse() && player_screen_pos.x >= 0.0f) {
        Vector2 off = input_->last_mouse_pos - player_screen_pos;
        return off.length() >= AIM_MIN_DIST ? off.normalized() : Vector2{};
    }
    if (input_->mode == "gamepad") {
        Vector2 r = input_->right_stick();
        return r.length() > STICK_AIM_MIN ? r.normalized() : Vector2{};
    }
    return {};
}

sim::Cmd InputCmdBuilder::build() {
    ++seq;
    // Both sources are emptied every tick: a key pressed in the same tick as a
    // touch button is lost.
    int skill = touch_skill_ != 0 ? touch_skill_ : (input_ ? input_->consume_skill() : 0);
    touch_skill_ = 0;
    if (input_) input_->consume_skill();
    int potion = touch_potion_ != 0 ? touch_potion_ : (input_ ? input_->consume_potion() : 0);
    touch_potion_ = 0;
    if (input_) input_->consume_potion();
    bool held = touch_attack_ || (input_ && input_->attack_held());
    bool atk = held;
    Vector2 manual_aim = touch_aim_;
    Vector2 manual_point = touch_point_;
    touch_aim_ = touch_point_ = {};

    Vector2 move = current_move();
    Vector2 aim = (skill != 0 || atk) ? current_aim() : Vector2{};
    bool ordered = orders && sim && player;
    if (ordered) {
        // Runs before the steering test, so the automatic target is kept up even on ticks where
        // the player walks by hand.
        orders->update_auto(*sim, *player);
        if (move.length() > STEER) {
            orders->clear();  // the player steers
        } else if (orders->active()) {
            OrderOutput o = orders->update(*sim, *player);
            move = o.move;
            atk = atk || o.atk;
            // A skill or an attack the player holds keeps its own aim here; the order aims just
            // the attacks it asked for itself.
            if (skill == 0 && o.aim.length() > STEER && !held) aim = o.aim;
        }
    }
    Vector2 point;
    if (ordered && (skill != 0 || atk)) {
        sim::Entity* t = orders->target_entity(*sim);
        // A target closer than STEER gives no usable direction, so the earlier aim stands.
        if (t && t->pos.distance_to(player->pos) > STEER) aim = player->pos.direction_to(t->pos);
        if (skill != 0) {
            if (t) {
                point = t->pos;
            } else if (mouse_world != Vector2{} && input_ && input_->aim_from_mouse()) {
                point = mouse_world;
            }
        }
    }
    // Comes last because a dragged aim must beat the target lock. A zero direction counts as not
    // dragged.
    if (skill != 0 && manual_aim != Vector2{}) {
        aim = manual_aim;
        point = manual_point;
    }
    return sim::make_cmd(seq, move, atk, skill, potion, aim, point);
}

}  // namespace input
