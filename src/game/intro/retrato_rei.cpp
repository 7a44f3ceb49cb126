/*
 * Paints a round portrait in layers, later calls covering earlier ones: shadow, two discs, the
 * textured face, then two rings. on_draw walks the corners of a regular polygon and asks uv for
 * the picture point at the same angle.
 */
#include "game/intro/retrato_rei.hpp"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/render/texture.hpp"
#include "ui/ui_kit.hpp"

namespace intro {

RetratoRei::RetratoRei() : engine::Control("Retrato") {
    set_mouse_filter(engine::MouseFilter::Ignore);
    set_custom_minimum_size({LADO, LADO});
}

void RetratoRei::set_arte(std::shared_ptr<engine::Texture> arte) {
    arte_ = std::move(arte);
    queue_redraw();
}

engine::Vector2 RetratoRei::uv(float a) {
    // Maps the circle onto an ellipse spanning 0.285 to 0.5607 of the width and 0 to 0.49 of the
    // height; angle 0 gives (0.5607, 0.245).
    return {0.285f + (0.5f + 0.5f * std::cos(a)) * 0.2757f, (0.5f + 0.5f * std::sin(a)) * 0.49f};
}

void RetratoRei::on_draw(engine::DrawList& list) {
    const engine::Vector2 c = size() / 2.0f;
    // The margin of 6 leaves room for the disc at r + 6: a 136 square gives r = 62 and a disc of
    // 68, exactly half the side.
    const float r = std::min(size().x, size().y) / 2.0f - 6.0f;
    if (r <= 0) return;
    list.draw_circle(c + engine::Vector2(0, 4), r + 7, engine::Color(0, 0, 0, 0.5f), true, 1, true);
    list.draw_circle(c, r + 6, ui::rgb(0x120d08), true, 1, true);
    list.draw_circle(c, r + 3, ui::rgb(0x7a5a1e), true, 1, true);
    if (arte_ && arte_->width() > 0 && arte_->height() > 0) {
        std::vector<engine::Vector2> pts, uvs;
        pts.reserve(LADOS);
        uvs.reserve(LADOS);
        for (int i = 0; i < LADOS; ++i) {
            const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / LADOS;
            pts.push_back(c + engine::Vector2(std::cos(a), std::sin(a)) * r);
            const engine::Vector2 f = uv(a);
            // Scales the fractions from uv by the texture's own size.
            uvs.push_back({f.x * arte_->size().x, f.y * arte_->size().y});
        }
        list.draw_polygon_uv(pts, uvs, arte_);
    }
    list.draw_circle(c, r + 1, ui::rgb(0xf0d488), false, 3, true);
    list.draw_circle(c, r + 5, ui::rgb(0xc9a14a), false, 2, true);
}

}  // namespace intro
