/*
 * Turns a table of options into a noise layer once, then redraws it each frame with a growing time
 * so that it drifts. Drawing is limited to the overlap of the visible part and the map, and before
 * setup nothing is drawn at all. Wind, scale, tint and strength are read at every draw, so
 * changing those fields later shows at once.
 */
#include "game/view/nuvens_view.hpp"

#include <algorithm>

#include "engine/render/draw_list.hpp"
#include "engine/render/image_generators.hpp"
#include "engine/render/noise_layer.hpp"

namespace view {

NuvensView::NuvensView() : engine::CanvasItem("Nuvens") {}
NuvensView::~NuvensView() = default;

NuvensView& NuvensView::setup(engine::Vector2 size, const engine::Dictionary& o) {
    size_ = size;
    seed_ = uint32_t(o.get_int("seed", 7));
    if (const engine::Variant* v = o.find("vento")) {
        if (v->is_number()) {
            vento_x = float(v->as_float());
            // A single number is the horizontal speed, and the vertical follows at 0.4 of it: 10
            // gives (10, 4).
            vento_y = vento_x * 0.4f;
        } else {
            const engine::Array a = v->as_array();
            if (a.size() >= 2) {
                vento_x = float(a[0].as_float(vento_x));
                vento_y = float(a[1].as_float(vento_y));
            } else if (v->type() == engine::Variant::Type::VECTOR2) {
                vento_x = v->as_vector2().x;
                vento_y = v->as_vector2().y;
            }
        }
    }
    escala = std::max(0.05f, float(o.get_float("escala", escala)));
    cobertura = std::clamp(float(o.get_float("cobertura", cobertura)), 0.0f, 1.0f);
    forca = std::clamp(float(o.get_float("forca", forca)), 0.0f, 1.0f);
    sol = std::clamp(float(o.get_float("sol", sol)), 0.0f, 1.0f);
    maciez = std::clamp(float(o.get_float("maciez", maciez)), 0.001f, 1.0f);
    engine::NoiseParams p;
    p.seed = seed_;
    // Coverage and softness are handed to the layer only here, so a later change to those two
    // fields needs another setup to show.
    ruido_ = std::make_unique<engine::NoiseLayer>(engine::make_seamless_noise(RUIDO, RUIDO, p),
                                                  RUIDO, RUIDO, cobertura, maciez);
    set_process(true);
    queue_redraw();
    return *this;
}

void NuvensView::on_process(double dt) {
    t_ += dt;
    queue_redraw();
}

void NuvensView::on_draw(engine::DrawList& list) {
    if (!ruido_) return;
    const engine::Rect2 mapa{engine::Vector2(), size_};
    engine::Rect2 v = visivel_.size.x > 0 && visivel_.size.y > 0 ? visivel_ : mapa;
    // Clouds never spill past the map's edges.
    const engine::Vector2 lo(std::max(v.position.x, 0.0f), std::max(v.position.y, 0.0f));
    const engine::Vector2 hi(std::min(v.end().x, size_.x), std::min(v.end().y, size_.y));
    // Leaves before the clip is pushed, so every push below has its pop.
    if (hi.x <= lo.x || hi.y <= lo.y) return;
    list.push_clip(engine::Rect2{lo, hi - lo});
    // From a cold blue (0.05, 0.07, 0.16) at sol 0 to a brown (0.20, 0.12, 0.08) at sol 1.
    const engine::Color tint(0.05f + 0.15f * sol, 0.07f + 0.05f * sol, 0.16f - 0.08f * sol, 1);
    ruido_->draw(list, engine::Rect2{lo, hi - lo}, float(t_), engine::Vector2(vento_x, vento_y),
                 escala, tint, forca);
    list.pop_clip();
}

}  // namespace view
