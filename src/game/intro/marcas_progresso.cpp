/*
 * Draws a fading rule and a row of diamonds from one stored shot index. set_cena stores the index
 * and requests a redraw only when it changes; on_draw compares it with each diamond's position to
 * pick the look.
 */
#include "game/intro/marcas_progresso.hpp"

#include <vector>

#include "engine/render/draw_list.hpp"
#include "ui/ui_kit.hpp"

namespace intro {

MarcasProgresso::MarcasProgresso() : engine::Control("Marcas") {
    set_mouse_filter(engine::MouseFilter::Ignore);
}

void MarcasProgresso::set_cena(int cena) {
    if (cena == cena_) return;
    cena_ = cena;
    queue_redraw();
}

// Drawn in the design canvas's coordinates (the control sits at its origin).
void MarcasProgresso::on_draw(engine::DrawList& list) {
    const engine::Color brilho = ui::UIKit::cor("ouro_brilho");
    const engine::Color ouro = ui::UIKit::GOLD;
    for (int k = 0; k < SEGMENTOS; ++k) {
        const float x = 48.0f + SEGMENTO * static_cast<float>(k);
        // Alpha steps from 0.85 on the first segment to about 0.07 on the twelfth, so the rule
        // stays faintly visible up to its end at x = 360.
        const float a = 0.85f * (1.0f - static_cast<float>(k) / SEGMENTOS);
        list.draw_line({x, 99.0f}, {x + SEGMENTO, 99.0f}, brilho.with_alpha(a), 2.0f);
    }
    for (int i = 0; i < DIAMANTES; ++i) {
        const engine::Vector2 c(56.0f + 28.0f * static_cast<float>(i), 118.0f);
        const std::vector<engine::Vector2> d = {
            c + engine::Vector2(0, -RAIO), c + engine::Vector2(RAIO, 0),
            c + engine::Vector2(0, RAIO), c + engine::Vector2(-RAIO, 0)};
        // The index is only compared, so -1 simply outlines every diamond and 6 fills them all in
        // plain gold.
        if (i == cena_) {
            list.draw_polygon(d, brilho, true);
        } else if (i < cena_) {
            list.draw_polygon(d, ouro, true);
        } else {
            list.draw_polyline(d, brilho.with_alpha(0.35f), 1.5f, true, true);
        }
    }
}

}  // namespace intro
