/*
 * Draws a small downward triangle whose opacity follows the time given to set_tempo, which stores
 * that time and asks for the redraw that on_draw carries out.
 */
#include "game/intro/seta_pulsante.hpp"

#include <cmath>

#include "engine/render/draw_list.hpp"
#include "ui/ui_kit.hpp"

namespace intro {

SetaPulsante::SetaPulsante() : engine::Control("Seta") {
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_custom_minimum_size({LADO, LADO});
}

void SetaPulsante::set_tempo(double t) {
    t_ = t;
    queue_redraw();
}

float SetaPulsante::opacidade(double t) {
    return static_cast<float>(0.45 + 0.55 * std::abs(std::sin(3.2 * t)));
}

void SetaPulsante::on_draw(engine::DrawList& list) {
    const engine::Vector2 s = size();
    // Centres the LADO square in the control: a width of 30 gives an x offset of (30 - 18) / 2 =
    // 6.
    const engine::Vector2 o((s.x - LADO) / 2.0f, (s.y - LADO) / 2.0f);
    list.draw_polygon({o + engine::Vector2(2, 4), o + engine::Vector2(LADO - 2, 4),
                       o + engine::Vector2(LADO / 2.0f, LADO - 3)},
                      ui::UIKit::cor("ouro_brilho").with_alpha(opacidade(t_)), true);
}

}  // namespace intro
