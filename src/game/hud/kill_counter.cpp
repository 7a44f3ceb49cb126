/*
 * Draws a small skull from circles, rectangles and lines, with the progress text to its right.
 * Setting the progress only formats the text and asks for a redraw; the drawing reads that text
 * and the control's current size.
 */
#include "game/hud/kill_counter.hpp"

#include <fmt/format.h>

#include "engine/render/draw_list.hpp"
#include "ui/texto_widget.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using ui::UIKit;

KillCounter::KillCounter(std::string name) : engine::Control(std::move(name)) {
    set_custom_minimum_size({WIDTH, HEIGHT});
    // Only for its tooltip: clicks go on to the match view.
    set_mouse_filter(engine::MouseFilter::Pass);
    set_tooltip_text("Monstros derrotados na fase");
}

void KillCounter::set_progress(int64_t kills, int64_t total) {
    text_ = fmt::format("{}/{}", kills, total);
    queue_redraw();
}

// All skull measures follow the height: at 30 the centre is (15, 13.5) and the radius 10.2.
void KillCounter::on_draw(engine::DrawList& list) {
    const float h = size().y;
    const Vector2 c(h * 0.5f, h * 0.45f);
    const float r = h * 0.34f;
    const Color bone(0.93f, 0.89f, 0.8f, 0.85f), dark = UIKit::CONTORNO;
    // The dark head and jaw go first and are larger than the bone ones painted over them, so their
    // rims stay visible as an outline.
    list.draw_circle(c, r + 1.5f, dark);
    list.draw_rect(Rect2{c + Vector2(-r * 0.6f - 1.5f, r * 0.3f), {r * 1.2f + 3, r * 0.9f}}, dark);
    list.draw_circle(c, r, bone);
    list.draw_rect(Rect2{c + Vector2(-r * 0.6f, r * 0.4f), {r * 1.2f, r * 0.65f}}, bone);
    list.draw_circle(c + Vector2(-r * 0.4f, 0), r * 0.28f, dark);
    list.draw_circle(c + Vector2(r * 0.4f, 0), r * 0.28f, dark);
    for (int i = -1; i <= 1; ++i)
        list.draw_line(c + Vector2(r * 0.3f * float(i), r * 0.55f),
                       c + Vector2(r * 0.3f * float(i), r * 1.05f), dark, 1.5f);
    // The text starts past a square as wide as the height, at x = 34 for a height of 30.
    ui::TextoWidget::escrever(list, 20, text_, {h + 4, h * 0.5f + 7}, Color(1, 1, 1, 0.85f));
}

}  // namespace hud
