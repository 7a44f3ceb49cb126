#pragma once

#include <string>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "engine/scene/canvas_item.hpp"

namespace view {

// The cyan preview of the area a skill will cover while its key is held: a
// band ("line", dashes and piercing shots), a cone, a ground target in range
// or a circle about the player. Skills of other kinds have no preview.
class AimView : public engine::CanvasItem {
  public:
    static constexpr engine::Color COL{0.3f, 0.95f, 0.95f, 1.0f};
    static constexpr engine::Color DARK{0.04f, 0.25f, 0.27f, 0.8f};
    static constexpr engine::Color SHOT{1.0f, 0.85f, 0.35f, 1.0f};
    static constexpr float TILE_PX = 64.0f;
    static constexpr double GROUND_SHARE = 0.6;  // of the range, without a mouse point
    static constexpr int DRAW_Z = -1;

    AimView();

    // Shows the preview of the skill definition (a skill record or a resolved
    // spell), or hides it for a kind without one.
    void show_for(const engine::Dictionary& def, engine::Vector2 origin, engine::Vector2 dir);
    // Moves the shown preview; a zero mouse point means none.
    void aim_dir(engine::Vector2 dir, engine::Vector2 origin, engine::Vector2 mouse = {});
    void hide_aim();

    bool active = false;

    // --- state, read by tests ---
    const std::string& shape() const { return shape_; }
    engine::Vector2 direction() const { return dir_; }
    float flip() const { return flip_; }
    float length() const { return length_; }
    float width() const { return width_; }
    float shot_length() const { return shot_len_; }
    float shot_width() const { return shot_w_; }
    float radius() const { return radius_; }
    float range() const { return range_; }
    float cone_deg() const { return cone_deg_; }
    // Where a ground preview sits (pixels).
    engine::Vector2 ground_target() const;

  protected:
    void on_process(double dt) override;
    void on_draw(engine::DrawList& list) override;

  private:
    void set_dir(engine::Vector2 dir);
    void outline(engine::DrawList& list, const std::vector<engine::Vector2>& pts) const;

    std::string shape_;
    engine::Vector2 origin_;
    engine::Vector2 dir_{1.0f, 0.0f};
    float shot_len_ = 0.0f, shot_w_ = 0.0f;
    float flip_ = 1.0f;
    float length_ = 0.0f, width_ = 0.0f;
    float cone_deg_ = 0.0f;
    float radius_ = 0.0f, range_ = 0.0f;
    engine::Vector2 mouse_;
    double clock_ = 0.0;
};

}  // namespace view
