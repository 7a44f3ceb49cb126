#pragma once

#include <memory>
#include <string>
#include <vector>

#include "engine/ui/control.hpp"
#include "ui/components/creature_def.hpp"

namespace engine {
class Texture;
}

namespace ui {

// One animated creature sheet at its control's top-left corner, scaled by
// `zoom` (class cards, the lobby's walking figure, world-map emblems). It
// shows `creature_id` once it is on screen and ignores the mouse.
class CreatureSprite : public engine::Control {
  public:
    static constexpr int DIR_S = 0, DIR_N = 1, DIR_E = 2, DIR_W = 3;
    // Frames per second of the walking and standing animations.
    static constexpr double WALK_FPS = 11.0, IDLE_FPS = 8.0;

    explicit CreatureSprite(std::string name = "CreatureSprite");
    ~CreatureSprite() override;

    std::string creature_id = "minotaur";
    float zoom = 3.0f;
    int dir = DIR_E;
    bool walking = true;

    // Takes the type's sheet record and sheet (none when the table lacks the
    // type or the image is missing); the minimum size becomes a frame times zoom.
    void set_creature(const std::string& type);
    bool has_sheet() const { return sheet_ != nullptr; }
    // The creature types of the table, sorted.
    static std::vector<std::string> creature_ids();

    // Column and row of the frame drawn after `clock` seconds: walking rows when
    // walking with more than one walking frame, else the standing animation,
    // else the first standing frame. Facings outside 0..3 wrap.
    static engine::Vector2i frame_cell(const CreatureDef& def, int dir, bool walking, double clock);

  protected:
    engine::Vector2 get_minimum_size() const override;
    void on_ready() override;
    void on_process(double dt) override;
    void on_draw(engine::DrawList& list) override;

  private:
    CreatureDef def_;
    std::shared_ptr<engine::Texture> sheet_;
    double clock_ = 0.0;
    engine::Vector2i cell_{-1, -1};
};

}  // namespace ui
