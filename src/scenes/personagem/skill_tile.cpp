/*
 * Draws a square tile as nested rectangles, an icon and an optional key badge, and reports a pick
 * press through a signal. The setters store a value and queue a redraw, and on_draw later builds
 * the picture from what is stored. Selection changes colours alone, not the layout.
 */
#include "scenes/personagem/skill_tile.hpp"

#include <algorithm>

#include "engine/render/draw_list.hpp"
#include "engine/render/texture.hpp"
#include "ui/texto_widget.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Rect2;
using engine::Vector2;
using ui::UIKit;

namespace {

// Insets every side by d from the origin; a tile smaller than 2 * d gives a zero size instead of a
// negative one. A 92 unit tile inset by 12 leaves 68.
Rect2 encolhido(Vector2 tam, float d) {
    return Rect2{{d, d}, {std::max(tam.x - 2 * d, 0.0f), std::max(tam.y - 2 * d, 0.0f)}};
}

}  // namespace

SkillTile::SkillTile(std::string name) : engine::Control(std::move(name)) {
    set_custom_minimum_size({tile_px_, tile_px_});
    set_default_cursor_shape(engine::CursorShape::PointingHand);
    // Icons are pixel art: no smoothing when scaled.
    set_texture_filter(engine::TextureFilter::NEAREST);
}

void SkillTile::set_icon(std::shared_ptr<engine::Texture> icon) {
    icon_ = std::move(icon);
    queue_redraw();
}

void SkillTile::set_key_text(std::string text) {
    key_text_ = std::move(text);
    queue_redraw();
}

void SkillTile::set_selected(bool on) {
    selected_ = on;
    queue_redraw();
}

void SkillTile::set_tile_px(float px) {
    tile_px_ = px;
    set_custom_minimum_size({px, px});
    queue_redraw();
}

bool SkillTile::on_gui_input(const engine::InputEvent& ev) {
    if (!engine::is_pick_press(ev)) return false;
    picked.emit(index);
    return true;
}

void SkillTile::on_draw(engine::DrawList& list) {
    const Vector2 tam = size();
    list.draw_rect(encolhido(tam, 0), selected_ ? UIKit::cor("ouro_brilho") : UIKit::CONTORNO);
    list.draw_rect(encolhido(tam, 2), selected_ ? UIKit::cor("ouro") : UIKit::cor("metal_velho"));
    list.draw_rect(encolhido(tam, 4), UIKit::CONTORNO);
    list.draw_rect(encolhido(tam, 6), ui::rgb(0x1c1815));
    if (icon_) list.draw_texture_rect(icon_, encolhido(tam, 12));
    if (key_text_.empty()) return;
    // The badge centre sits 16 units in from the lower right corner and the outer radius is 14,
    // which leaves 2 units to the edge.
    const Vector2 c = tam - Vector2{16, 16};
    list.draw_circle(c, 14, UIKit::CONTORNO, true, 1.0f, true);
    list.draw_circle(c, 12, selected_ ? UIKit::cor("ouro") : UIKit::cor("pedra_clara"), true, 1.0f,
                     true);
    ui::TextoWidget::centrado(list, FONTE_TECLA, key_text_, c.x, c.y, UIKit::TEXTO, 4);
}

}  // namespace scenes
