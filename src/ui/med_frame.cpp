/*
 * Draws the chamfered frame as layers, back to front, in `Camadas::desenhar`. `draw` chooses
 * between a cached bake and direct drawing by area, and both end in that same method, so they give
 * the same layers. `chave` identifies the look for the cache, and `setup` replaces the look,
 * renews the content margin and announces the change.
 */
#include "ui/med_frame.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "ui/assado_cache.hpp"
#include "ui/button_style.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

namespace {

using engine::Color;
using engine::DrawList;
using engine::Rect2;
using engine::Vector2;

// Takes `by` off every side, so the size loses twice that; a rectangle smaller than 2 * `by` would
// come out negative.
Rect2 encolher(Rect2 r, float by) {
    return Rect2{{r.position.x + by, r.position.y + by}, {r.size.x - 2 * by, r.size.y - 2 * by}};
}

std::vector<Vector2> octogono(Rect2 r, float c) {
    auto p = MedFrame::octo(r, c);
    return {p.begin(), p.end()};
}

// What the layers need, copied so that a bake may outlive the skin.
struct Camadas {
    Color fill, iron, iron_light, fillet;
    float chamfer, iron_w;
    bool shadow, speckle;

    void desenhar(DrawList& list, Rect2 r) const {
        // Repeated from `draw`, because `draw_direct` comes here without passing that check.
        if (r.size.x < MedFrame::LADO_MIN || r.size.y < MedFrame::LADO_MIN) return;
        float c = chamfer;
        // The lowest 4 pixels are left for the shadow, which is the body moved down by 4, so it
        // stays inside `r`: at height 60 the body ends at 56 and the shadow at 60. The strip stays
        // free without a shadow too.
        Rect2 body{r.position, {r.size.x, r.size.y - 4}};
        // A fill that lets the ground through must not show plates of iron or
        // a shadow under it: the iron becomes bands, the top shade fades with
        // the fill, and there is no drop shadow.
        bool see_through = fill.a < 1.0f;
        float shade = see_through ? fill.a : 1.0f;
        if (shadow && !see_through)
            list.draw_polygon(octogono(Rect2{body.position + Vector2{0, 4}, body.size}, c),
                              Color(0, 0, 0, 0.4f), true);
        Rect2 ring = encolher(body, 1);
        if (see_through) {
            list.draw_polyline(octogono(encolher(body, 0.5f), c), UIKit::darkened(iron, 0.5f), 1.0f,
                               true, true);
            // The line is centred on its path, so the path lies half a band inside the ring. With
            // `iron_w` 3 the band is 2 wide and covers insets 1 to 3, ending just where the fill
            // begins.
            float band = iron_w - 1;
            list.draw_polyline(octogono(encolher(ring, band / 2), std::max(c - band / 2, 1.0f)),
                               iron, band, true, true);
        } else {
            // Opaque plates are stacked instead: each smaller one covers the middle of the last
            // and leaves only its rim showing, so the order matters.
            list.draw_polygon(octogono(body, c), UIKit::darkened(iron, 0.5f), true);
            list.draw_polygon(octogono(ring, c), iron, true);
        }
        // The same limit `octo` puts on the cut, so the light edge along the left and top follows
        // the ring's corners.
        float rc = std::min(c, std::min(ring.size.x, ring.size.y) / 2);
        float l = ring.position.x, t = ring.position.y;
        list.draw_polyline(
            {{l, ring.end().y - rc}, {l, t + rc}, {l + rc, t}, {ring.end().x - rc, t}}, iron_light,
            1.5f, true);

        Rect2 inner = encolher(body, iron_w);
        list.draw_polygon(octogono(inner, std::max(c - 2, 2.0f)), fill, true);
        if (speckle) salpicos(list, inner);
        // Drawn after the speckles so that it darkens them as well. A fill of alpha 0.5 halves the
        // shade to 0.09.
        list.draw_polygon(
            octogono(Rect2{inner.position, {inner.size.x, std::min(10.0f, inner.size.y)}}, 2),
            Color(0, 0, 0, 0.18f * shade), true);

        // With `iron_w` 3 the fillet lies 8 pixels in, while the content margin is 14, which
        // leaves 6 pixels between them.
        Rect2 f = encolher(body, iron_w + 5);
        list.draw_polyline(octogono(f, std::max(c - 4, 2.0f)), fillet, 1.5f, true, true);
        for (Vector2 p : {f.position, Vector2{f.end().x, f.position.y}, f.end(),
                          Vector2{f.position.x, f.end().y}})
            list.draw_circle(p, 2.2f, fillet, true, 1, true);
    }

    // One speck per 900 square pixels, between 8 and 120: 300 x 200 gets 66. The hashes take only
    // the index and the size, not the position, so a bake at the origin and a direct drawing
    // elsewhere use the same pattern.
    static void salpicos(DrawList& list, Rect2 a) {
        float w = a.size.x, h = a.size.y;
        int64_t n = std::clamp(static_cast<int64_t>(w * h / 900), int64_t{8}, int64_t{120});
        int64_t seed = static_cast<int64_t>(w) * 17 + static_cast<int64_t>(h);
        auto H = ButtonStyle::_hash;
        for (int64_t i = 0; i < n; ++i) {
            Vector2 p{a.position.x + 6 + static_cast<float>(H(seed, i)) * (w - 12),
                      a.position.y + 6 + static_cast<float>(H(i, seed + 3)) * (h - 12)};
            Color cor = H(i, 41) > 0.45 ? Color(0, 0, 0, 0.12f) : Color(1, 1, 1, 0.04f);
            list.draw_rect(Rect2{p, {2, 2}}, cor);
        }
    }
};

Camadas camadas_de(const MedFrame& f) {
    return Camadas{f.fill,    f.iron,   f.iron_light, f.fillet,
                   f.chamfer, f.iron_w, f.shadow,     f.speckle};
}

}  // namespace

MedFrame::MedFrame() {
    set_content_margin_all(iron_w + 11);
}

// `iron_w` and `shadow` are not parameters and keep their values. Writing a public field directly
// neither renews the margin nor emits the change, so set `iron_w` before calling this.
MedFrame& MedFrame::setup(Color fill_, Color iron_, Color fillet_, float chamfer_, bool speckle_) {
    fill = fill_;
    iron = iron_;
    iron_light = UIKit::lightened(iron_, 0.25f);
    fillet = fillet_;
    chamfer = chamfer_;
    speckle = speckle_;
    set_content_margin_all(iron_w + 11);
    emit_changed();
    return *this;
}

std::array<Vector2, 8> MedFrame::octo(Rect2 r, float c) {
    // Keeps opposite cuts from crossing: on a 24 x 10 rectangle a cut of 8 becomes 5.
    c = std::min(c, std::min(r.size.x, r.size.y) / 2);
    float l = r.position.x, t = r.position.y, rt = r.end().x, b = r.end().y;
    return {Vector2{l + c, t}, {rt - c, t}, {rt, t + c}, {rt, b - c},
            {rt - c, b},       {l + c, b},  {l, b - c},  {l, t + c}};
}

std::string MedFrame::chave() const {
    return fmt::format("frame|{}|{}|{}|{}|{:.1f}|{:.1f}|{}|{}", UIKit::hex8(fill),
                       UIKit::hex8(iron), UIKit::hex8(iron_light), UIKit::hex8(fillet), chamfer,
                       iron_w, shadow ? 1 : 0, speckle ? 1 : 0);
}

void MedFrame::draw_direct(DrawList& list, Rect2 rect) const {
    camadas_de(*this).desenhar(list, rect);
}

void MedFrame::draw(DrawList& list, Rect2 rect) const {
    if (rect.size.x < LADO_MIN || rect.size.y < LADO_MIN) return;
    // The area test comes first, so a large frame builds no key and never asks the cache: 500 x
    // 500 may still be baked, 1280 x 720 is not.
    bool assado = rect.size.x * rect.size.y <= AREA_MAX &&
                  AssadoCache::desenhar_assado(
                      list, rect, chave(),
                      [c = camadas_de(*this)](DrawList& l, Vector2 tam) {
                          // Works on its own copy of the layers, at the origin and in the size the
                          // cache passes, not in `rect`.
                          c.desenhar(l, Rect2{{0, 0}, tam});
                      },
                      *this, [this] { const_cast<MedFrame*>(this)->emit_changed(); });
    if (!assado) draw_direct(list, rect);
}

}  // namespace ui
