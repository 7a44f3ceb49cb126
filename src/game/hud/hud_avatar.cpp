/*
 * Draws a round portrait with a gold ring and, when enabled, a level badge at its lower edge. The
 * setters store state and request a redraw; on_draw then paints in two layers. Portrait and badge
 * discs go through a cache because they seldom change, while the level number is drawn over them
 * on every pass. A picture without a texture falls back to a helmet built from polygons.
 */
#include "game/hud/hud_avatar.hpp"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "ui/assado_cache.hpp"
#include "ui/components/avatars.hpp"
#include "ui/texto_widget.hpp"
#include "ui/ui_kit.hpp"

namespace hud {

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using ui::UIKit;

HudAvatar::HudAvatar(std::string name) : engine::Control(std::move(name)) {
    set_custom_minimum_size({SIDE, SIDE});
    set_mouse_filter(engine::MouseFilter::Ignore);
}

// An unchanged value returns early, so repeated calls with the same state cause no redraw.
void HudAvatar::set_show_level(bool on) {
    if (on == show_level_) return;
    show_level_ = on;
    queue_redraw();
}

void HudAvatar::set_level(int64_t level) {
    if (level == level_) return;
    level_ = level;
    queue_redraw();
}

namespace {

// An iron dome with a dark visor slit, a nose guard and a red plume, in the
// square of half-side `h` around `c`.
void helmet(engine::DrawList& l, Vector2 c, float h) {
    auto p = [&](float x, float y) { return c + Vector2(x, y) * h; };
    const Color iron = UIKit::cor("ferro"), dark = UIKit::CONTORNO;
    // The plume goes first so that the dome covers its base.
    l.draw_polygon({p(-0.05f, -0.95f), p(0.25f, -1.0f), p(0.2f, -0.55f), p(0.0f, -0.6f)},
                   UIKit::cor("sangue"), true);
    std::vector<Vector2> dome;
    // Sweeps the top from left to right: i = 0 gives (-0.72, -0.05), i = 8 the crown at (0,
    // -0.65), i = 16 (0.72, -0.05). The two lower corners then continue the same way round, which
    // keeps the outline from crossing itself.
    for (int i = 0; i <= 16; ++i) {
        const float a = 3.14159265f * float(i) / 16.0f;
        dome.push_back(p(-0.72f * std::cos(a), -0.05f - 0.6f * std::sin(a)));
    }
    dome.push_back(p(0.72f, 0.75f));
    dome.push_back(p(-0.72f, 0.75f));
    l.draw_polygon(dome, dark, true);
    // Shrinking the points toward c leaves the dark shape visible as a rim around the iron.
    for (auto& v : dome) v = c + (v - c) * 0.9f;
    l.draw_polygon(dome, iron, true);
    l.draw_rect(Rect2{p(-0.55f, 0.05f), Vector2(1.1f, 0.16f) * h}, dark);
    l.draw_line(p(0.0f, -0.55f), p(0.0f, 0.6f), dark, std::max(2.0f, 0.1f * h));
}

}  // namespace

namespace {

// The portrait and the badge's discs, all but the level's number.
void portrait(engine::DrawList& list, Vector2 tam, int avatar, bool badge) {
    const float r = std::min(tam.x, tam.y) / 2 - 2;
    const Vector2 c(tam.x / 2, tam.y / 2 - 4);
    list.draw_circle(c + Vector2(0, 5), r, Color(0, 0, 0, 0.45f));
    list.draw_circle(c, r, UIKit::CONTORNO);
    list.draw_circle(c, r - 2, UIKit::cor("metal_velho"));
    list.draw_arc(c, r - 5, 0, 6.2831853f, 48, UIKit::GOLD, 3.0f, true);
    list.draw_circle(c, r - 8, UIKit::cor("pedra_escura"));
    const float h = r - 7;
    if (auto tex = ui::Avatars::texture(avatar))
        list.draw_texture_rect(tex, Rect2{c - Vector2(h, h), Vector2(2 * h, 2 * h)});
    else
        helmet(list, c, h);
    if (!badge) return;
    const Vector2 b = c + Vector2(0, 0.88f * r);
    const float br = 0.3f * r;
    list.draw_circle(b, br, UIKit::CONTORNO);
    list.draw_circle(b, br - 1.5f, UIKit::cor("ouro_escuro"));
    list.draw_circle(b, br - 3.5f, UIKit::GOLD);
}

}  // namespace

void HudAvatar::on_draw(engine::DrawList& list) {
    const float r = std::min(size().x, size().y) / 2 - 2;
    // The innermost disc has radius r - 8, so a shorter side of 20 or less (20 / 2 - 2 = 8) leaves
    // nothing to draw.
    if (r <= 8) return;
    const Vector2 c(size().x / 2, size().y / 2 - 4);
    // Hundreds of triangles that change only with the portrait: baked.
    const int avatar = ui::Avatars::current(*this);
    const bool badge = show_level_;
    auto desenhar = [avatar, badge](engine::DrawList& l, Vector2 tam) {
        portrait(l, tam, avatar, badge);
    };
    if (!ui::AssadoCache::desenhar_assado(
            list, Rect2{{0, 0}, size()},
            "hud_avatar|" + std::to_string(avatar) + (badge ? "|nivel" : ""), desenhar, *this,
            [this] { queue_redraw(); }))
        desenhar(list, size());
    if (!show_level_) return;
    // Must match the badge centre in portrait(), or the number drifts off its disc.
    const Vector2 b = c + Vector2(0, 0.88f * r);
    // With r = 48 the text is 17 px; with r = 30 the result of 10 is raised to 12.
    const int px = std::max(static_cast<int>(0.36f * r), 12);
    ui::TextoWidget::centrado(list, px, std::to_string(level_), b.x, b.y, UIKit::TEXTO);
}

}  // namespace hud
