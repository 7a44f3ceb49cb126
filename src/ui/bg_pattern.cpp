/*
 * Paints a wall of shaded blocks and stretches a vignette texture over it. The constructor makes
 * the vignette once; on_draw then asks the cache for the whole picture and paints it directly
 * while there is none. Both ways run the same static desenhar, which takes its input as arguments,
 * so a bake does not depend on the control still being there.
 */
#include "ui/bg_pattern.hpp"

#include <cmath>

#include "engine/render/draw_list.hpp"
#include "engine/render/image_generators.hpp"
#include "engine/render/texture.hpp"
#include "ui/assado_cache.hpp"
#include "ui/button_style.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

namespace {

constexpr int VINHETA_PX = 256;

std::shared_ptr<engine::Texture> fazer_vinheta() {
    const std::vector<engine::GradientStop> paradas = {
        {0.0f, Color(0, 0, 0, 0)},
        {0.55f, Color(0, 0, 0, 0.18f)},
        {1.0f, Color(0.03f, 0.02f, 0.015f, 0.92f)},
    };
    // From the middle to the point at 100% of the width and 95% of the height.
    Vector2 centro{VINHETA_PX * 0.5f, VINHETA_PX * 0.5f};
    // From (128, 128) to (256, 243.2) is about 172 pixels, a little less than the 181 to a corner.
    float raio = centro.distance_to({VINHETA_PX * 1.0f, VINHETA_PX * 0.95f});
    return engine::Texture::from_image(
        engine::make_radial_gradient(VINHETA_PX, VINHETA_PX, paradas, centro, raio));
}

}  // namespace

BgPattern::BgPattern(std::string name) : engine::Control(std::move(name)) {
    set_anchors_preset(engine::LayoutPreset::FullRect);
    set_mouse_filter(engine::MouseFilter::Ignore);
    vinheta_ = fazer_vinheta();
}

void BgPattern::on_draw(engine::DrawList& list) {
    if (!AssadoCache::desenhar_assado(
            list, Rect2{{0, 0}, size()}, "bg",
            [v = vinheta_](engine::DrawList& l, Vector2 tam) { desenhar(l, tam, v); }, *this,
            [this] { queue_redraw(); }))
        desenhar(list, size(), vinheta_);
}

void BgPattern::desenhar(engine::DrawList& list, Vector2 tam,
                         const std::shared_ptr<engine::Texture>& vinheta) {
    float w = tam.x, h = tam.y;
    list.draw_rect(Rect2{{0, 0}, tam}, UIKit::cor("fundo"));
    auto H = ButtonStyle::_hash;
    Color escura = UIKit::cor("pedra_escura"), pedra = UIKit::cor("pedra");
    int linhas = static_cast<int>(h / BLOCK_H) + 1;
    // At 1280 wide this gives 8, and the loop's <= draws 9 columns: a row shifted by -84 would end
    // at 1260 with only 8.
    int colunas = static_cast<int>(w / BLOCK_W) + 1;
    for (int j = 0; j <= linhas; ++j) {
        float desvio = (j % 2 == 1) ? -BLOCK_W / 2 : 0.0f;
        for (int i = 0; i <= colunas; ++i) {
            Rect2 b{{desvio + BLOCK_W * i + 2, BLOCK_H * j + 2}, {BLOCK_W - 4, BLOCK_H - 4}};
            // Shade and specks depend on the block's column and row, not on a running random
            // state; t stays within 0 to 0.55.
            float t = 0.55f * static_cast<float>(H(i + 11, j + 5));
            list.draw_rect(b, UIKit::darkened(escura.lerp(pedra, t), 0.25f));
            list.draw_rect(Rect2{b.position, {b.size.x, 2}}, Color(1, 1, 1, 0.045f));
            list.draw_rect(Rect2{{b.position.x, b.end().y - 3}, {b.size.x, 3}},
                           Color(0, 0, 0, 0.22f));
            for (int k = 0; k < 3; ++k) {
                Vector2 p = b.position + Vector2{static_cast<float>(H(7 * i + k, j)) * b.size.x,
                                                 static_cast<float>(H(5 * j + k, i)) * b.size.y};
                list.draw_rect(Rect2{p, {3, 2}}, Color(0, 0, 0, 0.12f));
            }
        }
    }
    // Drawn last, so that it darkens the finished wall.
    list.draw_texture_rect(vinheta, Rect2{{0, 0}, tam});
}

}  // namespace ui
