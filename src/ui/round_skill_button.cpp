/*
 * Draws a square skill button in layers and keeps the values it shows. The setters here store a
 * value and queue a redraw; `on_draw` then reads the current values afresh. The golden base goes
 * through the skin cache under `chave_base`, or is painted directly when the cache does not draw
 * it, while icon, glyph, cooldown, cost, badge and hint are painted live on top. `base` and
 * `on_draw` both build `Medidas` from the same size and pressed state, which keeps the live parts
 * centred on the baked well.
 */
#include "ui/round_skill_button.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "ui/assado_cache.hpp"
#include "ui/texto_widget.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

using engine::Color;
using engine::DrawList;
using engine::Rect2;
using engine::Vector2;

namespace {

// The proportions of a button of size `tam`, pressed or not.
struct Medidas {
    // At 96 by 96 and not pressed: d = 96, rad = 44, c = (48, 46), core = 32.56. Pressing moves
    // `c` down to (48, 50) and shortens the lip, so the face sinks with everything placed around
    // `c`.
    float d, rad, lip, core;
    Vector2 c;
    Medidas(Vector2 tam, bool down) {
        d = std::min(tam.x, tam.y);
        rad = d / 2 - 4;
        c = tam / 2 + Vector2{0, down ? 2.0f : -2.0f};
        lip = down ? 3.0f : RoundSkillButton::LIP;
        core = 0.74f * rad;
    }
};

// A rounded square centred at `c` with half-size `half`; an outline of
// `contorno` pixels when above 0.
void quadrado(DrawList& list, Vector2 c, float half, Color cor, float raio = 8,
              float contorno = 0) {
    engine::StyleBoxFlat b;
    b.set_anti_aliased(true);
    b.set_corner_radius_all(raio);
    if (contorno > 0) {
        // An outline leaves the centre unpainted, so what was drawn before shows through.
        b.set_draw_center(false);
        b.set_border_width_all(contorno);
        b.set_border_color(cor);
    } else {
        b.set_bg_color(cor);
    }
    b.draw(list, Rect2{c - Vector2{half, half}, {2 * half, 2 * half}});
}

void base(DrawList& list, Vector2 tam, bool down) {
    Medidas m(tam, down);
    Color contorno = UIKit::CONTORNO;
    // Painted back to front: shadow, lip, face, rim, well. Later squares cover most of the earlier
    // ones, so the differences between half-sizes are the visible borders, and reordering would
    // hide layers.
    quadrado(list, m.c + Vector2{0, m.lip + 3}, m.rad, Color(0, 0, 0, 0.45f));
    quadrado(list, m.c + Vector2{0, m.lip}, m.rad, contorno);
    quadrado(list, m.c + Vector2{0, m.lip}, m.rad - 2, UIKit::cor("ouro_escuro"));
    quadrado(list, m.c, m.rad, contorno);
    quadrado(list, m.c, m.rad - 3, UIKit::cor("ouro"));
    quadrado(list, m.c, m.rad - 5, UIKit::cor("ouro_brilho").with_alpha(0.7f), 5, 2);
    quadrado(list, m.c, m.core + 2, UIKit::cor("ouro_escuro"), 5);
    quadrado(list, m.c, m.core, rgb(0x1c1815), 4);
    list.draw_line(m.c + Vector2{-m.rad + 8, -m.rad + 4}, m.c + Vector2{m.rad - 8, -m.rad + 4},
                   Color(1, 1, 1, 0.15f), 3, true);
}

}  // namespace

RoundSkillButton::RoundSkillButton(std::string name) : ComCooldown(std::move(name)) {
    set_custom_minimum_size({LADO_MIN, LADO_MIN});
    set_focus_mode(engine::FocusMode::None);
    set_default_cursor_shape(engine::CursorShape::PointingHand);
}

void RoundSkillButton::set_custo_mana(int v) {
    custo_mana_ = v;
    queue_redraw();
}

void RoundSkillButton::set_count(int v) {
    count_ = v;
    queue_redraw();
}

void RoundSkillButton::set_hint(std::string h) {
    hint_ = std::move(h);
    queue_redraw();
}

void RoundSkillButton::set_forced_down(bool on) {
    forced_down_ = on;
    queue_redraw();
}

std::vector<Vector2> RoundSkillButton::pie_sq(Vector2 centre, float h, float frac) {
    // The count passed on follows the fraction but stays at 2 or more: 0.5 gives 32, while 0.01
    // gives 0, raised to 2.
    return Cooldown::setor(centre, h, frac, std::max(static_cast<int>(64 * frac), 2), true);
}

std::string RoundSkillButton::texto_segundos(double left) {
    // Tenths under ten seconds, whole seconds rounded up from there: 3.24 gives "3.2", 12.1 gives
    // "13".
    if (left < 10) return fmt::format("{:.1f}", left);
    return fmt::format("{}", static_cast<long long>(std::ceil(left)));
}

bool RoundSkillButton::looks_down() const {
    return (is_pressing() || forced_down_) && !is_disabled();
}

std::string RoundSkillButton::chave_base() const {
    // Holds what `base` varies with, state and size. Anything new that changes its drawing must
    // join the key, or an image baked for another look could be reused.
    return fmt::format("rsb|{}|{}|{:.1f}|{:.1f}", 1, looks_down() ? 1 : 0, size().x, size().y);
}

void RoundSkillButton::on_draw(DrawList& list) {
    bool down = looks_down();
    Vector2 tam = size();
    Medidas m(tam, down);
    if (!AssadoCache::desenhar_assado(
            list, Rect2{{0, 0}, tam}, chave_base(),
            [down](DrawList& l, Vector2 t) { base(l, t, down); }, *this,
            [this] { queue_redraw(); }))
        base(list, tam, down);

    if (icon_) {
        float lado = 1.75f * m.core;
        list.draw_texture_rect(icon_, Rect2{m.c - Vector2{lado, lado} / 2, {lado, lado}});
    }
    if (!glyph_.empty())
        TextoWidget::centrado(list, static_cast<int>(0.9f * m.core), glyph_, m.c.x, m.c.y,
                              UIKit::cor("ouro_brilho"));
    if (cooldown_left() > 0) {
        // Comes after icon and glyph, so the sector darkens them and the seconds stay readable on
        // top.
        Cooldown::pintar_setor(list, pie_sq(m.c, m.core, cooldown().frac()), Color(0, 0, 0, 0.65f));
        TextoWidget::centrado(list, static_cast<int>(0.8f * m.core),
                              texto_segundos(cooldown_left()), m.c.x, m.c.y, UIKit::TEXTO);
    }
    if (custo_mana_ > 0) {
        int px = std::max(static_cast<int>(0.2f * m.d), 12);
        std::string t = std::to_string(custo_mana_);
        float w = TextoWidget::medida(px, t).x;
        TextoWidget::escrever(list, px, t, {m.c.x - w / 2, std::min(m.c.y + m.rad - 2, tam.y - 2)},
                              rgb(0x7fb2ff));
    }
    // Zero still shows a badge; negative counts hide it.
    if (count_ >= 0) {
        int px = std::max(static_cast<int>(0.24f * m.d), 14);
        std::string t = std::to_string(count_);
        Vector2 a = m.c + Vector2{0.62f * m.rad, -0.42f * m.rad};
        Vector2 tm = TextoWidget::medida(px, t);
        // The disc sits on the number's centre, so that wide numbers stay inside it.
        list.draw_circle(a, 0.62f * std::max(tm.x, tm.y) + 3, UIKit::CONTORNO.with_alpha(0.85f),
                         true, 1, true);
        TextoWidget::centrado(list, px, t, a.x, a.y, UIKit::TEXTO);
    }
    if (!hint_.empty()) {
        int px = std::max(static_cast<int>(0.2f * m.d), 12);
        Vector2 a = m.c + Vector2{-0.62f * m.rad, -0.42f * m.rad};
        TextoWidget::centrado(list, px, hint_, a.x, a.y, UIKit::cor("ouro_brilho"));
    }
}

}  // namespace ui
