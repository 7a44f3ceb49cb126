/*
 * Paints a slot from back to front: nested squares for the case, then icon, cooldown shade, count
 * and drop hint. Later layers must stay readable over earlier ones, so their order matters. The
 * setters only store a value and request the redraw.
 */
#include "ui/med_slot.hpp"

#include <algorithm>
#include <cmath>
#include <string>

#include "engine/render/draw_list.hpp"
#include "engine/render/texture.hpp"
#include "ui/texto_widget.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

MedSlot::MedSlot(std::string name) : ComCooldown(std::move(name)) {
    set_custom_minimum_size({LADO_MIN, LADO_MIN});
    // The cooldown sector is drawn larger than the slot and relies on this clipping.
    set_clip_contents(true);
}

void MedSlot::set_icon(std::shared_ptr<engine::Texture> icon) {
    icon_ = std::move(icon);
    queue_redraw();
}

void MedSlot::set_count(int n) {
    count_ = n;
    queue_redraw();
}

std::vector<Vector2> MedSlot::pie(Vector2 centre, float radius, float frac) {
    // A full circle gets 48 steps and a half 24; tiny fractions, which would round down to 0 or 1,
    // still get 2.
    return Cooldown::setor(centre, radius, frac, std::max(static_cast<int>(48 * frac), 2), false);
}

void MedSlot::on_draw(engine::DrawList& list) {
    float w = size().x, h = size().y;
    list.draw_rect(Rect2{{0, 0}, size()}, UIKit::CONTORNO);
    list.draw_rect(Rect2{{2, 2}, {w - 4, h - 4}}, UIKit::cor("metal_velho"));
    list.draw_rect(Rect2{{4, 4}, {w - 8, h - 8}}, rgb(0x1c1815));
    list.draw_rect(Rect2{{4, 4}, {w - 8, 6}}, Color(0, 0, 0, 0.35f));

    if (icon_) {
        Rect2 caixa{{8, 8}, {w - 16, h - 16}};
        Vector2 tam = icon_->size();
        // The smaller ratio keeps the proportions, and may enlarge: a 32 x 32 icon in a slot of 72
        // has 56 pixels of room and is scaled by 1.75. The lower bound of 1 avoids dividing by an
        // empty texture size.
        float k =
            std::min(caixa.size.x / std::max(tam.x, 1.0f), caixa.size.y / std::max(tam.y, 1.0f));
        Vector2 t = tam * k;
        Vector2 canto = (caixa.position + (caixa.size - t) / 2).floor();
        list.draw_texture_rect(icon_, Rect2{canto, t});
    }
    if (cooldown_left() > 0) {
        // The full diagonal as radius reaches well past the corners, so the shade covers the whole
        // square.
        Vector2 c = size() / 2;
        Cooldown::pintar_setor(list, pie(c, size().length(), cooldown().frac()),
                               Color(0, 0, 0, 0.62f));
    }
    // A count of 0 or 1 shows no number.
    if (count_ > 1) {
        int px = std::clamp(static_cast<int>(0.3f * h), 10, 30);
        std::string n = std::to_string(count_);
        float tw = TextoWidget::medida(px, n).x;
        TextoWidget::escrever(list, px, n, {w - 6 - tw, h - 6}, UIKit::TEXTO);
    }
    if (drop_hint) {
        Color vermelho(1.0f, 0.18f, 0.12f, 1);
        list.draw_rect(Rect2{{0, 0}, size()}, vermelho, false, 4);
        list.draw_rect(Rect2{{5, 5}, {w - 10, h - 10}}, vermelho.with_alpha(0.18f));
    }
}

}  // namespace ui
