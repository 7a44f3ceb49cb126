/*
 * Works out each mote's place afresh from its seeded values, the shot and the time, so no motion
 * state builds up between frames. The constructor fills the array once; set_estado stores shot,
 * time and area and requests a redraw; on_draw then paints the motes through posicao, with the
 * flash last, on top of them.
 */
#include "game/intro/particulas.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/seeded_random.hpp"
#include "engine/render/draw_list.hpp"

namespace intro {

namespace {

constexpr engine::Color OURO{1.0f, 0.74f, 0.36f, 1.0f};
constexpr engine::Color VIOLETA{0.72f, 0.57f, 1.0f, 1.0f};
constexpr engine::Color FLASH{1.0f, 0.88f, 0.64f, 1.0f};

// Floored modulo: always in [0, m).
float modulo(float v, float m) {
    // fmod keeps the sign of v, so a negative remainder is shifted up: -5 with m = 720 gives 715.
    float r = std::fmod(v, m);
    return r < 0 ? r + m : r;
}

// The shots over the crater glow violet; the sky's fall streaks.
bool violeta(int cena) {
    return cena == 3 || cena == 4;
}
bool riscos(int cena) {
    return cena == 1 || cena == 2;
}

}  // namespace

Particulas::Particulas() : engine::CanvasItem("Particulas") {
    engine::SeededRandom rng(SEMENTE);
    // The order of these draws is part of the pattern: swapping them changes the picture even with
    // the same seed.
    for (Particula& p : p_) {
        p.x = static_cast<float>(rng.randf());
        p.y = static_cast<float>(rng.randf());
        p.z = static_cast<float>(rng.randf_range(0.4, 1.0));
        p.w = static_cast<float>(rng.randf_range(0.0, 2.0 * std::numbers::pi));
    }
}

void Particulas::set_estado(int cena, double t, engine::Vector2 area) {
    cena_ = cena;
    t_ = t;
    area_ = area;
    queue_redraw();
}

engine::Vector2 Particulas::posicao(const Particula& p, int cena, double t, engine::Vector2 area) {
    const float tf = static_cast<float>(t);
    const float vel = (cena == 0 || cena == 5) ? 9.0f : 27.0f;
    // Time is subtracted from y, so motes rise and wrap from top to bottom; with z = 0.5 at speed
    // 27 that is 13.5 units per second.
    return {modulo(p.x * area.x + 23.0f * std::sin(0.3f * tf + p.w), area.x),
            modulo(p.y * area.y - tf * vel * p.z, area.y)};
}

void Particulas::on_draw(engine::DrawList& list) {
    // A zero side would make fmod return NaN in posicao.
    if (area_.x <= 0 || area_.y <= 0) return;
    const float tf = static_cast<float>(t_);
    const engine::Color base = violeta(cena_) ? VIOLETA : OURO;
    for (const Particula& p : p_) {
        const engine::Vector2 at = posicao(p, cena_, t_, area_);
        // The pulse dips to -0.05 before scaling by depth, so the floor keeps alpha positive.
        const float a = std::max(0.03f, (0.11f + 0.16f * std::sin(tf + p.w)) * p.z);
        const engine::Color c = base.with_alpha(a);
        list.draw_circle(at, 2.0f * p.z, c, true, 1.0f, true);
        if (riscos(cena_)) list.draw_line(at, at + engine::Vector2(-6.0f, 12.0f), c, 1.0f);
    }
    if (cena_ == 2 && t_ < FLASH_S) {
        const float a = static_cast<float>((1.0 - t_ / FLASH_S) * 0.72);
        list.draw_rect(engine::Rect2{{}, area_}, FLASH.with_alpha(a));
    }
}

}  // namespace intro
