/*
 * Turns node centres into a flat list of trail marks and paints that list. set_points replaces the
 * points and flags and has marcar rebuild the marks along each leg's curve; on_draw then reads
 * them without working out the road again. Time changes nothing but the size of the arrows on open
 * legs.
 */
#include "scenes/mapa/mapa_trilha.hpp"

#include <cmath>

#include "engine/render/draw_list.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Color;
using engine::Vector2;
using ui::UIKit;

namespace {

const Color SOMBRA{0, 0, 0, 0.35f};

}  // namespace

MapaTrilha::MapaTrilha(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_process(true);
}

// The control point lies 0.16 of the chord off its midpoint, and the curve itself reaches half of
// that: from (0,0) to (100,0) the control is 16 px off and the curve's middle 8 px. Clamping n to
// at least 1 avoids 0/0 in t.
std::vector<Vector2> MapaTrilha::curve(Vector2 a, Vector2 b, float sgn, int n) {
    n = std::max(n, 1);
    const Vector2 d = b - a;
    const Vector2 controle =
        (a + b) * 0.5 + d.orthogonal().normalized() * (d.length() * 0.16f * sgn);
    std::vector<Vector2> out;
    out.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i <= n; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(n);
        const float u = 1.0f - t;
        out.push_back(a * (u * u) + controle * (2.0f * u * t) + b * (t * t));
    }
    return out;
}

float MapaTrilha::sign_of(int i) {
    return i % 2 == 0 ? 1.0f : -1.0f;
}

float MapaTrilha::comprimento(const std::vector<Vector2>& pts) {
    float l = 0.0f;
    for (size_t i = 1; i < pts.size(); ++i) l += pts[i - 1].distance_to(pts[i]);
    return l;
}

void MapaTrilha::set_points(std::vector<Vector2> points, std::vector<bool> unlocked) {
    points_ = std::move(points);
    unlocked_ = std::move(unlocked);
    // marcar reads one flag per point, so a short list is padded with locked nodes.
    unlocked_.resize(points_.size(), false);
    marcar();
    queue_redraw();
}

// A leg of 104 px or less gets no marks, since FOLGA is kept free at both ends. A 200 px leg gets
// them at 52, 78, 104 and 130; the third is an arrow, and the count restarts on each leg.
void MapaTrilha::marcar() {
    marcas_.clear();
    for (size_t k = 1; k < points_.size(); ++k) {
        const std::vector<Vector2> c =
            curve(points_[k - 1], points_[k], sign_of(static_cast<int>(k) - 1), PONTOS_PERNA);
        const float total = comprimento(c);
        const bool aberta = unlocked_[k];
        float s = FOLGA;
        float inicio = 0.0f;  // arc length at the start of segment `seg`
        size_t seg = 1;
        for (int n = 1; s < total - FOLGA; ++n, s += SPACING) {
            // s only grows within a leg, so seg and inicio carry over between marks. The size
            // check keeps c[seg] in range.
            while (seg + 1 < c.size() && inicio + c[seg - 1].distance_to(c[seg]) < s) {
                inicio += c[seg - 1].distance_to(c[seg]);
                ++seg;
            }
            const float len = c[seg - 1].distance_to(c[seg]);
            const float f = len > 0.0f ? (s - inicio) / len : 0.0f;
            marcas_.push_back({c[seg - 1].lerp(c[seg], f), (c[seg] - c[seg - 1]).normalized(),
                               n % 3 == 0, aberta});
        }
    }
}

void MapaTrilha::on_process(double dt) {
    time_ += dt;
    queue_redraw();
}

void MapaTrilha::on_draw(engine::DrawList& list) {
    const Color contorno = UIKit::CONTORNO;
    const Color brilho = UIKit::cor("ouro_brilho");
    const Color metal = UIKit::cor("metal_velho");
    const Color ouro = UIKit::cor("ouro");
    const Color pedra = UIKit::cor("pedra_clara");
    const Vector2 abaixo{0, 2};
    for (const Marca& m : marcas_) {
        if (!m.seta) {
            list.draw_circle(m.p + abaixo, 6, SOMBRA, true, 1.0f, true);
            list.draw_circle(m.p, 6, contorno, true, 1.0f, true);
            list.draw_circle(m.p, 4, m.aberta ? brilho : metal, true, 1.0f, true);
            continue;
        }
        // The phase lags with distance from the control's origin, so the swell travels outwards.
        // The factor stays between 0.82 and 1.18.
        const float pulso =
            m.aberta
                ? 1.0f + 0.18f * std::sin(5.0f * static_cast<float>(time_) - 0.05f * m.p.length())
                : 1.0f;
        const float s = 12.0f * pulso;
        const Vector2 u = m.tangente;
        const Vector2 v = u.orthogonal();
        // k scales the triangle about its mark: the 1.3 outline, painted first, leaves a rim
        // around the 1.0 fill.
        auto tri = [&](float k, Vector2 desvio) {
            return std::vector<Vector2>{m.p + desvio + u * (1.2f * s * k),
                                        m.p + desvio + (u * (-0.7f * s) + v * (0.9f * s)) * k,
                                        m.p + desvio + (u * (-0.7f * s) - v * (0.9f * s)) * k};
        };
        list.draw_polygon(tri(1.3f, abaixo), SOMBRA, true);
        list.draw_polygon(tri(1.3f, {}), contorno, true);
        list.draw_polygon(tri(1.0f, {}), m.aberta ? ouro : pedra, true);
    }
}

}  // namespace scenes
