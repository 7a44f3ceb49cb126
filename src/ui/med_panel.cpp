/*
 * Gives each panel its own `MedFrame` skin at construction, so changing one panel's skin leaves
 * the others alone.
 */
#include "ui/med_panel.hpp"

#include <memory>

#include "ui/med_frame.hpp"
#include "ui/ui_kit.hpp"

namespace ui {

MedPanel::MedPanel(std::string name) : engine::PanelContainer(std::move(name)) {
    auto skin = std::make_shared<MedFrame>();
    skin->setup(UIKit::cor("pedra_escura"), UIKit::cor("metal_velho"), UIKit::cor("ouro"), 8, true);
    set_style_box(skin);
}

}  // namespace ui
