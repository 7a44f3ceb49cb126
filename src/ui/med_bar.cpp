/*
 * Draws a bar as a case that depends only on its size, taken from the cache when possible, with
 * the fill and the text drawn afresh on top. The setters store the state and ask for a redraw;
 * `on_draw` turns that state into pixels.
 */
#include "ui/med_bar.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.hpp"
#include "ui/assado_cache.hpp"
#include "ui/med_frame.hpp"
#include "ui/texto_widget.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

MedBar::MedBar(std::string name) : engine::Control(std::move(name)) {
    set_custom_minimum_size({240, 30});
    set_mouse_filter(engine::MouseFilter::Ignore);
}

void MedBar::set_kind(Kind k) {
    kind_ = k;
    queue_redraw();
}

void MedBar::set_value(double atual, double max_value) {
    // A NaN maximum or value reads as the bound it failed to reach.
    maximo_ = std::max(std::isnan(max_value) ? 1.0 : max_value, 1.0);
    // Needs the new maximum first, as the upper bound. Since that is at least 1, the clamp range
    // is valid and `ratio` never divides by zero: (150, 0) is stored as 1 of 1.
    valor_ = std::clamp(std::isnan(atual) ? 0.0 : atual, 0.0, maximo_);
    queue_redraw();
}

std::string MedBar::texto() const {
    // The casts cut the fraction off, so 99.9 of 100 reads "99/100".
    return fmt::format("{}/{}", static_cast<long long>(valor_), static_cast<long long>(maximo_));
}

namespace {

// The iron case and the empty groove, the same for every bar of a size.
void caixa(engine::DrawList& list, Vector2 tam) {
    auto oct = [](Rect2 r, float c) {
        auto p = MedFrame::octo(r, c);
        return std::vector<Vector2>(p.begin(), p.end());
    };
    list.draw_polygon(oct(Rect2{{0, 0}, tam}, 4), UIKit::CONTORNO, true);
    list.draw_polygon(oct(Rect2{{1.5f, 1.5f}, {tam.x - 3, tam.y - 3}}, 3.5f),
                      UIKit::cor("metal_velho"), true);
    list.draw_rect(Rect2{{4, 4}, {tam.x - 8, tam.y - 8}}, rgb(0x0f0c0a));
}

}  // namespace

void MedBar::on_draw(engine::DrawList& list) {
    float w = size().x, h = size().y;
    // Baked like the frames: two polygons of the bar's size cost more than a copy.
    if (!AssadoCache::desenhar_assado(list, Rect2{{0, 0}, size()}, "bar", caixa, *this,
                                      [this] { queue_redraw(); }))
        caixa(list, size());
    Rect2 dentro{{4, 4}, {w - 8, h - 8}};
    // A 240 x 30 bar has a groove 232 wide, so 50 of 100 fills 116 pixels; half a pixel or less is
    // not drawn.
    float cheio = dentro.size.x * static_cast<float>(ratio());
    if (cheio > 0.5f) {
        const char* cor = kind_ == Kind::HP ? "hp" : kind_ == Kind::MANA ? "mana" : "xp";
        float ih = dentro.size.y;
        list.draw_rect(Rect2{dentro.position, {cheio, ih}}, UIKit::cor(cor));
        list.draw_rect(Rect2{dentro.position, {cheio, 0.4f * ih}}, Color(1, 1, 1, 0.18f));
        list.draw_rect(Rect2{{dentro.position.x, dentro.end().y - 0.25f * ih}, {cheio, 0.25f * ih}},
                       Color(0, 0, 0, 0.22f));
    }
    int px = std::clamp(static_cast<int>(0.58f * h), 10, 40);
    std::string t = texto();
    Vector2 m = TextoWidget::medida(px, t);
    TextoWidget::escrever(list, px, t, {(w - m.x) / 2, (h + 0.62f * m.y) / 2}, UIKit::TEXTO);
}

}  // namespace ui
