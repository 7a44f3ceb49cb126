#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/input/input_event.hpp"
#include "engine/input/input_state.hpp"

namespace engine {

// Named actions, each bound to a list of events with a dead zone for axes.
// Keys match by physical code when the binding has one, else by key code,
// and a key binding's Ctrl must match on presses;
// pad bindings match any controller; an axis binding names a direction by
// the sign of its value.
class InputMap {
  public:
    struct Match {
        bool matched = false;  // the event concerns the action
        bool pressed = false;
        float strength = 0.0f;  // 0..1
    };

    // Adding an existing action only changes its dead zone.
    void add_action(const std::string& name, float deadzone = 0.5f);
    void erase_action(std::string_view name);
    bool has_action(std::string_view name) const;
    std::vector<std::string> actions() const;

    // False when the action does not exist.
    bool action_add_event(std::string_view name, const InputEvent& ev);
    void action_erase_events(std::string_view name);
    const std::vector<InputEvent>& action_events(std::string_view name) const;
    float action_deadzone(std::string_view name) const;
    void action_set_deadzone(std::string_view name, float deadzone);

    Match match(std::string_view action, const InputEvent& ev) const;
    bool is_action(const InputEvent& ev, std::string_view action) const {
        return match(action, ev).matched;
    }
    bool is_action_pressed(const InputEvent& ev, std::string_view action) const {
        return match(action, ev).pressed && !is_echo(ev);
    }
    bool is_action_released(const InputEvent& ev, std::string_view action) const {
        Match m = match(action, ev);
        return m.matched && !m.pressed;
    }

    // Polled from what is held now: the strongest of the action's bindings.
    // Without the dead zone an axis gives its raw value in the bound direction
    // (for callers that apply a dead zone of their own to a combined vector).
    float action_strength(std::string_view action, const InputState& state,
                          bool with_deadzone = true) const;
    bool is_action_held(std::string_view action, const InputState& state) const {
        return action_strength(action, state) > 0.0f;
    }

  private:
    struct Action {
        std::string name;
        float deadzone = 0.5f;
        std::vector<InputEvent> events;
    };
    const Action* find(std::string_view name) const;
    Action* find(std::string_view name);
    static Match match_one(const InputEvent& binding, const InputEvent& ev, float deadzone);

    std::vector<Action> actions_;  // in the order they were added
};

}  // namespace engine
