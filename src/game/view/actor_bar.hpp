#pragma once

#include <string>

#include "engine/core/math_types.hpp"
#include "engine/scene/canvas_item.hpp"

namespace view {

// The health bar of an actor with its name above it and, while slowed, the
// word "LENTO" over the name. Its origin is the middle of the bar's top edge;
// it draws above the whole world and is recorded again only when what it
// shows changes.
class ActorBar : public engine::CanvasItem {
  public:
    static constexpr float HEIGHT = 7.0f;
    static constexpr float BORDER = 2.0f;
    static constexpr float STRIPE = 2.0f;
    static constexpr float NAME_GAP = 6.0f;    // the name's baseline above the bar
    static constexpr float LENTO_GAP = 24.0f;  // the slow mark's baseline above the bar
    static constexpr int NAME_OUTLINE = 4, LENTO_OUTLINE = 5;
    static constexpr int LENTO_SIZE = 16;
    static constexpr engine::Color OUTLINE{0.07f, 0.05f, 0.03f, 1.0f};
    static constexpr engine::Color BACK{0.16f, 0.12f, 0.10f, 1.0f};
    static constexpr engine::Color STRIPE_COL{1.0f, 1.0f, 1.0f, 0.28f};
    static constexpr engine::Color LENTO_COL{0.55f, 0.85f, 1.0f, 1.0f};
    static constexpr const char* LENTO = "LENTO";
    static constexpr int DRAW_Z = 20;

    struct Look {
        float width = 68.0f;
        float fill = 1.0f;  // share of the width filled, 0..1
        engine::Color fill_color{1, 1, 1, 1};
        std::string name;
        int name_size = 16;
        engine::Color name_color{1, 1, 1, 1};
        bool lento = false;
        bool operator==(const Look&) const = default;
    };

    ActorBar();

    // Takes what to show; a change asks for a redraw.
    void show_look(const Look& look);
    const Look& look() const { return look_; }

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    Look look_;
};

}  // namespace view
