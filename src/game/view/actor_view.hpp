#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/canvas_item.hpp"
#include "engine/scene/node_ref.hpp"
#include "ui/components/creature_def.hpp"

namespace engine {
class Label;
class OutlineMaterial;
class Sprite;
class Texture;
}  // namespace engine
namespace sim {
struct Entity;
}
namespace ui {
class OutfitView;
}

namespace view {

class ActorBar;

// One entity of the simulation on the map: its body from a creature sheet or,
// for players, an outfit; a soft ground shadow; a health bar with its name;
// status colours, a hurt flash, the attack facing; smoothing between ticks;
// the death fade; a speech balloon; the target ring and outline.
//
// The view's position is the entity's position in pixels; the foot point is
// `FOOT` times the scale below it. The match view feeds it once per tick
// (`tick_update`) and once per frame (`frame_update`).
class ActorView : public engine::CanvasItem {
  public:
    static constexpr float TILE_PX = 64.0f;
    static constexpr float VIS = 2.0f;
    static constexpr float BOSS_MULT = 1.5f;
    static constexpr float FOOT = 10.0f;
    static constexpr int DIR_S = 0, DIR_N = 1, DIR_E = 2, DIR_W = 3;
    static constexpr double DEATH_TIME = 1.1;
    static constexpr double CORR_TEMPO = 0.09;
    static constexpr float CORR_MIN_PX = 5.0f, CORR_MAX_PX = 100.0f;
    static constexpr float CORR_END_PX = 0.2f;  // a smaller correction is dropped
    static constexpr float BALAO_W = 220.0f;
    static constexpr int BALAO_LINHAS = 3;
    static constexpr int BALAO_FONTE = 18, BALAO_OUTLINE = 4;
    static constexpr double BALAO_TEMPO = 6.0, BALAO_FADE = 0.4;
    static constexpr int BALAO_Z = 40;
    static constexpr double MOVE_HOLD = 0.18;    // walk pose after a move
    static constexpr double ATTACK_HOLD = 0.35;  // attack facing after a cast
    static constexpr double FLASH_TIME = 0.14;
    static constexpr float LIFT_SPEED = 60.0f;  // sprite pixels per second
    static constexpr double WALK_FPS = 11.0, IDLE_FPS = 8.0;
    static constexpr const char* SHEETS = "assets/creatures/";

    static constexpr engine::Color FLASH{2.4f, 2.0f, 2.0f, 1.0f};
    static constexpr engine::Color SLOW{0.45f, 0.7f, 1.6f, 1.0f};
    static constexpr engine::Color HELD_DEAD{0.55f, 0.4f, 0.4f, 0.45f};
    static constexpr engine::Color SHADOW{0.03f, 0.04f, 0.1f, 1.0f};
    static constexpr float SHADOW_SQUASH = 0.42f;
    static constexpr engine::Color RING{1.0f, 0.12f, 0.1f, 1.0f};
    static constexpr engine::Color RING_UNDER{0.0f, 0.0f, 0.0f, 0.6f};
    static constexpr engine::Color PLACEHOLDER{0.7f, 0.2f, 0.2f, 1.0f};
    static constexpr engine::Color TINT_SLEEP{0.65f, 0.65f, 0.75f, 1.0f};

    // The sheet record of `type`, or none (the one table the screens share).
    static std::optional<ui::CreatureDef> creature(std::string_view type);
    // The sheet image of a type of the table; none for other types (only
    // those name a file) and for a missing image.
    static std::shared_ptr<engine::Texture> creature_tex(std::string_view type);
    // Facing of a direction: diagonals show the side view.
    static int dir_of(engine::Vector2 d);
    // Facing of a walk step: within the diagonal band the current facing
    // stays while it agrees with the motion.
    static int dir_walk(engine::Vector2 d, int current);
    // The status colour of the body (white without statuses, sleep or stun).
    static engine::Color status_tint(const sim::Entity& e);

    ActorView();
    ~ActorView() override;

    // The match view adds the view to its world first. `name` empty: the
    // sheet's name, else the type; `look` is a player's look (else empty).
    ActorView& setup(const sim::Entity& e, const std::string& name = "",
                     const engine::Dictionary& look = {});
    void snap(const sim::Entity& e);
    // Once per simulation tick while awake; ignored while dying.
    void tick_update(const sim::Entity& e);
    // Once per frame; `alpha` is the share of the tick elapsed. False once the
    // death fade is over: the view must be freed.
    bool frame_update(double alpha, double delta);
    void attack_pulse(engine::Vector2 direction);
    void hit_flash();
    // A player's new look (the mount toggle); ignored without an outfit.
    void set_look(const engine::Dictionary& look);
    void falar(std::string_view text);
    void die(bool hold = false);
    void revive(const sim::Entity& e);
    void dormir();
    // `e` null: the entity is gone.
    void acordar(const sim::Entity* e);
    void set_targeted(bool on);

    // What casts the moving shadow: the outfit's visible sprites, else the
    // body when it has an image, else nothing.
    std::vector<engine::Sprite*> sombra_fontes() const;
    // The foot point in global coordinates.
    engine::Vector2 sombra_pe() const;

    // --- read by the match view and the event visuals ---
    int64_t ent_id = 0;
    std::string kind;
    std::string type;
    std::string display_name;
    std::optional<ui::CreatureDef> info;
    double hp = 0.0, hp_max = 0.0;
    int dir = DIR_S;
    bool slow = false;
    bool targeted = false;
    engine::Vector2 prev, cur;  // pixels, at the tick before and the latest
    double anim_t = 0.0, move_t = 0.0, attack_t = 0.0, flash = 0.0;
    bool dying = false, dead_hold = false;
    double death_t = 0.0;
    bool dormindo = false;
    float head_y = 0.0f;
    float elev_alvo = 0.0f;  // lift asked for, in sprite pixels

    // --- state, read by tests ---
    float k() const { return k_; }
    float bar_line() const { return bar_line_; }
    float lift() const { return lift_; }
    engine::Vector2 correction() const { return corr_; }
    engine::Sprite* body() const { return body_; }
    ui::OutfitView* roupa() const { return roupa_; }
    ActorBar* bar() const { return bar_; }
    // The balloon showing, or null.
    engine::Label* balao() const;
    // Ground shadow radius (pixels, before the squash).
    float shadow_radius() const;

  protected:
    // Joins the shadow layer of the match view that holds it.
    void on_enter_tree() override;
    void on_draw(engine::DrawList& list) override;

  private:
    void outfit_bar_line();
    void place_parts();
    void update_frame();
    void redraw_bar();
    void drop_balloon();
    engine::Color base_multiplier() const;
    void set_multiplier(engine::Color c);

    engine::Sprite* body_ = nullptr;
    ui::OutfitView* roupa_ = nullptr;
    ActorBar* bar_ = nullptr;
    engine::NodeRef balao_;
    std::shared_ptr<engine::Texture> sheet_;
    float k_ = VIS;
    float bar_line_ = 0.0f;
    float lift_ = 0.0f;
    engine::Vector2 last_pos_;  // tiles
    engine::Vector2 last_target_;
    engine::Vector2 corr_;
    bool smoothed_ = false;  // a frame has placed the view since setup
    engine::Vector2i cell_{-1, -1};
    engine::Color multiplier_{1, 1, 1, 1};
};

}  // namespace view
