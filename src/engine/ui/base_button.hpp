#pragma once

#include "engine/ui/control.hpp"

namespace engine {

// What every button shares: held down by a press (mouse or finger), pressed
// when released over it, hover, disabled, and an optional toggle state.
class BaseButton : public Control {
  public:
    enum class DrawMode : uint8_t { Normal, Hover, Pressed, HoverPressed, Disabled };

    explicit BaseButton(std::string name = {});

    bool is_disabled() const { return disabled_; }
    void set_disabled(bool on);
    bool is_toggle_mode() const { return toggle_; }
    void set_toggle_mode(bool on);
    // The toggle state.
    bool is_pressed() const { return toggled_on_; }
    void set_pressed(bool on);
    // Changes the toggle state without `toggled`.
    void set_pressed_no_signal(bool on);
    // Held down right now.
    bool is_pressing() const { return pressing_; }
    DrawMode draw_mode() const;

    Signal<> pressed;
    Signal<> button_down;
    Signal<> button_up;
    Signal<bool> toggled;

  protected:
    bool on_gui_input(const InputEvent& ev) override;
    void on_hover_changed(bool hovered) override;
    void on_capture_lost() override;
    void on_focus_changed(bool focused) override;

  private:
    void press_began();
    void press_ended(bool inside);

    bool disabled_ = false;
    bool toggle_ = false;
    bool toggled_on_ = false;
    bool pressing_ = false;
    bool inside_ = false;  // the held pointer is over the button
};

}  // namespace engine
