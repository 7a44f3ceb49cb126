/*
 * Measures the control at scale 1, then derives one uniform factor from both screen limits.
 */
#include "ui/fit_to.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/control.hpp"

namespace ui {

void fit_to(engine::Control& janela, engine::Vector2 tela, float fw, float fh) {
    janela.set_scale({1, 1});
    const engine::Vector2 tam = janela.combined_minimum_size();
    janela.set_size(tam);
    float k = 1.0f;
    // 800 x 600 on 1000 x 500 with fractions 0.9 gives min(1, 1.125, 0.75) = 0.75, placed at (200,
    // 25).
    if (tam.x > 0) k = std::min(k, fw * tela.x / tam.x);
    if (tam.y > 0) k = std::min(k, fh * tela.y / tam.y);
    janela.set_scale({k, k});
    janela.set_position(
        {std::round((tela.x - tam.x * k) / 2.0f), std::round((tela.y - tam.y * k) / 2.0f)});
}

}  // namespace ui
