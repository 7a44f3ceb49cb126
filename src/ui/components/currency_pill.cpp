/*
 * Builds a row of icon, value and optional plus button inside a panel, and keeps its label in step
 * with the value. The text is held apart from the label, so `set_value` works before and after the
 * row exists. Entering the tree builds the row from `kind`, `show_plus` and the text held by then.
 */
#include "ui/components/currency_pill.hpp"

#include <cmath>

#include "engine/ui/button.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "ui/button_style.hpp"
#include "ui/components/icon_glyph.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

CurrencyPill::CurrencyPill(std::string name) : PanelContainer(std::move(name)) {}

const char* CurrencyPill::variante_mais(std::string_view kind) {
    // Every kind other than "coin" takes the second variant.
    return kind == "coin" ? "ouro" : "esmeralda";
}

void CurrencyPill::set_value(const engine::Variant& v) {
    if (v.is_int()) {
        valor_ = std::to_string(v.as_int());
    } else if (v.is_float()) {
        // -2.7 becomes -2. The limit below lies just under 2^63, about 9.22e18, beyond which the
        // cast to int64_t is undefined; a NaN fails the comparison and takes the text branch too.
        double t = std::trunc(v.as_float());
        // Out of range or not a number: the text as it is.
        valor_ = std::fabs(t) < 9.2e18 ? std::to_string(static_cast<int64_t>(t)) : v.to_string();
    } else if (v.is_string()) {
        valor_ = v.as_string();
    } else {
        valor_ = v.to_string();
    }
    if (rotulo_) rotulo_->set_text(valor_);
}

void CurrencyPill::on_enter_tree() {
    PanelContainer::on_enter_tree();
    // The label doubles as the mark that the row is built: entering the tree again must not add a
    // second one.
    if (rotulo_) return;
    set_style_box(UIKit::margins(UIKit::box(UIKit::cor("pedra_escura"), 8, UIKit::cor("ferro"), 3),
                                 6, 4, 12, 4));
    // Only the height is fixed; a width set by the owner is kept.
    set_custom_minimum_size({custom_minimum_size().x, 58});

    auto* fila = make_child<engine::HBoxContainer>("Fila");
    fila->set_separation(6);
    fila->set_mouse_filter(engine::MouseFilter::Ignore);
    auto* icone = fila->make_child<IconGlyph>(kind, "Icone");
    icone->set_custom_minimum_size({44, 44});
    icone->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);

    auto rotulo = UIKit::lbl(valor_, 28, UIKit::TEXTO, engine::HorizontalAlignment::Right, 7);
    rotulo->set_name("Valor");
    rotulo->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    // The row owns the label from here on, and `rotulo_` merely points at it for `set_value`.
    rotulo_ = fila->add(std::move(rotulo));

    if (show_plus) {
        auto mais = std::make_unique<engine::Button>("PlusButton", "+");
        // The kit's button skin keeps room for its drop shadow below the body:
        // a round body of 58 px needs that much more height.
        mais->set_custom_minimum_size({58, 58 + ButtonStyle::SHADOW});
        mais->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
        UIKit::style_button(*mais, variante_mais(kind), "SM", 28, true, false);
        fila->add(std::move(mais));
    }
}

}  // namespace ui
