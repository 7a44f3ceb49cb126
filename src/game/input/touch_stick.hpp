#pragma once

#include <cstdint>
#include <set>
#include <string>

#include "engine/core/math_types.hpp"
#include "engine/input/input_event.hpp"
#include "engine/ui/control.hpp"

namespace input {

// The floating on-screen joystick of the touch layout: a finger (or the left
// mouse button) pressed inside its rectangle holds it there, and dragging
// moves the knob up to `radius` away. It sees events in the early pass, before
// the controls, and takes only its own: the press that begins a hold (not one
// over a control that stops the pointer, such as the chat) and its finger's
// drags and release.
class TouchStick : public engine::Control {
  public:
    static constexpr float RADIUS = 90.0f;
    static constexpr float DEAD_ZONE = 0.15f;
    static constexpr int MOUSE_FINGER = -99;
    static constexpr float KNOB_RADIUS = 36.0f;

    explicit TouchStick(std::string name = "Joystick");

    float radius = RADIUS;
    float dead_zone = DEAD_ZONE;
    // Knob offset / radius: length 0 to 1, zero inside the dead zone.
    engine::Vector2 vector;
    bool active = false;
    // Set by the HUD while a window is open: the stick lets go and takes nothing.
    bool bloqueado = false;

    void release();

    int finger() const { return finger_; }
    engine::Vector2 origin() const { return origin_; }
    engine::Vector2 knob() const { return knob_; }
    bool is_finger_down(int index) const { return fingers_.count(index) != 0; }

  protected:
    bool on_input(const engine::InputEvent& ev) override;
    void on_enter_tree() override;
    void on_draw(engine::DrawList& list) override;

  private:
    bool inside(engine::Vector2 screen) const;
    // Inside, and not over a control that would take the press.
    bool free_press(engine::Vector2 screen);
    void begin(int finger, engine::Vector2 screen);
    void move_knob(engine::Vector2 screen);

    int finger_ = -1;
    engine::Vector2 origin_;
    engine::Vector2 knob_;
    int64_t last_touch_ms_ = -100000;
    std::set<int> fingers_;
};

}  // namespace input
