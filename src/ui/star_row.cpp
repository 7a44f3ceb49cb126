/*
 * Draws a centred row of stars from three stored values: the number of places, the number lit and
 * the star size in pixels. The setters store a value and ask for a redraw; `on_draw` then works
 * out the layout from the control's current size.
 */
#include "ui/star_row.hpp"

#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

using engine::Color;
using engine::Vector2;

StarRow::StarRow(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(engine::MouseFilter::Ignore);
    // Passes the default back through the setter so that the minimum size is set too: 3 places of
    // 30 px give 99 by 30.
    set_star_px(star_px_);
}

void StarRow::set_count(int n) {
    count_ = n;
    queue_redraw();
}

void StarRow::set_maximo(int n) {
    maximo_ = n;
    queue_redraw();
}

void StarRow::set_star_px(float px) {
    star_px_ = px;
    set_custom_minimum_size({static_cast<float>(maximo_) * star_px_ * 1.1f, star_px_});
    queue_redraw();
}

std::array<Vector2, 10> StarRow::star_points(Vector2 centre, float r) {
    std::array<Vector2, 10> p;
    for (int i = 0; i < 10; ++i) {
        // Steps of 36 degrees from -90, which is up: i = 0 is the top tip, i = 1 the notch beside
        // it.
        double a = -std::numbers::pi / 2 + i * std::numbers::pi / 5;
        float d = i % 2 == 0 ? r : 0.46f * r;
        p[static_cast<size_t>(i)] =
            centre + Vector2{static_cast<float>(std::cos(a)), static_cast<float>(std::sin(a))} * d;
    }
    return p;
}

void StarRow::on_draw(engine::DrawList& list) {
    auto estrela = [&](Vector2 c, float r, Color cor) {
        auto p = star_points(c, r);
        list.draw_polygon(std::vector<Vector2>(p.begin(), p.end()), cor, true);
    };
    float passo = 1.1f * star_px_;
    // With 3 places of 30 px the step is 33; in a width of 120 the row starts at 10.5 and the
    // first centre is at 27.
    float x0 = (size().x - passo * static_cast<float>(maximo_)) / 2;
    for (int i = 0; i < maximo_; ++i) {
        Vector2 c{x0 + passo * (static_cast<float>(i) + 0.5f), 0.52f * size().y};
        bool aceso = i < count_;
        // Painted back to front: shadow, outline, then a smaller face, so the outline stays
        // visible as a rim.
        estrela(c + Vector2{0, 1.5f}, 0.52f * star_px_, Color(0, 0, 0, 0.35f));
        estrela(c, 0.52f * star_px_, UIKit::CONTORNO);
        estrela(c, 0.4f * star_px_, aceso ? UIKit::cor("ouro_brilho") : UIKit::cor("pedra"));
        if (aceso) estrela(c + Vector2{0, -1}, 0.22f * star_px_, Color(1, 1, 1, 0.35f));
    }
}

}  // namespace ui
