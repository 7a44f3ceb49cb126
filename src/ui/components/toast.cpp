/*
 * Builds one panel with a label and reuses it for each message. The panel starts fully
 * transparent, so nothing shows before the first show_message, which swaps the text and starts a
 * new tween. fade_ keeps that tween so that the next message can stop it.
 */
#include "ui/components/toast.hpp"

#include "engine/scene/tween.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

using engine::Color;
using engine::Side;

Toast::Toast() : Control("Toast") {
    set_anchors_preset(engine::LayoutPreset::FullRect);
    set_mouse_filter(engine::MouseFilter::Ignore);

    painel_ = make_child<engine::PanelContainer>("Painel");
    painel_->set_mouse_filter(engine::MouseFilter::Ignore);
    painel_->set_style_box(UIKit::margins(
        UIKit::box(Color(0.165f, 0.149f, 0.137f, 0.96f), 8, UIKit::cor("ouro"), 3, true), 36, 16,
        36, 16));
    // Centred, its bottom edge fixed, growing up and to both sides.
    painel_->set_anchor(Side::Left, 0.5f);
    painel_->set_anchor(Side::Right, 0.5f);
    painel_->set_anchor(Side::Top, 1.0f);
    painel_->set_anchor(Side::Bottom, 1.0f);
    // Top and bottom get the same offset, so the anchors leave the panel no height of its own and
    // its content sets it.
    painel_->set_offset(Side::Top, -ALTURA);
    painel_->set_offset(Side::Bottom, -ALTURA);
    painel_->set_h_grow_direction(engine::GrowDirection::Both);
    painel_->set_v_grow_direction(engine::GrowDirection::Begin);
    painel_->set_modulate(Color(1, 1, 1, 0));

    texto_ = painel_->add(UIKit::lbl("", 32));
    texto_->set_mouse_filter(engine::MouseFilter::Ignore);
}

void Toast::on_enter_tree() {
    Control::on_enter_tree();
    add_to_group(GRUPO);
}

void Toast::show_message(const std::string& text, double seconds) {
    texto_->set_text(text);
    // Killed first, or two tweens would drive the same panel's opacity at once.
    if (fade_) fade_->kill();
    fade_ = UIKit::aparecer_e_sumir(*painel_, ENTRADA_S, seconds, SAIDA_S);
}

}  // namespace ui
