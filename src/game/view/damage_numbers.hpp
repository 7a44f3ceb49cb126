#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/seeded_random.hpp"
#include "engine/scene/canvas_item.hpp"
#include "fx/pool.hpp"

namespace view {

// Floating texts over heads and places: damage and heal numbers and the
// short notices of the event dispatch. Each pops, rises and fades in `LIFE`
// seconds; a full pool reuses its oldest text.
class DamageNumbers : public engine::CanvasItem {
  public:
    static constexpr int N = 48;
    static constexpr double LIFE = 0.85;
    static constexpr float RISE = 46.0f;
    static constexpr double POP = 0.12;        // share of the life drawn larger
    static constexpr int POP_SIZE = 6;         // pixels added during the pop
    static constexpr double FADE_FROM = 0.55;  // share of the life spent opaque
    static constexpr float JITTER = 10.0f;
    static constexpr int OUTLINE = 5;
    static constexpr engine::Color COL_DAMAGE{1.0f, 1.0f, 1.0f, 1.0f};
    static constexpr engine::Color COL_CRIT{1.0f, 0.86f, 0.15f, 1.0f};
    static constexpr engine::Color COL_HEAL{0.35f, 0.9f, 0.4f, 1.0f};
    static constexpr engine::Color COL_HURT{1.0f, 0.5f, 0.42f, 1.0f};
    static constexpr engine::Color COL_OUTLINE{0.07f, 0.05f, 0.03f, 1.0f};
    static constexpr int DRAW_Z = 40;

    // How a text looks at an age: risen pixels, alpha and the pixel size drawn.
    struct Look {
        float rise = 0.0f;
        float alpha = 1.0f;
        int size = 0;
    };
    static Look look(double age, int size);

    DamageNumbers();

    void add(engine::Vector2 pos, std::string text, engine::Color color, int size = 22);
    void damage(engine::Vector2 pos, int64_t value, bool crit, bool hurt = false);
    void heal(engine::Vector2 pos, int64_t value);
    void advance(double dt);

    // The sideways jitter comes from this generator (seeded from the
    // process-wide one); tests seed it.
    void seed(uint64_t s) { rng_.seed(s); }

    struct Entry {
        bool taken = false;
        engine::Vector2 pos;
        double age = 0.0;
        engine::Color color;
        int size = 22;
        std::string text;
    };
    const std::vector<Entry>& entries() const { return entries_.slots(); }
    int shown() const { return entries_.taken(); }

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    fx::Pool<Entry> entries_{N};
    engine::SeededRandom rng_;
};

}  // namespace view
