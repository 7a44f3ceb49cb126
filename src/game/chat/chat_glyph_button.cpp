/*
 * Paints a glyph, and a badge when the count is positive, over the base button's own drawing. The
 * setters only store a value and ask for a redraw; on_draw turns the stored state into shapes
 * around the centre of the content area, so new visual state needs both halves.
 */
#include "game/chat/chat_glyph_button.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/render/font.hpp"
#include "engine/ui/theme.hpp"
#include "ui/ui_kit.hpp"

namespace chat {

using engine::Color;
using engine::Vector2;
using ui::UIKit;

ChatGlyphButton::ChatGlyphButton(std::string name, Glyph glyph)
    : engine::Button(std::move(name)), glyph_(glyph) {}

void ChatGlyphButton::set_fill_alpha(float a) {
    fill_alpha_ = a;
    queue_redraw();
}

void ChatGlyphButton::set_badge(int count) {
    badge_ = count;
    queue_redraw();
}

std::string ChatGlyphButton::badge_text(int count) {
    return count > 9 ? "9+" : std::to_string(count);
}

void ChatGlyphButton::on_draw(engine::DrawList& list) {
    engine::Button::on_draw(list);
    engine::Rect2 face = content_rect();
    Vector2 c = face.position + face.size / 2.0f;
    Color ink = UIKit::TEXTO;
    // Chevrons are half as tall as they are wide, scaled to the button.
    float w = std::min(size().x, size().y) * 0.22f;
    switch (glyph_) {
        case Glyph::HalfDisc: {
            float r = 8.0f;
            std::vector<Vector2> half;
            constexpr int N = 16;
            for (int i = 0; i <= N; ++i) {
                // The angle runs from pi/2 (i = 0) to 3pi/2 (i = 16), where the cosine is not
                // positive, so the 17 points trace the left half.
                float t = std::numbers::pi_v<float> * (0.5f + static_cast<float>(i) / N);
                half.push_back(c + Vector2(std::cos(t), std::sin(t)) * r);
            }
            list.draw_polygon(half, Color(ink.r, ink.g, ink.b, fill_alpha_), true);
            list.draw_arc(c, r, 0, 2 * std::numbers::pi_v<float>, 32, ink, 2.0f, true);
            break;
        }
        // Y grows downward, so the middle point at +w / 2 is the lower tip. A 36-pixel square
        // button gives w = 7.92.
        case Glyph::ChevronDown:
            list.draw_polyline(
                {c + Vector2(-w, -w / 2), c + Vector2(0, w / 2), c + Vector2(w, -w / 2)}, ink, 3.0f,
                true);
            break;
        case Glyph::ChevronUp:
            list.draw_polyline(
                {c + Vector2(-w, w / 2), c + Vector2(0, -w / 2), c + Vector2(w, w / 2)}, ink, 3.5f,
                true);
            break;
    }
    if (badge_ <= 0) return;
    Vector2 at{size().x, 0.0f};
    // Drawn before the smaller red disc, which leaves a 2-pixel ring of it visible.
    list.draw_circle(at, BADGE_RIM, UIKit::CONTORNO, true, 1, true);
    list.draw_circle(at, BADGE_RADIUS, ui::rgb(BADGE_RED), true, 1, true);
    auto f = theme().font(UIKit::FONTE_UI, BADGE_FONT);
    if (!f) return;
    std::string t = badge_text(badge_);
    // The baseline is half the line height above the corner, then down by the ascent, which
    // centres the text vertically.
    Vector2 base{at.x - f->string_width(t) / 2.0f,
                 at.y - static_cast<float>(f->height()) / 2.0f + static_cast<float>(f->ascent())};
    list.draw_string(*f, base, t, Color(1, 1, 1, 1));
}

}  // namespace chat
