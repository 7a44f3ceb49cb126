/*
 * Restyles the engine's check box: the constructor gives the stock states empty style boxes and
 * reserves room for the square, and on_draw paints square and mark by hand from the button's
 * current state.
 */
#include "scenes/auth/caixa_marcacao.hpp"

#include <cmath>
#include <memory>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/ui/style_box_empty.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using ui::UIKit;

CaixaMarcacao::CaixaMarcacao(std::string name, std::string text)
    : engine::CheckBox(std::move(name), std::move(text)) {
    auto vazio = std::make_shared<engine::StyleBoxEmpty>();
    for (const char* estado : {"normal", "hover", "pressed", "hover_pressed", "disabled", "focus"})
        set_style_box(estado, vazio);
    for (const char* estado : {"normal", "hover", "pressed", "hover_pressed"})
        set_font_color(estado, UIKit::TEXTO);
    set_font_color("disabled", UIKit::TEXTO_OFF);
    set_font(UIKit::FONTE_UI);
    set_font_size(22);
    set_outline_size(4);
    set_box_size(LADO);
    set_custom_minimum_size({0, LADO});
    set_default_cursor_shape(engine::CursorShape::PointingHand);
}

// Calls Button's drawing directly, so a CheckBox override is bypassed and the square is not
// painted twice.
void CaixaMarcacao::on_draw(engine::DrawList& list) {
    engine::Button::on_draw(list);
    Rect2 dentro = content_rect();
    // Rounded down to keep the centring offset whole: a content height of 51 gives (51 - 44) / 2 =
    // 3.5, so 3.
    Rect2 caixa{{dentro.position.x, dentro.position.y + std::floor((dentro.size.y - LADO) / 2.0f)},
                {LADO, LADO}};
    const bool ligado = is_pressed();
    // The substring test matches both "hover" and "hover_pressed".
    const bool sobre = state_name().find("hover") != std::string::npos;
    Color borda = UIKit::cor(sobre ? "ouro_brilho" : "ouro");
    if (is_disabled()) borda = UIKit::cor("metal_velho");
    UIKit::box(UIKit::cor(ligado ? "madeira_escura" : "fundo"), 8, borda, 3)->draw(list, caixa);
    if (!ligado) return;
    const Vector2 o = caixa.position;
    std::vector<Vector2> marca = {o + Vector2(11, 23), o + Vector2(19, 31), o + Vector2(34, 13)};
    Color cor = is_disabled() ? UIKit::TEXTO_OFF : UIKit::cor("ouro_brilho");
    // The dark stroke goes first; the 5-wide one over it leaves a 2-pixel rim on either side.
    list.draw_polyline(marca, UIKit::CONTORNO, 9, true);
    list.draw_polyline(marca, cor, 5, true);
}

}  // namespace scenes
