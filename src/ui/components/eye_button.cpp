/*
 * Draws an eye by hand on a button whose own boxes are empty. `set_revealing` stores the state and
 * asks for a redraw; `on_draw` takes the colour and the slash from it. All points are offsets from
 * the control's centre, so the eye keeps its size when the control grows.
 */
#include "ui/components/eye_button.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/ui/style_box_empty.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

using engine::Color;
using engine::Vector2;

EyeButton::EyeButton(std::string name) : Button(std::move(name)) {
    // One empty box serves all six states, so none of them paints a background behind the eye.
    auto vazio = std::make_shared<engine::StyleBoxEmpty>();
    for (const char* estado : {"normal", "hover", "pressed", "hover_pressed", "disabled", "focus"})
        set_style_box(estado, vazio);
    set_focus_mode(engine::FocusMode::None);
    set_default_cursor_shape(engine::CursorShape::PointingHand);
}

void EyeButton::set_revealing(bool on) {
    revealing_ = on;
    queue_redraw();
}

Vector2 EyeButton::get_minimum_size() const {
    // The drawing spans 48 x 32 around the centre; the slash reaches 16 up and down.
    Vector2 m = Button::get_minimum_size();
    // The base size still counts, so a button that needs more room than the eye gets it.
    return {std::max(m.x, 64.0f), std::max(m.y, 40.0f)};
}

void EyeButton::on_draw(engine::DrawList& list) {
    Button::on_draw(list);
    Color cor = UIKit::cor(revealing_ ? "ouro_brilho" : "ferro");
    Vector2 c = size() / 2.0f;
    std::vector<Vector2> olho;
    olho.reserve(34);
    // The upper lid, left to right: i = 8 gives t = 0.5 and the offset (0, -13), the top of the
    // arch, as y grows downwards.
    for (int i = 0; i <= 16; ++i) {
        float t = static_cast<float>(i) / 16.0f;
        olho.push_back(c + Vector2(-22 + 44 * t, -13 * std::sin(std::numbers::pi_v<float> * t)));
    }
    // The lower lid runs back from right to left, so that the 34 points go round the eye in one
    // outline instead of crossing it.
    for (int i = 16; i >= 0; --i) {
        float t = static_cast<float>(i) / 16.0f;
        olho.push_back(c + Vector2(-22 + 44 * t, 13 * std::sin(std::numbers::pi_v<float> * t)));
    }
    list.draw_polyline(olho, cor, 4, true, true);
    list.draw_circle(c, 7, cor, true, 1, true);
    // The white glint goes over the pupil, so it has to be drawn after it.
    list.draw_circle(c + Vector2(2, -2), 2.5f, Color(1, 1, 1, 1), true, 1, true);
    if (!revealing_) list.draw_line(c + Vector2(-24, 16), c + Vector2(24, -16), cor, 4, true);
}

}  // namespace ui
