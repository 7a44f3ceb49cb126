/*
 * Draws the speaker from scaled vector shapes and turns a left press into the alternar signal. The
 * press leaves mudo_ as it is: the picture changes when the listener calls set_mudo, which stores
 * the state and queues a redraw.
 */
#include "scenes/auth/showcase_sound_button.hpp"

#include <algorithm>
#include <variant>
#include <vector>

namespace scenes {

using engine::Vector2;

ShowcaseSoundButton::ShowcaseSoundButton() : engine::Control("Som") {
    set_custom_minimum_size({LADO, LADO});
    set_default_cursor_shape(engine::CursorShape::PointingHand);
    set_tooltip_text("Som da vitrine");
}

void ShowcaseSoundButton::set_mudo(bool on) {
    mudo_ = on;
    queue_redraw();
}

bool ShowcaseSoundButton::on_gui_input(const engine::InputEvent& ev) {
    const auto* m = std::get_if<engine::MouseButtonEvent>(&ev);
    // Releases and other buttons report false, as not handled, so one click emits once.
    if (!m || m->button != 1 || !m->pressed) return false;
    alternar.emit();
    return true;
}

void ShowcaseSoundButton::on_draw(engine::DrawList& list) {
    // Drawn on a 40-pixel square, scaled to the control.
    const float k = std::min(size().x, size().y) / LADO;
    // Maps design coordinates to the control: at 60 by 80, k is 60 / 40 = 1.5 and (7, 15) lands on
    // (10.5, 22.5).
    auto p = [k](float x, float y) { return Vector2(x * k, y * k); };
    const std::vector<Vector2> alto_falante = {p(7, 15),  p(14, 15), p(22, 8),
                                               p(22, 32), p(14, 25), p(7, 25)};
    // Outline before fill: the polygon covers the inner half of the stroke, leaving 2 design
    // pixels of dark outside.
    list.draw_polyline(alto_falante, ESCURO, 4.0f * k, true, true);
    list.draw_polygon(alto_falante, CREME, true);

    if (mudo_) {
        const Vector2 a = p(26, 15), b = p(35, 25), c = p(26, 25), d = p(35, 15);
        list.draw_line(a, b, ESCURO, 5.5f * k, true);
        list.draw_line(c, d, ESCURO, 5.5f * k, true);
        list.draw_line(a, b, CRUZ, 3.0f * k, true);
        list.draw_line(c, d, CRUZ, 3.0f * k, true);
        return;
    }
    const float ang = 0.9f;  // half the opening of each wave, radians
    for (float r : {6.0f, 11.5f}) {
        // Dark under cream again, leaving a rim of (4.5 - 2.2) / 2 = 1.15 design pixels.
        list.draw_arc(p(23, 20), r * k, -ang, ang, 12, ESCURO, 4.5f * k, true);
        list.draw_arc(p(23, 20), r * k, -ang, ang, 12, CREME, 2.2f * k, true);
    }
}

}  // namespace scenes
