#pragma once

#include <functional>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/ui/panel_container.hpp"
#include "game/hud/button_spec.hpp"

namespace engine {
class Button;
class HBoxContainer;
class Label;
}  // namespace engine

namespace input {
class Input2;
}

namespace hud {

// The small panel, opened by a right click on a skill or potion button, from
// which that slot's key is changed, cleared or left alone. The rebinding
// itself is the input service's; the menu shows its states: the current key,
// waiting for a new one, and the question when the new key is another
// action's.
class HudKeyMenu : public engine::PanelContainer {
  public:
    static constexpr float GAP_ABOVE = 50.0f;
    static constexpr float EDGE = 6.0f;
    static constexpr float STATUS_MIN_W = 300.0f;

    explicit HudKeyMenu(std::string name = "MenuTecla");

    // The HUD's slot definitions (slot 1 to 6 -> the resolved spell or skill).
    std::function<engine::Dictionary(int)> skill_def;

    // Opens for "skill_1" to "skill_6", "pocao_vida" or "pocao_mana" near a
    // point of the HUD; replaces whatever it showed.
    void open(const std::string& action, engine::Vector2 point);
    void close();
    // What a press on the button with this code does.
    void press(const std::string& code);

    const std::string& action() const { return action_; }
    // "skill_3" by its skill: "Golpe (habilidade 3)"; else the action's label.
    std::string action_name(const std::string& action) const;
    engine::Label* status() const { return status_; }
    const std::vector<engine::Button*>& buttons() const { return buttons_; }

    // A small banner for the HUD: text and colour.
    engine::Signal<const std::string&, engine::Color> message;

  private:
    input::Input2* input() const;
    void show_state(const std::string& status, const std::vector<ButtonSpec>& specs);
    // Fitted to the content with its top-left at `corner`, kept inside the HUD.
    void fit_at(engine::Vector2 corner);
    // Fitted again to new content around the centre it had.
    void refit();
    void listen_once();

    std::string action_;
    engine::Label* status_ = nullptr;
    engine::HBoxContainer* row_ = nullptr;
    std::vector<engine::Button*> buttons_;
    bool listening_ = false;
};

}  // namespace hud
