/*
 * Draws a small icon chosen by a text kind, centred in its control. A kind that yields an SVG name
 * is drawn as a tinted texture over its own shadow; otherwise the kind is looked up in a table of
 * drawing functions. These work in a unit square through `Pincel`, so the same function serves
 * both the baked copy from `AssadoCache` and the direct drawing used until that copy is there. A
 * kind found in neither place draws nothing.
 */
#include "ui/components/icon_glyph.hpp"

#include <algorithm>
#include <initializer_list>
#include <numbers>
#include <vector>

#include "engine/core/ascii_text.hpp"
#include "engine/render/draw_list.hpp"
#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"
#include "ui/assado_cache.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

namespace {

constexpr float PI = std::numbers::pi_v<float>;
const Color PRETO(0, 0, 0, 1);
const Color BRANCO(1, 1, 1, 1);

// Draws in the coordinates of a square from 0 to 1 placed at `o` with side
// `s`; outlines keep the width `w` of the whole glyph.
struct Pincel {
    engine::DrawList& l;
    Vector2 o;
    float s;
    // In pixels, unlike the other measures, which are fractions of the side.
    float w;

    // With `o` at (10, 20) and `s` = 48, the point (0.5, 0.25) lands on (34, 32).
    Vector2 p(Vector2 u) const { return o + u * s; }
    std::vector<Vector2> pontos(std::initializer_list<Vector2> us) const {
        std::vector<Vector2> out;
        out.reserve(us.size());
        for (Vector2 u : us) out.push_back(p(u));
        return out;
    }
    // A fill without an outline, for the lights and shades laid inside an outlined shape.
    void plano(std::initializer_list<Vector2> us, Color c) const {
        l.draw_polygon(pontos(us), c, true);
    }
    void contornado(std::initializer_list<Vector2> us, Color c) const {
        std::vector<Vector2> pts = pontos(us);
        l.draw_polygon(pts, c, true);
        // Stroked after the fill, which would otherwise cover the inner half of the line.
        l.draw_polyline(pts, PRETO, w, true, true);
    }
    void disco(Vector2 u, float r, Color c) const { l.draw_circle(p(u), r * s, c, true, 1, true); }
    // Angles are in radians. `largura` is a fraction of the side, so arcs scale with the square
    // while outlines do not.
    void arco(Vector2 u, float r, float de, float ate, int n, Color c, float largura) const {
        l.draw_arc(p(u), r * s, de, ate, n, c, largura * s, true);
    }
    // A square of this one, corner `u` and side `lado`.
    Pincel dentro(Vector2 u, float lado) const { return {l, p(u), s * lado, w}; }
};

// Discs go from the largest to the smallest, each leaving a ring of the one before: the black edge
// is 0.49 - 0.42 = 0.07 of the side. The last arc is the light at the upper left.
void coin(const Pincel& g) {
    g.disco({0.5f, 0.5f}, 0.49f, PRETO);
    g.disco({0.5f, 0.5f}, 0.42f, rgb(0xe8920f));
    g.disco({0.5f, 0.5f}, 0.36f, rgb(0xffc42a));
    g.arco({0.5f, 0.5f}, 0.25f, 0, 2 * PI, 28, rgb(0xe8920f), 0.06f);
    g.arco({0.5f, 0.5f}, 0.3f, 1.05f * PI, 1.55f * PI, 10, rgb(0xfff0a0), 0.06f);
}

void gem(const Pincel& g) {
    g.contornado(
        {{0.5f, 0.04f}, {0.92f, 0.3f}, {0.92f, 0.7f}, {0.5f, 0.96f}, {0.08f, 0.7f}, {0.08f, 0.3f}},
        rgb(0x2fc245));
    g.plano({{0.5f, 0.1f}, {0.86f, 0.31f}, {0.5f, 0.48f}, {0.14f, 0.31f}}, rgb(0x7ff08a));
    g.plano({{0.14f, 0.37f}, {0.5f, 0.54f}, {0.5f, 0.9f}, {0.14f, 0.67f}}, rgb(0x22a037));
}

void trophy(const Pincel& g) {
    // Arcs have no outline of their own, so each handle is drawn twice: black at 0.14, then gold
    // at 0.07, which leaves 0.035 of black on either side.
    for (auto [cor, largura] : {std::pair{PRETO, 0.14f}, std::pair{UIKit::GOLD, 0.07f}}) {
        g.arco({0.2f, 0.3f}, 0.13f, 0.5f * PI, 1.5f * PI, 12, cor, largura);
        g.arco({0.8f, 0.3f}, 0.13f, -0.5f * PI, 0.5f * PI, 12, cor, largura);
    }
    // Base, stem and cup overlap so that no gap shows at the joins: the stem reaches 0.76 over a
    // base starting at 0.74, and the cup reaches 0.6 over a stem starting at 0.56.
    g.contornado({{0.7f, 0.74f}, {0.7f, 0.88f}, {0.3f, 0.88f}, {0.3f, 0.74f}}, rgb(0xe8920f));
    g.contornado({{0.44f, 0.56f}, {0.56f, 0.56f}, {0.58f, 0.76f}, {0.42f, 0.76f}}, rgb(0xe8920f));
    g.contornado({{0.22f, 0.08f},
                  {0.78f, 0.08f},
                  {0.74f, 0.42f},
                  {0.62f, 0.6f},
                  {0.38f, 0.6f},
                  {0.26f, 0.42f}},
                 UIKit::GOLD);
    g.plano({{0.3f, 0.14f}, {0.4f, 0.14f}, {0.38f, 0.4f}, {0.33f, 0.36f}}, rgb(0xfff0a0));
}

void crown(const Pincel& g) {
    g.contornado({{0.1f, 0.82f},
                  {0.05f, 0.26f},
                  {0.3f, 0.5f},
                  {0.5f, 0.16f},
                  {0.7f, 0.5f},
                  {0.95f, 0.26f},
                  {0.9f, 0.82f}},
                 UIKit::GOLD);
    // The band comes second because it hides the lower end of the crown's body, which stops at
    // 0.82 inside the band's 0.7 to 0.86.
    g.contornado({{0.1f, 0.7f}, {0.9f, 0.7f}, {0.9f, 0.86f}, {0.1f, 0.86f}}, rgb(0x9b2a22));
}

void level(const Pincel& g) {
    g.contornado({{0.1f, 0.12f}, {0.9f, 0.12f}, {0.9f, 0.88f}, {0.1f, 0.88f}},
                 UIKit::cor("madeira"));
    g.plano({{0.16f, 0.18f}, {0.84f, 0.18f}, {0.84f, 0.5f}, {0.16f, 0.5f}}, rgb(0x7a4a28));
    // The inner square runs from 0.22 to 0.78 across, which centres the crown on the plaque.
    crown(g.dentro({0.22f, 0.24f}, 0.56f));
}

void clan(const Pincel& g) {
    g.contornado({{0.1f, 0.08f}, {0.9f, 0.08f}, {0.9f, 0.56f}, {0.5f, 0.96f}, {0.1f, 0.56f}},
                 rgb(0x57504a));
    g.disco({0.5f, 0.34f}, 0.13f, BRANCO);
    g.plano({{0.26f, 0.68f}, {0.32f, 0.5f}, {0.68f, 0.5f}, {0.74f, 0.68f}, {0.5f, 0.8f}}, BRANCO);
}

void flask(const Pincel& g) {
    g.contornado({{0.4f, 0.1f},
                  {0.6f, 0.1f},
                  {0.6f, 0.34f},
                  {0.86f, 0.7f},
                  {0.8f, 0.92f},
                  {0.2f, 0.92f},
                  {0.14f, 0.7f},
                  {0.4f, 0.34f}},
                 rgb(0xc0392b));
    g.plano({{0.3f, 0.66f}, {0.7f, 0.66f}, {0.8f, 0.86f}, {0.2f, 0.86f}}, rgb(0xe8665a));
    // The stopper follows the body, so it covers the top edge of the neck at 0.1.
    g.contornado({{0.36f, 0.04f}, {0.64f, 0.04f}, {0.64f, 0.14f}, {0.36f, 0.14f}},
                 UIKit::cor("madeira"));
    g.disco({0.4f, 0.62f}, 0.04f, Color(1, 1, 1, 0.6f));
}

using Desenho = void (*)(const Pincel&);
// `on_draw` asks `nome_svg` first, so an entry here is reached only by a kind that yields no SVG
// name.
const std::map<std::string, Desenho, std::less<>> DESENHOS = {
    {"coin", coin},   {"gem", gem},   {"trophy", trophy}, {"crown", crown},
    {"level", level}, {"clan", clan}, {"flask", flask},
};

}  // namespace

IconGlyph::IconGlyph(std::string kind, std::string name)
    : Control(std::move(name)), kind_(std::move(kind)) {
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_custom_minimum_size({48, 48});
}

void IconGlyph::set_kind(std::string kind) {
    kind_ = std::move(kind);
    queue_redraw();
}

std::shared_ptr<engine::Texture> IconGlyph::svg_tex(std::string_view name) {
    // Names may come from data files: only plain base names make a path.
    if (!engine::is_base_name(name)) return nullptr;
    // Every glyph asks for the same raster size, whatever its own; `on_draw` fits the result into
    // its square.
    return engine::TextureCache::instance().get_svg(
        std::string(PASTA_SVG) + std::string(name) + ".svg", LADO_SVG, LADO_SVG);
}

std::string IconGlyph::nome_svg(std::string_view kind) {
    // The table wins over the prefix. An empty result means no SVG, and a kind made of the prefix
    // alone ends up there as well.
    if (auto it = SVG.find(kind); it != SVG.end()) return it->second;
    if (kind.starts_with(PREFIXO_SVG))
        return std::string(kind.substr(std::string_view(PREFIXO_SVG).size()));
    return {};
}

Rect2 IconGlyph::quadrado(Vector2 size) {
    float s = std::min(size.x, size.y);
    // A 100 by 48 control gives a side of 48 at (26, 0).
    return {{(size.x - s) / 2, (size.y - s) / 2}, {s, s}};
}

float IconGlyph::contorno(float s) {
    // A side of 48 gives 2.88; under about 33 the floor of 2 pixels keeps the outline visible.
    return std::max(2.0f, 0.06f * s);
}

void IconGlyph::on_enter_tree() {
    Control::on_enter_tree();
    // The result is dropped: this call just requests the image ahead of the first draw.
    if (std::string n = nome_svg(kind_); !n.empty()) svg_tex(n);
}

void IconGlyph::on_draw(engine::DrawList& list) {
    Rect2 q = quadrado(size());
    // Written as a negation so that a NaN side stops here along with zero and negative ones.
    if (!(q.size.x > 0)) return;
    if (std::string n = nome_svg(kind_); !n.empty()) {
        std::shared_ptr<engine::Texture> tex = svg_tex(n);
        // A named SVG without a texture leaves the glyph blank; it does not fall back to the
        // drawing table.
        if (!tex) return;
        Rect2 sombra = q;
        // The shadow is the same image tinted dark and moved down by 5 % of the side, 2.4 pixels
        // at 48; it must come before the icon to lie under it.
        sombra.position.y += 0.05f * q.size.x;
        list.draw_texture_rect(tex, sombra, Color(0.07f, 0.05f, 0.03f, 0.75f));
        list.draw_texture_rect(tex, q, Color(1, 0.96f, 0.85f, 1));
        return;
    }
    auto it = DESENHOS.find(kind_);
    if (it == DESENHOS.end()) return;
    Desenho d = it->second;
    // Dozens of antialiased polygons: drawn once per kind and size, then copied.
    auto assado = AssadoCache::rid(
        "glyph|" + kind_, q.size,
        [d](engine::DrawList& l, Vector2 tam) {
            // The baked copy has its own origin, so the drawing starts at (0, 0); `desenhar` is
            // given the place in the control.
            d(Pincel{l, {0, 0}, tam.x, contorno(tam.x)});
        },
        *this, [this] { queue_redraw(); });
    if (assado) {
        assado.desenhar(list, q);
        return;
    }
    // Same side and outline width as the baked copy, but placed at the square's position, so the
    // change from one to the other keeps the proportions.
    d(Pincel{list, q.position, q.size.x, contorno(q.size.x)});
}

}  // namespace ui
