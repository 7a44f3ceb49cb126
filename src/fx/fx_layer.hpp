#pragma once

#include <array>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/seeded_random.hpp"
#include "engine/scene/canvas_item.hpp"
#include "fx/pool.hpp"

namespace fx {

// Every short-lived visual of a match, drawn by this one node from fixed
// pools made once: sprite effects and missiles from the effect table,
// sweeping slashes, expanding rings, flickering bolts and particles of named
// presets. Positions are view pixels (tiles times 64) unless a call says tiles.
// A full pool drops the new entry; nothing shown is replaced.
class FxLayer : public engine::CanvasItem {
  public:
    static constexpr float VIS = 2.0f;
    static constexpr float TILE_PX = 64.0f;
    static constexpr int N_E = 192;
    static constexpr int N_M = 32;
    static constexpr int N_S = 16;
    static constexpr int N_R = 12;
    static constexpr int N_B = 24;
    static constexpr int N_P = 320;
    static constexpr int E_BLOOD = 1;
    static constexpr int E_POFF = 3;
    static constexpr int E_EXPLO = 5;
    static constexpr int E_HITAREA = 10;
    static constexpr int E_ENERGY = 12;
    static constexpr int E_BLUE = 13;
    static constexpr int E_RED = 14;
    static constexpr int E_GREEN = 15;
    static constexpr int M_FIRE = 4;
    static constexpr int DRAW_Z = 30;
    static constexpr uint64_t SEED = 4242;
    static constexpr double MISSILE_TTL = 3.0;
    static constexpr double MISSILE_LEAD =
        0.06;  // how far ahead of its last position a missile glides

    // (column, row) of the direction cell of each compass octant, east first,
    // counter-clockwise.
    static constexpr std::array<std::array<int, 2>, 8> PAT = {
        {{2, 1}, {2, 0}, {1, 0}, {0, 0}, {0, 1}, {0, 2}, {1, 2}, {2, 2}}};

    struct Preset {
        std::string_view name;
        int shape;  // 0 to 9
        float speed[2];
        float life[2];
        float size[2];
        float gravity;  // pixels per second squared; negative rises
        bool up;        // thrown upward within 1.1 radians of vertical, else any way
    };
    static constexpr std::array<Preset, 14> PRESETS = {{
        {"faiscas", 7, {160, 340}, {0.22f, 0.45f}, {2, 3}, 0, false},
        {"brasas", 6, {30, 150}, {0.5f, 1.0f}, {2, 4.5f}, -110, true},
        {"gelo", 1, {80, 230}, {0.5f, 0.85f}, {4, 8}, 260, false},
        {"folhas", 2, {50, 150}, {0.8f, 1.4f}, {5, 9}, 50, false},
        {"cacos", 1, {100, 270}, {0.45f, 0.8f}, {4, 9}, 520, true},
        {"sangue", 9, {100, 250}, {0.4f, 0.7f}, {3, 5}, 460, false},
        {"runas", 4, {30, 100}, {0.8f, 1.3f}, {5, 9}, -45, true},
        {"plumas", 2, {40, 110}, {1.0f, 1.6f}, {4, 7}, -30, false},
        {"fumaca", 5, {20, 70}, {0.8f, 1.4f}, {9, 18}, -30, true},
        {"raios", 7, {260, 440}, {0.14f, 0.3f}, {2, 3}, 0, false},
        {"bolhas", 3, {30, 90}, {0.7f, 1.2f}, {4, 8}, -70, true},
        {"estrelas", 8, {60, 190}, {0.5f, 0.95f}, {4, 8}, 0, false},
        {"almas", 5, {40, 110}, {1.0f, 1.5f}, {6, 11}, -60, true},
        {"vento", 7, {200, 320}, {0.25f, 0.4f}, {1.5f, 2.5f}, 0, false},
    }};
    static const Preset* preset(std::string_view name);

    // The cell index (row * 3 + column) of the 3 x 3 grid for a direction on screen.
    static int direction_cell(engine::Vector2 dir);
    // Top-left corner of a frame w x h drawn at scale s so that `pos` falls on
    // the centre of its bottom-right 32 x 32 cell.
    static engine::Vector2 anchor(engine::Vector2 pos, int w, int h, float s);

    FxLayer();

    void play_effect(int64_t id, engine::Vector2 pos, float scale = VIS,
                     engine::Color tint = engine::Color(1, 1, 1, 1));
    void burst(engine::Vector2 pos, std::string_view preset, engine::Color color, int n = 12,
               float scale = 1.0f, engine::Vector2 dir = {});
    void slash(engine::Vector2 center, engine::Vector2 dir, float radius, float arc_deg = 100.0f,
               engine::Color color = engine::Color(1, 1, 1, 1), float duration = 0.18f);
    void ring(engine::Vector2 center, float radius, engine::Color color, float duration = 0.45f);
    void bolt(engine::Vector2 from, engine::Vector2 to,
              engine::Color color = engine::Color(0.55f, 0.85f, 1.0f, 1.0f),
              float duration = 0.28f);
    // A missile the simulation moves (positions in tiles, speed in tiles per
    // second); a negative scale means `VIS`.
    void missile_start(int64_t key, engine::Vector2 pos, engine::Vector2 dir, float speed,
                       int64_t sheet = M_FIRE, float scale = -1.0f);
    // A missile that flies by itself from `from` to `to` (tiles) in `duration` seconds.
    void missile_fly(int64_t sheet, engine::Vector2 from, engine::Vector2 to, float duration,
                     float scale = VIS);
    void missile_set(int64_t key, engine::Vector2 pos);
    void missile_end(int64_t key);
    void advance(double dt);

    // Colour that effects and missiles take when they start.
    engine::Color tint{1, 1, 1, 1};

    // --- what tests read ---
    int taken() const;
    int effects_shown() const;
    int particles_shown() const;
    int missiles_shown() const;
    // Drawn top-left corner of the first missile of that key, and its cell; false when none.
    bool missile_drawn_at(int64_t key, engine::Vector2& top_left, int& cell) const;

    // The pools as they stand.
    struct Effect {
        bool taken = false;
        int64_t id = 0;
        engine::Vector2 pos;
        double age = 0.0;
        float scale = VIS;
        engine::Color color;
    };
    struct Missile {
        bool taken = false;  // apart from the key: a key of 0 is a valid projectile id
        int64_t key = 0;
        int64_t sheet = 0;
        engine::Vector2 pos, vel;
        double age = 0.0;
        int cell = 0;
        double ttl = 0.0;
        float scale = VIS;
        engine::Color color;
        bool flies = false;
    };
    struct Slash {
        bool taken = false;
        engine::Vector2 center;
        float angle = 0.0f, arc = 0.0f, radius = 0.0f;
        double age = 0.0, dur = 0.0;
        engine::Color color;
    };
    struct Ring {
        bool taken = false;
        engine::Vector2 center;
        float radius = 0.0f;
        double age = 0.0, dur = 0.0;
        engine::Color color;
    };
    struct Bolt {
        bool taken = false;
        engine::Vector2 a, b;
        double age = 0.0, dur = 0.0;
        engine::Color color;
    };
    struct Particle {
        bool taken = false;
        int shape = 0;
        engine::Vector2 pos, vel;
        double age = 0.0, life = 0.0;
        float size = 0.0f, gravity = 0.0f;
        engine::Color color;
    };

    const std::vector<Effect>& effects() const { return effects_.slots(); }
    const std::vector<Missile>& missiles() const { return missiles_.slots(); }
    const std::vector<Particle>& particles() const { return particles_.slots(); }
    const std::vector<Slash>& slashes() const { return slashes_.slots(); }
    const std::vector<Ring>& rings() const { return rings_.slots(); }
    const std::vector<Bolt>& bolts() const { return bolts_.slots(); }

  protected:
    void on_draw(engine::DrawList& list) override;

  private:
    Missile* missile_of(int64_t key);
    engine::Vector2 missile_draw_pos(const Missile& m) const;

    void draw_particle(engine::DrawList& list, const Particle& p) const;

    Pool<Effect> effects_{N_E};
    Pool<Missile> missiles_{N_M};
    Pool<Slash> slashes_{N_S};
    Pool<Ring> rings_{N_R};
    Pool<Bolt> bolts_{N_B};
    Pool<Particle> particles_{N_P};
    engine::SeededRandom rng_{SEED};
};

}  // namespace fx
