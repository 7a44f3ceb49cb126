/*
 * Counts a time down and builds the shade for what is left: frac() gives the share, setor() turns
 * a share into points, and pintar_setor() draws them as triangles.
 */
#include "ui/cooldown.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/draw_list.hpp"

namespace ui {

void Cooldown::start(double seconds) {
    // Kept above 0 because frac() divides by it, even after start(0).
    total_ = std::max(seconds, 0.001);
    left_ = seconds <= FIM ? 0.0 : seconds;
}

bool Cooldown::advance(double dt) {
    if (left_ <= FIM) return false;
    left_ -= dt;
    if (left_ > FIM) return false;
    // Snapped to 0 because is_ready() tests against 0, and a rest of 0.00005 would not pass.
    left_ = 0;
    return true;
}

float Cooldown::frac() const {
    return static_cast<float>(std::clamp(left_ / total_, 0.0, 1.0));
}

}  // namespace ui

namespace ui {

std::vector<engine::Vector2> Cooldown::setor(engine::Vector2 centre, float r, float frac, int steps,
                                             bool quadrado) {
    constexpr double PI = std::numbers::pi;
    double varre = 2 * PI * frac;
    // A frac of 0.25 starts at PI, 9 o'clock, and sweeps a quarter turn up to 12.
    double a0 = -PI / 2 + 2 * PI * (1 - frac);
    std::vector<engine::Vector2> p{centre};
    p.reserve(static_cast<size_t>(steps) + 2);
    for (int k = 0; k <= steps; ++k) {
        double a = a0 + varre * k / steps;
        engine::Vector2 dir{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))};
        // Dividing by the larger component reaches the square's edge: on the diagonal d is about
        // 1.41 r.
        float d = quadrado ? r / std::max(std::abs(dir.x), std::abs(dir.y)) : r;
        p.push_back(centre + dir * d);
    }
    return p;
}

void Cooldown::pintar_setor(engine::DrawList& list, const std::vector<engine::Vector2>& pontos,
                            engine::Color color) {
    // Also keeps the unsigned subtraction below from wrapping.
    if (pontos.size() < 3) return;
    std::vector<engine::Vertex> v;
    v.reserve(3 * (pontos.size() - 2));
    for (size_t i = 1; i + 1 < pontos.size(); ++i)
        for (engine::Vector2 p : {pontos[0], pontos[i], pontos[i + 1]}) v.push_back({p, color, {}});
    list.draw_triangles(v);
}

}  // namespace ui
