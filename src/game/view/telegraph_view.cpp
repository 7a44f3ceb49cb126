/*
 * Keeps timed attack warnings in a fixed pool and draws them. add_event converts an event from
 * tiles to pixels and fills a slot, advance ages the slots and ends those whose time is up, and
 * on_draw derives the pulse and the progress from each entry's age. Time moves only through
 * advance, so its caller sets the pace.
 */
#include "game/view/telegraph_view.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/render/draw_list.hpp"

namespace view {

using engine::Color;
using engine::Vector2;

namespace {

// The four corners of the band from a to b, `width` wide about the line.
std::vector<Vector2> band(Vector2 a, Vector2 b, float width) {
    // For a = (0, 0), b = (10, 0) and width 4, n is (0, 2) and the corners lie at y 2 and -2.
    // Equal ends leave n at zero, which avoids dividing by a zero length.
    Vector2 d = b - a;
    float len = d.length();
    Vector2 n = len > 0.0f ? Vector2(-d.y / len, d.x / len) * (width * 0.5f) : Vector2();
    return {a + n, b + n, b - n, a - n};
}

}  // namespace

TelegraphView::TelegraphView() : engine::CanvasItem("Telegraphs") {
    set_z_index(DRAW_Z);
}

void TelegraphView::add_event(const sim::SimEvent& ev) {
    Entry* free = entries_.take();
    Entry& e = free ? *free : entries_.overwrite(entries_[0]);
    e.dur = std::max(MIN_TIME, ev.get_float("time", 1.0));
    // Infinity passes the max above, and no age would ever reach it. The positive minimum also
    // keeps the division by dur in on_draw defined.
    if (!std::isfinite(e.dur)) e.dur = MIN_TIME;
    if (ev.get_string("kind") == "line") {
        e.shape = Shape::BAND;
        e.a = ev.get_vector2("from") * TILE_PX;
        e.b = ev.get_vector2("to") * TILE_PX;
        e.size = static_cast<float>(ev.get_float("width", 1.0)) * TILE_PX;
    } else {
        e.shape = Shape::CIRCLE;
        e.a = e.b = ev.get_vector2("pos") * TILE_PX;
        e.size = static_cast<float>(ev.get_float("radius", 1.0)) * TILE_PX;
    }
    queue_redraw();
}

void TelegraphView::advance(double dt) {
    if (entries_.taken() == 0) return;
    entries_.age(dt, [](const Entry& e) { return e.age >= e.dur; });
    // Runs even when the last entry has just ended, so that its picture is cleared.
    queue_redraw();
}

void TelegraphView::on_draw(engine::DrawList& list) {
    if (entries_.taken() == 0) return;
    for (const Entry& e : entries_) {
        if (!e.taken) continue;
        float t = static_cast<float>(std::min(1.0, e.age / e.dur));
        // Swings between 0 and 1 about 2.5 times a second, which moves the fill's alpha between
        // 0.12 and 0.26.
        float pulse = static_cast<float>(0.5 + 0.5 * std::sin(e.age * 16.0));
        Color fill = FILL.with_alpha(0.12f + 0.14f * pulse);
        Color edge = EDGE.with_alpha(0.7f + 0.3f * pulse);
        if (e.shape == Shape::CIRCLE) {
            list.draw_circle(e.a, e.size, fill);
            list.draw_circle(e.a, e.size * t, PROGRESS);
            list.draw_arc(e.a, e.size, 0.0f, 2.0f * std::numbers::pi_v<float>, 49, edge, 4.0f);
        } else {
            list.draw_polygon(band(e.a, e.b, e.size), fill);
            if (t > 0.0f) list.draw_polygon(band(e.a, e.a + (e.b - e.a) * t, e.size), PROGRESS);
            list.draw_polyline(band(e.a, e.b, e.size), edge, 4.0f, false, true);
        }
    }
}

}  // namespace view
