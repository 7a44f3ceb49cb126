/*
 * Builds a card from a coloured strip, a creature sprite and two labels, and switches its look
 * between lit and unlit. A press emits the class and changes nothing on the card itself; the owner
 * answers by calling set_lit.
 */
#include "scenes/personagem/class_card.hpp"

#include <fmt/printf.h>

#include "engine/ui/color_rect.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "ui/components/creature_sprite.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

using engine::MouseFilter;
using ui::UIKit;

// The node name is built from cls before cls_ takes the string by move, because a base is
// initialised ahead of the members.
ClassCard::ClassCard(std::string cls, const std::string& nome, int64_t level)
    : engine::PanelContainer("Card_" + cls), cls_(std::move(cls)) {
    set_default_cursor_shape(engine::CursorShape::PointingHand);
    auto* linha = make_child<engine::HBoxContainer>("Linha");
    linha->set_separation(10);
    // The containers and the strip ignore the pointer, so a press over them goes to the card's
    // on_gui_input.
    linha->set_mouse_filter(MouseFilter::Ignore);
    faixa_ = linha->make_child<engine::ColorRect>("Faixa");
    faixa_->set_custom_minimum_size({5, 0});
    faixa_->set_mouse_filter(MouseFilter::Ignore);
    sprite_ = linha->make_child<ui::CreatureSprite>("Sprite");
    sprite_->creature_id = cls_;
    sprite_->zoom = ZOOM_SPRITE;
    sprite_->dir = ui::CreatureSprite::DIR_S;
    sprite_->walking = false;
    sprite_->set_size_flags_vertical(engine::SIZE_SHRINK_CENTER);
    auto* textos = linha->make_child<engine::VBoxContainer>("Textos");
    textos->set_mouse_filter(MouseFilter::Ignore);
    textos->set_alignment(engine::BoxContainer::Alignment::Center);
    textos->set_size_flags_horizontal(engine::SIZE_EXPAND_FILL);
    textos->set_separation(2);
    nome_ = textos->add(
        UIKit::titulo(nome, 24, UIKit::cor("ouro_brilho"), engine::HorizontalAlignment::Left, 5));
    nome_->set_name("Nome");
    nivel_ = textos->add(UIKit::lbl(fmt::sprintf("Nivel %d", level), 19, UIKit::TEXTO,
                                    engine::HorizontalAlignment::Left, 5));
    nivel_->set_name("Nivel");
    // Has to come after the children are made, since set_lit uses faixa_ and sprite_; it also
    // gives the card its first style box.
    set_lit(false);
}

void ClassCard::set_lit(bool on) {
    lit_ = on;
    engine::Color fundo = UIKit::cor(on ? "pedra_clara" : "pedra_escura");
    fundo.a = on ? 0.98f : 0.95f;
    set_style_box(UIKit::margins(
        UIKit::box(fundo, 10, on ? UIKit::cor("ouro_brilho") : UIKit::cor("metal_velho"), 2), 8, 8,
        12, 8));
    faixa_->set_color(on ? UIKit::cor("ouro") : UIKit::cor("ouro_escuro"));
    sprite_->walking = on;
}

bool ClassCard::on_gui_input(const engine::InputEvent& ev) {
    // False leaves the event unhandled; a pick press is consumed once the signal has gone out.
    if (!engine::is_pick_press(ev)) return false;
    pressionado.emit(cls_);
    return true;
}

}  // namespace scenes
