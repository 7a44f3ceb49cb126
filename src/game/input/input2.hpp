#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/atomic_file.hpp"
#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/input/input_event.hpp"
#include "engine/input/input_map.hpp"
#include "engine/scene/node.hpp"

namespace input {

// The global input service: the game's named actions and their bindings (one
// file per class profile), the input mode the screens follow, the skill and
// potion queued for the next command, the held attack, the movement vector,
// the typing lock and push-to-talk. It changes no game state itself.
//
// A binding is an input event value: a key (physical code, Ctrl as part of
// it), a mouse button, a pad button or a pad axis with its direction value.
class Input2 : public engine::Node {
  public:
    static constexpr const char* NOME = "Input2";
    // Mouse events this soon after a touch are the touch screen's emulation.
    static constexpr int64_t TOUCH_MOUSE_GUARD_MS = 500;
    static constexpr float DEADZONE = 0.2f;
    // A pad axis counts as pressed from this far in the bound direction.
    static constexpr float AXIS_PRESS = 0.5f;
    static constexpr const char* SECAO = "acoes";
    static constexpr const char* ARQUIVO = "controles.cfg";

    using Binding = engine::InputEvent;

    struct Acao {
        const char* nome;
        const char* rotulo;
    };
    // The action table, in the order actions are searched, saved and shown.
    static const std::array<Acao, 25> ACOES;
    // Action -> its label.
    static const std::map<std::string, std::string>& NOMES();
    static std::vector<Binding> default_bindings(std::string_view action);

    Input2();

    // The service of the tree `quem` is in; null outside a tree or without one.
    static Input2* de(const engine::Node& quem);

    // State read by the HUD, the touch stick and the screens.
    std::string mode = "pc";
    std::string locked_mode;
    int64_t last_touch_ms = -100000;
    engine::Vector2 last_mouse_pos;
    bool mouse_seen = false;
    bool typing = false;
    bool voice_active = false;
    bool defer_skills = false;
    std::string config_path = ARQUIVO;

    engine::Signal<const std::string&> input_mode_changed;
    engine::Signal<> bindings_changed;
    engine::Signal<bool> voice_changed;
    engine::Signal<int, bool> skill_key;
    engine::Signal<const std::string&> rebind_finished;
    engine::Signal<> rebind_cancelled;
    engine::Signal<const std::string&, const std::string&, const std::string&> rebind_conflict;

    // Per-tick reads of the command builder.
    engine::Vector2 get_move() const;
    bool attack_held() const { return attack_held_ && !typing; }
    int consume_skill();
    int consume_potion();
    bool aim_from_mouse() const { return mode == "pc" && mouse_seen; }
    // The right stick of the pads (axes 2 and 3), raw.
    engine::Vector2 right_stick() const;
    int pending_skill() const { return pending_skill_; }
    int pending_potion() const { return pending_potion_; }

    void queue_skill(int i);
    void set_typing(bool v);

    // Bindings.
    void use_profile(const std::string& profile);
    void reset_defaults(bool save = false);
    engine::WriteResult save_config() const;
    bool load_config();
    const std::vector<Binding>& bindings(std::string_view action) const;
    bool has_action(std::string_view action) const;

    // Rebinding.
    void start_rebind(const std::string& action);
    void cancel_rebind();
    void confirm_pending();
    void cancel_pending();
    void clear_key(const std::string& action, bool save = true);
    void rebind(const std::string& action, const Binding& binding, bool save = true);
    const std::string& listening_action() const { return listening_; }
    bool has_pending_rebind() const { return pending_rebind_.has_value(); }
    std::string key_conflict(const std::string& action, const Binding& binding) const;

    // Labels.
    std::string action_label(std::string_view action) const;
    std::string key_label(std::string_view action) const;
    static std::string event_text(const Binding& binding);

    // Whether an event presses or releases an action (a pad axis presses when
    // it crosses 0.5 in the bound direction from below); for the screens'
    // late-pass keys.
    bool is_action_pressed(const engine::InputEvent& ev, std::string_view action) const;
    bool is_action_released(const engine::InputEvent& ev, std::string_view action) const;

    // The two passes (the tree calls them; tests may too).
    bool early_input(const engine::InputEvent& ev);
    bool on_unhandled_input(const engine::InputEvent& ev) override;

    // The binding file form.
    static engine::Dictionary to_entry(const Binding& binding);
    static std::optional<Binding> from_entry(const engine::Variant& entry);
    // Profiles become file names: only [a-z0-9_-]+ is taken.
    static bool valid_profile(std::string_view profile);

  protected:
    void on_enter_tree() override;

  private:
    void ask_mode(const std::string& wanted);
    void set_voice(bool on);
    bool listen(const engine::InputEvent& ev, bool after_touch);
    // The direction-signed value an axis event had before it.
    float previous_axis(const engine::PadAxisEvent& a) const;
    bool axis_edge(const engine::InputEvent& ev, std::string_view action, bool press) const;
    float strength(std::string_view action) const;
    static int64_t now_ms();

    engine::InputMap map_;
    bool attack_held_ = false;
    int pending_skill_ = 0;
    int pending_potion_ = 0;
    std::string listening_;
    std::optional<std::pair<std::string, Binding>> pending_rebind_;
    // Last value of every pad axis seen, and the one before the event in hand.
    std::map<std::pair<int, int>, float> axes_;
    std::optional<std::pair<std::pair<int, int>, float>> axis_before_;
    bool mobile_ = false;
    engine::ScopedConnection early_conn_;
    engine::ScopedConnection typing_conn_;
};

}  // namespace input
