/*
 * Draws a rounded box from the cache when it can and through StyleBoxFlat::draw otherwise, with
 * chave as the link between a look and its picture. While no picture is ready, draw falls back to
 * the base class; the cache's callback then emits changed, so that listeners can draw again and
 * get the texture.
 */
#include "ui/baked_box.hpp"

#include <fmt/format.h>

#include <memory>

#include "engine/render/draw_list.hpp"
#include "engine/ui/control.hpp"
#include "ui/assado_cache.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

using engine::Side;

// Each property that draw copies from this box must also be here, or two looks would share one
// picture. Without a centre the fill colour is written as "-", since it does not show.
std::string BakedBox::chave() const {
    return fmt::format(
        "flat|{}|{}|{}|{:.2f},{:.2f},{:.2f},{:.2f}|{:.2f},{:.2f},{:.2f},{:.2f}|{}|{}",
        draw_center() ? UIKit::hex8(bg_color()) : "-", UIKit::hex8(border_color()), corner_detail(),
        corner_radius(TOP_LEFT), corner_radius(TOP_RIGHT), corner_radius(BOTTOM_RIGHT),
        corner_radius(BOTTOM_LEFT), border_width(Side::Left), border_width(Side::Top),
        border_width(Side::Right), border_width(Side::Bottom), anti_aliased() ? 1 : 0,
        draw_center() ? 1 : 0);
}

void BakedBox::draw(engine::DrawList& list, engine::Rect2 rect) const {
    const bool sombra = shadow_size() > 0 && shadow_color().a > 0;
    // A 500 by 500 box is just within the limit of 250000; a shadow with zero alpha does not count
    // as one.
    if (!sombra && rect.size.x * rect.size.y <= AREA_MAX) {
        // The cache may draw it after this box is gone: it keeps its own copy of the look.
        auto pele = std::make_shared<engine::StyleBoxFlat>();
        pele->set_bg_color(bg_color());
        pele->set_draw_center(draw_center());
        for (Corner c : {TOP_LEFT, TOP_RIGHT, BOTTOM_RIGHT, BOTTOM_LEFT})
            pele->set_corner_radius(c, corner_radius(c));
        pele->set_corner_detail(corner_detail());
        for (Side sd : {Side::Left, Side::Top, Side::Right, Side::Bottom})
            pele->set_border_width(sd, border_width(sd));
        pele->set_border_color(border_color());
        pele->set_shadow_size(0);
        pele->set_anti_aliased(anti_aliased());
        auto desenhar = [pele](engine::DrawList& l, engine::Vector2 tam) {
            pele->draw(l, engine::Rect2{{0, 0}, tam});
        };
        if (AssadoCache::desenhar_assado_margem(list, rect, 1, chave(), desenhar, *this, [this] {
                const_cast<BakedBox*>(this)->emit_changed();
            }))
            return;
    }
    StyleBoxFlat::draw(list, rect);
}

}  // namespace ui
