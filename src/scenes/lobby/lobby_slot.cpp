/*
 * Draws the outline that an empty equipment cell shows and the veil of a dimmed one. on_draw lets
 * MedSlot paint first, takes the shape of slot_kind from contorno in unit coordinates, then scales
 * and centres it on the cell. The shapes are fixed points and arcs from arco, with fechado joining
 * a strip's end to its start.
 */
#include "scenes/lobby/lobby_slot.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using Traco = std::vector<Vector2>;

namespace {

constexpr float PI = 3.14159265f;

// Points of an arc around `c` from angle `a0` to `a1` (y grows downwards).
Traco arco(Vector2 c, float r, float a0, float a1, int n = 16) {
    // Both ends are included, so n steps give n + 1 points, and n must be at least 1 for the
    // division. From PI to 2 * PI the arc runs from the left over the top to the right: radius
    // 0.62 at the origin goes (-0.62, 0), (0, -0.62), (0.62, 0).
    Traco out;
    for (int i = 0; i <= n; ++i) {
        const float a = a0 + (a1 - a0) * float(i) / float(n);
        out.push_back(c + Vector2(std::cos(a), std::sin(a)) * r);
    }
    return out;
}

// Strips are open, so the first point is repeated at the end; front() needs an element, hence the
// test.
Traco fechado(Traco t) {
    if (!t.empty()) t.push_back(t.front());
    return t;
}

}  // namespace

LobbySlot::LobbySlot(std::string name) : ui::MedSlot(std::move(name)) {}

std::vector<Traco> LobbySlot::contorno(const std::string& kind) {
    if (kind == "amuleto") {
        // The chain hangs from the top and meets over the pendant.
        Traco corrente = arco({0, -0.15f}, 0.55f, PI, 2 * PI);
        Traco v = {{-0.55f, -0.15f}, {0, 0.28f}, {0.55f, -0.15f}};
        return {corrente, v, fechado(arco({0, 0.5f}, 0.2f, 0, 2 * PI))};
    }
    if (kind == "capacete") {
        Traco t = {{-0.3f, 0.65f}, {-0.62f, 0.65f}};
        for (const Vector2& p : arco({0, 0}, 0.62f, PI, 2 * PI)) t.push_back(p);
        for (Vector2 p : {Vector2(0.62f, 0.65f), Vector2(0.3f, 0.65f), Vector2(0.3f, 0.15f),
                          Vector2(-0.3f, 0.15f), Vector2(-0.3f, 0.65f)})
            t.push_back(p);
        return {t};
    }
    if (kind == "arma") {
        Traco lamina = {{-0.3f, 0.3f}, {0.62f, -0.62f}};
        Traco guarda = {{-0.55f, 0.05f}, {-0.05f, 0.55f}};
        Traco cabo = {{-0.3f, 0.3f}, {-0.65f, 0.65f}};
        return {lamina, guarda, cabo};
    }
    if (kind == "armadura") {
        return {fechado({{-0.32f, -0.62f},
                         {-0.78f, -0.45f},
                         {-0.7f, -0.02f},
                         {-0.45f, 0.02f},
                         {-0.45f, 0.66f},
                         {0.45f, 0.66f},
                         {0.45f, 0.02f},
                         {0.7f, -0.02f},
                         {0.78f, -0.45f},
                         {0.32f, -0.62f},
                         {0, -0.42f}})};
    }
    if (kind == "escudo") {
        // A flat top, straight sides, then two curves down to the point.
        Traco t = {{0.6f, -0.62f}, {-0.6f, -0.62f}, {-0.6f, 0.0f}};
        // At u = 0.5 this gives (-0.45, 0.36), at u = 1 the tip (0, 0.72). The way back starts at
        // 7 so that the tip is not added twice.
        for (int i = 1; i <= 8; ++i) {
            const float u = float(i) / 8.0f;
            t.push_back({-0.6f * (1 - u * u), 0.72f * u});
        }
        for (int i = 7; i >= 0; --i) {
            const float u = float(i) / 8.0f;
            t.push_back({0.6f * (1 - u * u), 0.72f * u});
        }
        return {fechado(t)};
    }
    if (kind == "anel") {
        Traco pedra = fechado({{0, -0.66f}, {0.2f, -0.44f}, {0, -0.24f}, {-0.2f, -0.44f}});
        // The ring's top is at 0.18 - 0.44 = -0.26 and the stone ends at -0.24, so the two just
        // overlap.
        return {fechado(arco({0, 0.18f}, 0.44f, 0, 2 * PI, 24)), pedra};
    }
    if (kind == "calca") {
        Traco pernas = fechado({{-0.5f, -0.62f},
                                {0.5f, -0.62f},
                                {0.56f, 0.66f},
                                {0.14f, 0.66f},
                                {0, -0.08f},
                                {-0.14f, 0.66f},
                                {-0.56f, 0.66f}});
        return {pernas, {{-0.5f, -0.42f}, {0.5f, -0.42f}}};
    }
    if (kind == "bota") {
        Traco bota = fechado({{-0.36f, -0.66f},
                              {0.16f, -0.66f},
                              {0.16f, 0.16f},
                              {0.62f, 0.32f},
                              {0.66f, 0.66f},
                              {-0.36f, 0.66f}});
        return {bota, {{-0.36f, -0.45f}, {0.16f, -0.45f}}};
    }
    // Kinds are matched exactly: "anel2" has no outline, so a second ring cell needs the kind
    // "anel".
    return {};
}

void LobbySlot::on_draw(engine::DrawList& list) {
    MedSlot::on_draw(list);
    if (!icon()) {
        // The shorter side sets the scale, which keeps shapes undistorted in an oblong cell. For a
        // side of 88, h is 29.92 and the armour, the widest at 0.78, reaches about 23 px from the
        // centre.
        const float lado = std::min(size().x, size().y);
        const Vector2 c = size() / 2;
        // Inside the slot's frame, with room around the shape.
        const float h = lado * 0.34f;
        const Color cor = ui::UIKit::cor("metal_velho").with_alpha(dim ? ALFA_DIM : ALFA);
        for (const Traco& t : contorno(slot_kind)) {
            Traco p;
            p.reserve(t.size());
            for (const Vector2& v : t) p.push_back(c + v * h);
            list.draw_polyline(p, cor, LINHA, true);
        }
    }
    // Comes last and outside the icon test, so that it also darkens a cell with an icon.
    if (dim) list.draw_rect(Rect2{{0, 0}, size()}, Color(0, 0, 0, VEU_DIM));
}

}  // namespace scenes
