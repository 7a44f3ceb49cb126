/*
 * Draws a ribbon from two tails and a stack of rectangles, and lays a title label over it. A title
 * set before the label exists is only stored, and on_enter_tree builds the label from it. The
 * title is no part of the cached ribbon, so a new text needs no new bake.
 */
#include "ui/banner_title.hpp"

#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/ui/label.hpp"
#include "ui/assado_cache.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

using engine::Color;
using engine::Rect2;
using engine::Vector2;

BannerTitle::BannerTitle(std::string name) : engine::Control(std::move(name)) {
    set_custom_minimum_size({0, ALTURA_MIN});
    set_mouse_filter(engine::MouseFilter::Ignore);
}

void BannerTitle::set_title(std::string t) {
    title_ = std::move(t);
    if (label_) label_->set_text(title_);
}

void BannerTitle::on_enter_tree() {
    engine::Control::on_enter_tree();
    // Entering the tree again keeps the first label.
    if (label_) return;
    label_ = add(UIKit::titulo(title_, 38, UIKit::cor("ouro_brilho"),
                               engine::HorizontalAlignment::Center, 10));
    label_->set_anchors_preset(engine::LayoutPreset::FullRect);
    label_->set_offset(engine::Side::Left, 30);
    label_->set_offset(engine::Side::Right, -30);
}

void BannerTitle::on_draw(engine::DrawList& list) {
    if (!AssadoCache::desenhar_assado(list, Rect2{{0, 0}, size()}, "banner", desenhar, *this,
                                      [this] { queue_redraw(); }))
        desenhar(list, size());
}

void BannerTitle::desenhar(engine::DrawList& list, Vector2 tam) {
    float w = tam.x, h = tam.y;
    float cima = 0.08f * h, baixo = 0.92f * h;
    Color madeira_escura = UIKit::cor("madeira_escura"), ouro = UIKit::cor("ouro");
    for (bool direita : {false, true}) {
        // Mirrors the left tail's coordinates: at a width of 400, x(48) is 352 on the right. The
        // band drawn later starts at 40 and so covers the inner 8 units of each tail.
        auto x = [&](float v) { return direita ? w - v : v; };
        std::vector<Vector2> cauda = {
            {x(0), cima}, {x(48), cima}, {x(48), baixo}, {x(0), baixo}, {x(28), 0.5f * h}};
        list.draw_polygon(cauda, madeira_escura, true);
        list.draw_polyline(cauda, ouro, 3, true, true);
    }
    Rect2 faixa{{40, 0}, {w - 80, h}};
    list.draw_rect(faixa, UIKit::cor("contorno"));
    list.draw_rect(Rect2{{43, 3}, {w - 86, h - 6}}, UIKit::cor("madeira"));
    list.draw_rect(Rect2{{43, 3}, {w - 86, 0.3f * h}}, Color(1, 1, 1, 0.08f));
    // The dark strip ends at h - 3, where the wood ends too, so the outline below it stays
    // visible.
    list.draw_rect(Rect2{{43, h - 9}, {w - 86, 6}}, madeira_escura);
    list.draw_rect(Rect2{{47, 7}, {w - 94, h - 14}}, UIKit::cor("ouro_escuro"), false, 1.5f);
}

}  // namespace ui
