#pragma once

#include <string>

#include "engine/ui/control.hpp"
#include "game/world/look_record.hpp"

namespace ui {
class OutfitView;
}

namespace scenes {

class IlhaView;

// The stage of the lobby's character card: the look, at twice its size,
// standing on the middle tile of the island. G lays the tile grid over it.
class LobbyStage : public engine::Control {
  public:
    static constexpr float ZOOM = 2.0f;
    static constexpr float FOOT = 10.0f;

    // The tile grid with its measures: lines through the tile corners and a
    // label in the top-left corner.
    class Grade : public engine::Control {
      public:
        static constexpr int FONTE_PX = 16;
        explicit Grade(std::string name = "Grade");
        // "5 x 5 tiles (4 x 3 inteiros)  |  G esconde" for the current size.
        std::string texto() const;

      protected:
        void on_resized() override { queue_redraw(); }
        void on_draw(engine::DrawList& list) override;
    };

    explicit LobbyStage(std::string name = "LobbyStage");

    // Shows the look facing south, standing still, and places it.
    void setup_look(const world::LookRecord& look);

    IlhaView* scenery() const { return scenery_; }
    Grade* grade() const { return grade_; }
    ui::OutfitView* outfit() const { return outfit_; }
    // The centre of the middle tile, in stage pixels.
    engine::Vector2 feet() const { return feet_; }

  protected:
    void on_resized() override;
    bool on_unhandled_input(const engine::InputEvent& ev) override;

  private:
    void place();

    IlhaView* scenery_ = nullptr;
    Grade* grade_ = nullptr;
    ui::OutfitView* outfit_ = nullptr;
    engine::Vector2 feet_{};
};

}  // namespace scenes
