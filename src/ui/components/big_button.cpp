/*
 * Styles a kit button from its properties, then sets the left margin of its state boxes when room
 * for an icon is asked for.
 */
#include "ui/components/big_button.hpp"

#include "engine/ui/style_box.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

BigButton::BigButton(std::string name, std::string text)
    : Button(std::move(name), std::move(text)) {}

void BigButton::apply() {
    UIKit::style_button(*this, variant, size_name, font_px, round_shape);
    // At 0 or less the boxes keep the margins the kit gave them.
    if (margem_icone <= 0) return;
    for (const char* estado : {"normal", "hover", "pressed", "hover_pressed", "focus", "disabled"})
        if (auto s = style_box(estado)) s->set_content_margin(engine::Side::Left, margem_icone);
}

}  // namespace ui
