/*
 * Fills its area with a plain background and a centred title made of a fixed line and the given
 * path. The children are built on entering the tree, not in the constructor.
 */
#include "scenes/tela_provisoria.hpp"

#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "ui/ui_kit.hpp"

namespace scenes {

TelaProvisoria::TelaProvisoria(std::string caminho)
    : engine::Control("TelaProvisoria"), caminho_(std::move(caminho)) {}

std::string TelaProvisoria::texto() const {
    return "Tela provisória\n" + caminho_;
}

void TelaProvisoria::on_enter_tree() {
    // Entering the tree again finds the children already there and adds no second set.
    if (child_count() > 0) return;
    set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    auto* fundo = make_child<engine::ColorRect>("Fundo", ui::UIKit::cor("fundo"));
    fundo->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    fundo->set_mouse_filter(engine::MouseFilter::Ignore);
    engine::Label* l = add(ui::UIKit::titulo(texto(), 40, ui::UIKit::GOLD));
    l->set_name("Nome");
    l->set_anchors_and_offsets_preset(engine::LayoutPreset::FullRect);
    l->set_vertical_alignment(engine::VerticalAlignment::Center);
}

}  // namespace scenes
