#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/core/variant.hpp"
#include "engine/ui/control.hpp"
#include "game/hud/ally_marker.hpp"
#include "game/hud/banner_queue.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"
#include "ui/ui_kit.hpp"

namespace engine {
class Button;
class Label;
class SceneTimer;
class Tween;
class VBoxContainer;
}  // namespace engine

namespace input {
class TouchStick;
}

namespace chat {
class HudChat;
}

namespace ui {
class MedBar;
class MedPanel;
class RoundSkillButton;
}  // namespace ui

namespace hud {

class HudAvatar;
class HudBigMap;
class HudFingers;
class HudKeyMenu;
class HudMinimap;
class KillCounter;

// The in-match overlay: the player's portrait and bars, the slot buttons,
// the target plate, the quest column and party panel, the kill counter, the
// menu buttons, the banner, the performance lines, and room for the chat and
// the maps. It has a keyboard-and-mouse layout ("pc") and a touch layout
// ("touch"), chosen from the input mode, and lets the pointer through except
// over its own controls.
class Hud : public engine::Control {
  public:
    static constexpr float MARGIN = 16;
    static constexpr float TOUCH_BTN = 100;
    static constexpr float ATTACK_BTN = 160;
    static constexpr float POTION_BTN = 96;
    static constexpr float MENU_TOUCH = 64;
    static constexpr float PC_SLOT = 56;
    static constexpr float MENU_PC = 72;
    static constexpr double MISSIONS_AUTO_HIDE = 5.0;
    static constexpr float CHAT_W = 400, CHAT_H = 210;
    // Touch skill buttons: radius and angle (degrees, from +x toward +y) about
    // the attack button's centre. Slots 5 and 6 sit on an outer arc above the
    // inner one, where they stay on the screen.
    static constexpr std::array<float, 6> TOUCH_RADIUS = {208, 208, 208, 208, 318, 318};
    static constexpr std::array<float, 6> TOUCH_ANGLE = {188, 218, 248, 278, 200, 235};
    // The cost tint of a skill the player has too little mana for.
    static constexpr engine::Color SEM_MANA{0.6f, 0.6f, 0.75f, 1.0f};

    // Painted by the drawing side for the F3 panel.
    struct RenderStats {
        double cpu_ms = 0;
        double gpu_ms = 0;
        int draws = 0;
        std::string adapter = "software";
        std::string method = "SDL_Renderer";
    };

    Hud();
    ~Hud() override;

    // Match screen calls.
    void set_player_name(const std::string& name);
    void set_area_name(const std::string& name);
    // The simulation map's "cols", "rows" and "solid", and the whole record.
    void set_minimap_map(const engine::Dictionary& map);
    // Tiles; a non-empty area name is stored as the big map's title.
    void update_minimap(engine::Vector2 player, std::vector<engine::Vector2> monsters,
                        std::optional<engine::Vector2> boss, const std::string& area = "");
    const std::string& area_name() const { return area_name_; }
    void update_progress(int64_t kills, int64_t total);
    void update_player(const sim::Entity& e);
    void update_target(const sim::Entity* e);
    void update_quests(const engine::Array& quests);
    void update_party(const engine::Array& members);
    void set_talent_points(int64_t n);
    void set_ping(int ping_ms, int delay_ms = 0);
    void set_pz(bool in_zone, const engine::Dictionary& summary = {});
    void set_reconectando(bool on);
    void set_bloqueado(bool on);
    bool bloqueado() const { return bloqueado_; }
    void on_event(const sim::SimEvent& ev);
    void show_message(std::string text, engine::Color color = ui::UIKit::TEXTO, bool big = false,
                      int priority = -1);
    void toggle_bigmap();
    bool is_bigmap_open() const;
    bool is_touch() const { return layout_ == "touch"; }
    void alternar_perf_detalhe();
    bool perf_detalhe() const { return perf_detail_; }

    // The slot's definition: the resolved spell, else the class's tuning
    // entry, else the top-level one; empty when none.
    engine::Dictionary skill_def(int slot) const;
    static bool mana_on();

    const std::string& layout() const { return layout_; }
    int64_t player_id() const { return player_id_; }
    const std::string& player_class() const { return class_; }
    const std::string& slot_signature() const { return signature_; }
    bool quests_open() const { return quests_open_; }
    const std::vector<AllyMarker>& allies() const { return allies_; }
    const BannerQueue& banner() const { return banner_; }
    // The smoothed frame time (ms).
    double frame_ms() const { return smooth_ms_; }
    // The slot buttons: "skill" 1..6, "pocao" 1..2, "ataque" 0.
    ui::RoundSkillButton* slot_button(std::string_view role, int index) const;

    // Render figures for the F3 panel, and whether it wants them measured.
    RenderStats render_stats;
    bool measuring_render() const { return perf_detail_; }

    input::TouchStick* joystick = nullptr;
    chat::HudChat* chat = nullptr;
    HudBigMap* bigmap = nullptr;
    HudMinimap* minimap() const { return minimap_; }
    HudFingers* fingers() const { return fingers_; }
    HudKeyMenu* key_menu() const { return key_menu_; }

    engine::Signal<int> skill_pressed;
    engine::Signal<int> potion_pressed;
    engine::Signal<bool> attack_held;
    engine::Signal<const std::string&> menu_pressed;
    engine::Signal<engine::Vector2> map_walk;
    engine::Signal<> map_walk_cancel;
    engine::Signal<int, engine::Vector2, float, bool> skill_aim_changed;
    engine::Signal<int, engine::Vector2, float, bool> skill_aim_released;

    // Texts of the panels.
    struct QuestRow {
        std::string text;
        bool done = false;
    };
    static QuestRow quest_row(const engine::Variant& entry);
    // "orc_warrior" -> "Orc Warrior", "darkKnight" -> "Dark Knight".
    static std::string title_case(std::string_view type);
    // A marker for every party row that has "pos", named by "nome", else "name".
    static std::vector<AllyMarker> ally_markers(const engine::Array& members);
    static std::string performance_line(int fps, double frame_ms, int ping_ms, int delay_ms);
    // 0 green (55 fps or more), 1 yellow (30 or more), 2 red.
    static int performance_band(int fps);
    static engine::Color band_color(int band);
    std::string performance_details() const;
    // Frames counted in the last whole second.
    int fps() const { return fps_; }

  protected:
    void on_enter_tree() override;
    void on_exit_tree() override;
    void on_process(double dt) override;
    bool on_input(const engine::InputEvent& ev) override;
    void on_resized() override;

  private:
    void build();
    void build_menu_button(const std::string& id, const std::string& glyph,
                           const std::string& caption, const std::string& signal_text);
    void choose_layout();
    void apply_layout();
    void layout_touch();
    void layout_pc();
    void refresh_slots();
    void refresh_hints();
    void place_quests(bool slide);
    void set_quests_open(bool open, bool by_hand);
    void refresh_banner();
    void write_performance_line();
    void apply_role_input();

    std::string layout_;
    bool bloqueado_ = false;
    int64_t player_id_ = -1;
    std::string class_ = "knight";
    std::map<int64_t, sim::SpellRec> resolved_;
    std::string signature_;
    bool quests_open_ = true;
    bool quests_auto_ = true;
    bool synced_ = false;
    std::string area_name_ = "Floresta Sombria";
    std::vector<AllyMarker> allies_;
    bool touch_applied_ = false;
    BannerQueue banner_;
    uint64_t banner_gen_ = 0;

    double smooth_ms_ = 16.7;
    double refresh_left_ = 0;
    int ping_ = -1;
    int delay_ = 0;
    bool perf_detail_ = false;
    int band_ = -1;
    bool in_pz_ = false;
    engine::Dictionary pz_summary_;
    int fps_ = 0;
    int frames_in_second_ = 0;
    double second_left_ = 1.0;

    HudAvatar* avatar_ = nullptr;
    engine::Label* name_ = nullptr;
    ui::MedBar* hp_bar_ = nullptr;
    ui::MedBar* mana_bar_ = nullptr;
    engine::Label* perf_ = nullptr;
    engine::Label* perf_detail_label_ = nullptr;
    ui::MedPanel* reconnecting_ = nullptr;
    engine::VBoxContainer* column_ = nullptr;
    engine::VBoxContainer* quest_list_ = nullptr;
    ui::MedPanel* party_ = nullptr;
    engine::VBoxContainer* party_list_ = nullptr;
    ui::MedPanel* target_ = nullptr;
    engine::Label* target_name_ = nullptr;
    engine::Label* target_level_ = nullptr;
    ui::MedBar* target_bar_ = nullptr;
    HudMinimap* minimap_ = nullptr;
    std::array<engine::Button*, 4> menu_{};
    engine::Control* badge_ = nullptr;
    engine::Label* badge_text_ = nullptr;
    std::array<ui::RoundSkillButton*, 3> potions_{};  // [1] life, [2] mana
    std::array<ui::RoundSkillButton*, 7> skills_{};   // [1..6]
    ui::RoundSkillButton* attack_ = nullptr;
    KillCounter* kills_ = nullptr;
    HudKeyMenu* key_menu_ = nullptr;
    HudFingers* fingers_ = nullptr;
    engine::Label* voice_ = nullptr;
    engine::Button* map_button_ = nullptr;
    engine::Label* aim_hint_ = nullptr;
    engine::Button* quests_open_tab_ = nullptr;
    engine::Button* quests_close_tab_ = nullptr;
    engine::Label* banner_label_ = nullptr;

    std::shared_ptr<engine::Tween> column_tween_;
    std::shared_ptr<engine::Tween> badge_tween_;
    std::shared_ptr<engine::SceneTimer> auto_close_;
    engine::ScopedConnection mode_conn_;
    engine::ScopedConnection bindings_conn_;
    engine::ScopedConnection voice_conn_;
};

}  // namespace hud
