/*
 * Paints a raised button as layers from back to front: shadow, edge, lip, face, texture, inner
 * line, rivets and a highlight. setup takes the shape and margins, configure the finish; draw then
 * copies the fields into Camadas and asks the cache for a picture under chave. While there is
 * none, draw_direct paints the same layers at once. The irregular texture detail comes from _hash,
 * seeded by the face's size and not its position, so buttons of one look and size can share a
 * picture.
 */
#include "ui/button_style.hpp"

#include <fmt/format.h>

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "ui/assado_cache.hpp"
#include "ui/ruido_celula.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

namespace {

using engine::Color;
using engine::DrawList;
using engine::Rect2;
using engine::Vector2;

// The result may have a negative size; textura_em and the inner line test it before they draw.
Rect2 shrink(Rect2 r, float left, float top, float right, float bottom) {
    return Rect2{{r.position.x + left, r.position.y + top},
                 {r.size.x - left - right, r.size.y - top - bottom}};
}

// A filled antialiased box with the corners top-left, top-right, bottom-right,
// bottom-left.
void caixa(DrawList& list, Rect2 r, Color c, float tl, float tr, float br, float bl) {
    engine::StyleBoxFlat b;
    b.set_bg_color(c);
    b.set_corner_radius(engine::StyleBoxFlat::TOP_LEFT, tl);
    b.set_corner_radius(engine::StyleBoxFlat::TOP_RIGHT, tr);
    b.set_corner_radius(engine::StyleBoxFlat::BOTTOM_RIGHT, br);
    b.set_corner_radius(engine::StyleBoxFlat::BOTTOM_LEFT, bl);
    b.draw(list, r);
}

void caixa(DrawList& list, Rect2 r, Color c, float radius) {
    caixa(list, r, c, radius, radius, radius, radius);
}

// What the layers need, copied so that a bake may outlive the skin.
struct Camadas {
    Color face, lip, edge, filete;
    float radius, border, lip_size;
    bool pressed, rebites;
    std::string textura;

    void textura_em(DrawList& list, Rect2 f, float ir) const {
        Rect2 a = shrink(f, ir / 2 + 3, 3, ir / 2 + 3, 3);
        if (a.size.x < 8 || a.size.y < 8) return;
        // A face of 200 by 50 gives the seed 200 * 31 + 50 = 6250.
        int64_t s = static_cast<int64_t>(f.size.x) * 31 + static_cast<int64_t>(f.size.y);
        auto H = ButtonStyle::_hash;
        float left = a.position.x, top = a.position.y, right = a.end().x, bottom = a.end().y;
        if (textura == "madeira") {
            Color grao(0, 0, 0, 0.12f);
            float y = top + 2;
            for (int64_t i = 0; y < bottom; ++i) {
                list.draw_line({left + 10 * static_cast<float>(H(s, i)), y},
                               {right - 20 * static_cast<float>(H(i, s)), y}, grao, 1);
                y += 4 + 4 * static_cast<float>(H(i, 7));
            }
        } else if (textura == "pedra") {
            // One speck per 260 square units, between 6 and 90: an area of 200 by 50 gives 38.
            int n = std::clamp(static_cast<int>(a.size.x * a.size.y / 260), 6, 90);
            for (int64_t i = 0; i < n; ++i) {
                Vector2 p{left + static_cast<float>(H(s, i)) * a.size.x,
                          top + static_cast<float>(H(i, s + 5)) * a.size.y};
                float lado = 1 + 2 * static_cast<float>(H(i, 3));
                Color c = H(i, 99) > 0.5 ? Color(0, 0, 0, 0.14f) : Color(1, 1, 1, 0.07f);
                list.draw_rect(Rect2{p, {lado, lado}}, c);
            }
        } else if (textura == "metal") {
            Color risco(1, 1, 1, 0.045f);
            // Slanted strokes 7 units apart, each leaning 8 units to the right; min keeps the last
            // ones inside the face.
            for (float x = left; x < right; x += 7)
                list.draw_line({x, top}, {std::min(x + 8, right), bottom}, risco, 1);
        }
    }

    void desenhar(DrawList& list, Rect2 rect) const {
        // Pressing moves the box down by PRESS_DROP inside the same rect; the height gives up
        // SHADOW so that the shadow has room below.
        float d = pressed ? ButtonStyle::PRESS_DROP : 0.0f;
        Rect2 b{{rect.position.x, rect.position.y + d},
                {rect.size.x, rect.size.y - ButtonStyle::SHADOW}};
        if (b.size.x < 12 || b.size.y < 12) return;
        float l = pressed ? ButtonStyle::PRESS_DROP : lip_size;
        // At most half the shorter side, in whole units: a radius of 20 on a box of 100 by 30
        // becomes 15.
        float r = std::floor(std::min(radius, std::min(b.size.x, b.size.y) / 2));

        float sombra = pressed ? 2.0f : ButtonStyle::SHADOW;
        caixa(list, Rect2{{rect.position.x, rect.position.y + sombra}, b.size},
              Color(0, 0, 0, 0.45f), r);
        caixa(list, b, edge, r);
        Rect2 i = shrink(b, border, border, border, border);
        float ir = std::max(r - std::floor(border), 2.0f);
        caixa(list, i, lip, ir);
        // The face leaves l units of the lip bare below it, but keeps a height of at least 4.
        Rect2 f{i.position, {i.size.x, std::max(i.size.y - l, 4.0f)}};
        float baixo = std::min(ir, 8.0f);
        caixa(list, f, face, ir, ir, baixo, baixo);
        if (textura != "none") textura_em(list, f, ir);

        Rect2 fil = shrink(f, 3, 3, 3, 3);
        if (fil.size.x > 10 && fil.size.y > 10) {
            engine::StyleBoxFlat o;
            o.set_draw_center(false);
            o.set_border_width_all(2);
            o.set_border_color(filete);
            o.set_corner_radius_all(std::max(ir - 2, 2.0f));
            o.draw(list, fil);
        }

        // On a smaller face the four rivets would crowd together, so it gets none.
        if (rebites && f.size.x > 60 && f.size.y > 40) {
            float m = ir + 7;
            Color cabeca = UIKit::darkened(face, 0.45f);
            const Vector2 cantos[4] = {{f.position.x + m, f.position.y + m},
                                       {f.end().x - m, f.position.y + m},
                                       {f.end().x - m, f.end().y - m},
                                       {f.position.x + m, f.end().y - m}};
            for (Vector2 p : cantos) {
                list.draw_circle(p + Vector2{0, 1}, 3, Color(0, 0, 0, 0.5f), true, 1, true);
                list.draw_circle(p, 3, cabeca, true, 1, true);
                list.draw_circle(p + Vector2{-0.8f, -0.8f}, 1.4f, Color(1, 1, 1, 0.5f), true, 1,
                                 true);
            }
        }

        // Keeps the highlight off the rounded corners: with ir at 10 and a face 200 wide, g is 7
        // and the strip 186. The 0.3 cap leaves the strip at least 0.4 of the width.
        float g = std::min(0.7f * ir, 0.3f * f.size.x);
        caixa(list, Rect2{{f.position.x + g, f.position.y}, {f.size.x - 2 * g, 4}},
              Color(1, 1, 1, 0.15f), 2);
    }
};

// The order must follow the members of Camadas, as the aggregate has no names here to catch a
// swap.
Camadas camadas_de(const ButtonStyle& s) {
    return Camadas{s.face,   s.lip,      s.edge,    s.filete_cor, s.radius,
                   s.border, s.lip_size, s.pressed, s.rebites,    s.textura};
}

}  // namespace

ButtonStyle& ButtonStyle::setup(Color face_, Color lip_, Color edge_, float radius_, float border_,
                                float lip_size_, bool pressed_, float pad_h, float pad_v) {
    face = face_;
    lip = lip_;
    edge = edge_;
    radius = radius_;
    border = border_;
    lip_size = lip_size_;
    pressed = pressed_;
    float d = pressed ? PRESS_DROP : 0.0f;
    float l = pressed ? PRESS_DROP : lip_size;
    set_content_margin(engine::Side::Left, border + pad_h);
    set_content_margin(engine::Side::Right, border + pad_h);
    set_content_margin(engine::Side::Top, border + d + pad_v);
    // The margins follow the face as desenhar places it: below it lie the shadow, the border and
    // the lip, less the drop that pushes the face down. The top margin adds the same drop, so the
    // content moves with the face.
    set_content_margin(engine::Side::Bottom, border + SHADOW + l - d + pad_v);
    return *this;
}

ButtonStyle& ButtonStyle::configure(std::string textura_, bool rebites_) {
    textura = std::move(textura_);
    rebites = rebites_;
    // Derived from face, so setup must run first; a later setup leaves the old line colour until
    // configure runs again.
    filete_cor = UIKit::lightened(face, 0.35f).with_alpha(0.55f);
    emit_changed();
    return *this;
}

double ButtonStyle::_hash(int64_t a, int64_t b) {
    int64_t h = ruido_celula(a, b, 0);
    // Folds higher bits into the low 16 and divides, which gives 0 to 1 with both ends possible,
    // also for a negative h.
    return static_cast<double>((h ^ (h >> 16)) & 65535) / 65535.0;
}

// Holds each field that Camadas copies; a new one that changes the pixels must be added to both.
// Radius, border and lip size count to a tenth.
std::string ButtonStyle::chave() const {
    return fmt::format("btn|{}|{}|{}|{:.1f}|{:.1f}|{:.1f}|{}|{}|{}|{}", UIKit::hex8(face),
                       UIKit::hex8(lip), UIKit::hex8(edge), radius, border, lip_size,
                       pressed ? 1 : 0, textura, rebites ? 1 : 0, UIKit::hex8(filete_cor));
}

void ButtonStyle::draw_direct(engine::DrawList& list, engine::Rect2 rect) const {
    camadas_de(*this).desenhar(list, rect);
}

// The callback emits changed once the cache has settled the request, so that listeners can draw
// again; it runs only while this style lives.
void ButtonStyle::draw(engine::DrawList& list, engine::Rect2 rect) const {
    bool assado = AssadoCache::desenhar_assado(
        list, rect, chave(),
        [c = camadas_de(*this)](DrawList& l, Vector2 tam) {
            c.desenhar(l, Rect2{{0, 0}, tam});
        },
        *this, [this] { const_cast<ButtonStyle*>(this)->emit_changed(); });
    if (!assado) draw_direct(list, rect);
}

}  // namespace ui
