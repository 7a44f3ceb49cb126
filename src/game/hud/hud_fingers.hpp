#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/node.hpp"

namespace engine {
class Label;
}
namespace input {
class TouchStick;
}
namespace ui {
class RoundSkillButton;
}

namespace hud {

class HudKeyMenu;

// How the HUD's slot buttons are worked outside ordinary clicks. In the touch
// layout it follows every finger itself (in the early pass, after the touch
// stick): a finger on a button holds it; on an aimed skill a drag aims and
// lifting casts, or cancels in the lower right corner; lifting without a drag
// is a tap. The mouse is one more finger there. In the pc layout a right
// click on a skill or potion button opens the key menu.
class HudFingers : public engine::Node {
  public:
    static constexpr int MOUSE_FINGER = -100;
    static constexpr float AIM_DEADZONE = 24.0f;
    static constexpr float AIM_MAX_DRAG = 150.0f;
    static constexpr int64_t AIM_START_MS = 180;
    static constexpr float CANCEL_CORNER = 70.0f;
    static constexpr float HIT_FACTOR = 1.1f;
    static constexpr std::array<std::string_view, 9> AIM_KINDS = {
        "single", "pierce", "dash", "wave", "spin", "pull", "burst", "rain", "freeze"};

    // A slot button and what it is: "pocao" 1-2, "skill" 1-6 or "ataque" 0.
    struct Slot {
        ui::RoundSkillButton* button = nullptr;
        std::string role;
        int index = 0;
    };
    struct Aim {
        engine::Vector2 dir;
        float strength = 0.0f;
        bool cancel = false;
    };

    explicit HudFingers(std::string name = "Dedos");

    // In the order they are tried: potions 1 and 2, skills 1 to 6, attack.
    void set_slots(std::vector<Slot> slots);
    // The HUD's slot definitions (slot -> the spell or skill, with its "kind").
    std::function<engine::Dictionary(int)> skill_def;
    input::TouchStick* stick = nullptr;
    engine::Label* aim_hint = nullptr;
    HudKeyMenu* key_menu = nullptr;
    // The HUD is in its touch layout.
    bool touch_layout = false;

    // Windows open over the match: fingers let go without casting.
    void set_bloqueado(bool on);
    bool bloqueado() const { return bloqueado_; }
    // A layout change: every finger ends as if lifted, with its signals.
    void end_fingers();
    // The shown slot button whose centre lies within 1.1 half widths of the point.
    const Slot* button_at(engine::Vector2 screen) const;
    // The aim of a drag to `screen` from the centre of `b`.
    Aim aim_for(const ui::RoundSkillButton& b, engine::Vector2 screen) const;

    size_t fingers_down() const { return fingers_.size(); }
    bool is_aiming(int finger) const;

    engine::Signal<int> skill_pressed;
    engine::Signal<int> potion_pressed;
    engine::Signal<bool> attack_held;
    engine::Signal<int, engine::Vector2, float, bool> skill_aim_changed;
    engine::Signal<int, engine::Vector2, float, bool> skill_aim_released;

  protected:
    void on_enter_tree() override;
    bool on_input(const engine::InputEvent& ev) override;

  private:
    struct AimState {
        int64_t t0 = 0;
        bool aiming = false;
        Aim last;
    };
    bool active() const;
    bool right_click(const engine::MouseButtonEvent& m);
    bool press(int finger, engine::Vector2 screen);
    bool lift(int finger, bool cancelled);
    void update_aim(int finger, engine::Vector2 screen);
    bool aimed(const Slot& s) const;
    bool others_hold(const Slot* s, int finger) const;
    void show_hint(bool cancel);
    void hide_hint();

    std::vector<Slot> slots_;
    std::map<int, const Slot*> fingers_;
    std::map<int, AimState> aims_;
    bool bloqueado_ = false;
};

}  // namespace hud
