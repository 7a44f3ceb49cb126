#pragma once

#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/scene/canvas_item.hpp"
#include "fx/pool.hpp"
#include "game/sim/sim_event.hpp"

namespace view {

// The red warnings of enemy attacks: a circle or a band on the ground that
// pulses and fills up until the attack lands. A full pool overwrites entry 0.
class TelegraphView : public engine::CanvasItem {
  public:
    static constexpr int N = 8;
    static constexpr double MIN_TIME = 0.05;
    static constexpr float TILE_PX = 64.0f;
    static constexpr int DRAW_Z = -5;
    static constexpr engine::Color FILL{0.85f, 0.12f, 0.08f, 1.0f};
    static constexpr engine::Color EDGE{1.0f, 0.25f, 0.15f, 1.0f};
    static constexpr engine::Color PROGRESS{0.9f, 0.15f, 0.1f, 0.3f};

    enum class Shape { CIRCLE, BAND };
    struct Entry {
        bool taken = false;
        Shape shape = Shape::CIRCLE;
        engine::Vector2 a, b;  // centre, or the band's ends (pixels)
        float size = 0.0f;     // radius, or the band's width (pixels)
        double age = 0.0, dur = 0.0;
    };

    TelegraphView();

    // From a "telegraph" event: "kind" "line" is a band ("from", "to",
    // "width"), anything else a circle ("pos", "radius"); tiles and seconds.
    void add_event(const sim::SimEvent& ev);
    void advance(double dt);

    const std::vector<Entry>& entries() const { return entries_.slots(); }
    int shown() const { return entries_.taken(); }

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    fx::Pool<Entry> entries_{N};
};

}  // namespace view
