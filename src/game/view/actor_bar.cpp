/*
 * Draws an actor's bar from the last look it was given: `show_look` stores it, and `on_draw` turns
 * it into rectangles and outlined text centred on x = 0, painted from back to front.
 */
#include "game/view/actor_bar.hpp"

#include <algorithm>
#include <memory>
#include <string_view>

#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/render/text_style.hpp"
#include "ui/ui_kit.hpp"

namespace view {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

namespace {

// The text starts half its measured width left of the origin, so any length stays centred. Without
// a font it is left out and the bar still draws.
void centred(engine::DrawList& list, std::string_view text, int size, float baseline, Color color,
             int outline) {
    std::shared_ptr<engine::Font> font = engine::Font::load(ui::UIKit::FONTE_UI, size);
    if (!font) return;
    engine::TextStyle style;
    style.outline_size = outline;
    style.outline_color = ActorBar::OUTLINE;
    list.draw_string(*font, Vector2(-font->string_width(text) * 0.5f, baseline), text, color,
                     style);
}

}  // namespace

ActorBar::ActorBar() : engine::CanvasItem("Barra") {
    set_z_index(DRAW_Z);
    set_z_as_relative(false);
}

void ActorBar::show_look(const Look& look) {
    if (look == look_) return;
    look_ = look;
    queue_redraw();
}

void ActorBar::on_draw(engine::DrawList& list) {
    const float w = look_.width;
    const float x = -w * 0.5f;
    list.draw_rect(
        Rect2{Vector2(x - BORDER, -BORDER), Vector2(w + 2 * BORDER, HEIGHT + 2 * BORDER)}, OUTLINE);
    list.draw_rect(Rect2{Vector2(x, 0), Vector2(w, HEIGHT)}, BACK);
    // A width of 68 at a fill of 0.25 paints 17. The clamp keeps a share outside 0..1 from
    // spilling past the frame.
    const float filled = w * std::clamp(look_.fill, 0.0f, 1.0f);
    if (filled > 0.0f) {
        list.draw_rect(Rect2{Vector2(x, 0), Vector2(filled, HEIGHT)}, look_.fill_color);
        list.draw_rect(Rect2{Vector2(x, 0), Vector2(filled, STRIPE)}, STRIPE_COL);
    }
    if (!look_.name.empty())
        centred(list, look_.name, look_.name_size, -NAME_GAP, look_.name_color, NAME_OUTLINE);
    if (look_.lento) centred(list, LENTO, LENTO_SIZE, -LENTO_GAP, LENTO_COL, LENTO_OUTLINE);
}

}  // namespace view
