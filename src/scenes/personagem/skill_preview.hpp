#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "engine/ui/control.hpp"
#include "game/sim/cmd.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_interface.hpp"
#include "scenes/arvore/previa_magia.hpp"

namespace sim {
class Collision;
class WorldSim;
}  // namespace sim
namespace view {
class GameScene;
}
namespace engine {
class EmbeddedView;
}

namespace scenes {

// A small live demonstration of one class skill or one tree spell: a private
// world with the character, training dummies placed to suit the skill and,
// for healing skills, a wounded companion, shown through its own match view.
// A script casts the skill once a loop, with the aim shown before each cast,
// and puts the scene back between casts. Silent, deaf to the mouse, and its
// script runs only while it is visible (the world steps in its view anyway).
class SkillPreview : public engine::Control, public PreviaMagia {
  public:
    static constexpr double LOOP = 3.8;   // seconds of one demonstration
    static constexpr double FIRST = 0.7;  // show to first cast, skills without a delay
    static constexpr double AIM_AHEAD = 1.2;
    static constexpr double RESET_AHEAD = 1.9;
    static constexpr double FREEZE_DELAY = 1.9;  // the delayed kind's cast time in its loop
    static constexpr float ZOOM = 0.8f;
    static constexpr engine::Vector2 CAM_OFF{2.0f, 0.0f};  // tiles
    static constexpr engine::Vector2 START{5.5f, 15.0f};   // tiles
    static constexpr engine::Vector2 AIM_DIR{1.0f, 0.0f};
    static constexpr engine::Vector2 AIM_POINT = START + engine::Vector2{5.0f, 0.0f};
    static constexpr engine::Vector2 ALLY_AT = START + engine::Vector2{-2.2f, 1.6f};
    static constexpr double CLEARANCE = 0.42;  // tiles a dummy needs free around it
    static constexpr int64_t SEED = 7;
    static constexpr const char* MAP = "teste_floresta";
    static constexpr engine::Vector2 MIN_SIZE{580.0f, 340.0f};

    // The spell of spell mode, with copies of the lists it was shown with.
    struct Spell {
        std::string id;
        std::vector<std::string> nos;
        std::vector<std::string> runas;
    };

    SkillPreview();
    ~SkillPreview() override;

    // Class skill `n` (clamped to 1..4) of `cls`; drops any spell shown before.
    void show_skill(const std::string& cls, int64_t n);
    // A tree spell with the allocated nodes and that spell's runes.
    void show_spell(const std::string& cls, const std::string& spell,
                    const std::vector<std::string>& nos,
                    const std::vector<std::string>& runas) override;
    // The definition shown: the resolved spell in spell mode, the tuning
    // table's skill in class-skill mode.
    const engine::Dictionary& skill_def() const { return def_; }

    // Where the dummies stand for a definition, before the free-space search
    // (spell mode rings unknown kinds, class-skill mode leaves them empty).
    static std::vector<engine::Vector2> arrangement(const engine::Dictionary& def, bool spell_mode);
    // The point itself or the first vertical offset of it with room for a
    // dummy; none when every offset is blocked.
    static std::optional<engine::Vector2> free_spot(const sim::Collision& col,
                                                    engine::Vector2 point);
    // Whether the definition heals (and so brings the wounded companion).
    static bool heals(const engine::Dictionary& def);

    std::string cls = "knight";
    // Slot cast: 1..4 for a class skill, 5 for a spell, 0 for an aura.
    int64_t skill = 1;
    std::optional<Spell> custom;  // set in spell mode
    std::unique_ptr<sim::WorldSim> sim;
    sim::EntityPtr player;
    view::GameScene* gs = nullptr;
    std::vector<sim::EntityPtr> dummies;  // in placement order
    std::vector<engine::Vector2> homes;   // each dummy's place after placement
    sim::EntityPtr ally;                  // the wounded companion, or none

    // --- the script, read by tests ---
    double loop_clock() const { return clock_; }
    int64_t cast_request() const { return request_; }
    bool aim_shown() const { return aim_shown_; }

    // One frame of the script: what each frame runs while the preview is visible.
    void advance(double dt);
    // Puts the scene back in its starting state.
    void reset_scene();

  protected:
    void on_process(double dt) override;
    void on_resized() override;

  private:
    void rebuild();
    void build_world();
    void place_dummies();
    void clamp_into_view();
    void build_view();
    void place_camera();
    void restart_loop();
    bool delayed() const;
    sim::Cmd next_cmd();
    // The size of the surface the match view draws into, in its own pixels.
    engine::Vector2 view_size() const;

    engine::Dictionary def_;
    engine::EmbeddedView* arena_ = nullptr;  // "Arena", where the match view draws
    double clock_ = 0.0;
    int64_t request_ = 0;
    bool aim_shown_ = false;
    bool fired_ = false;
    bool reset_done_ = false;
};

}  // namespace scenes
