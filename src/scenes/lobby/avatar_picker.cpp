/*
 * Fills a scrolling grid with one cell per portrait and passes a cell's pick on as the window's
 * own signal. A pick does not move the selection by itself; the owner calls select() for that.
 */
#include "scenes/lobby/avatar_picker.hpp"

#include "engine/ui/grid_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "engine/ui/v_box_container.hpp"
#include "scenes/lobby/avatar_cell.hpp"
#include "ui/components/avatars.hpp"

namespace scenes {

AvatarPicker::AvatarPicker() : ui::MedWindow("EscolherAvatar") {
    set_titulo("Escolha seu avatar");
    area_ = content()->make_child<engine::ScrollContainer>("Rolagem");
    // Eight cells with their gaps, and room for the scroll bar.
    area_->set_custom_minimum_size({COLS_SHOWN * (CELL_PX + GAP) + 22, AREA_H});
    auto* grade = area_->make_child<engine::GridContainer>("Grade");
    grade->set_columns(COLS_SHOWN);
    grade->set_h_separation(GAP);
    grade->set_v_separation(GAP);
    buttons_.reserve(ui::Avatars::COUNT);
    for (int i = 0; i < ui::Avatars::COUNT; ++i) {
        auto* c = grade->add(std::make_unique<AvatarCell>(i, CELL_PX));
        c->picked.connect(*this, [this](int n) { picked.emit(n); });
        buttons_.push_back(c);
    }
}

void AvatarPicker::select(int i) {
    // An index that no cell has, such as -1, leaves the whole grid unselected.
    for (AvatarCell* c : buttons_) c->set_selected(c->index() == i);
}

void AvatarPicker::fit_to(engine::Vector2 viewport) {
    // Named with its class because this one-argument fit_to hides the base's version.
    MedWindow::fit_to(viewport, FRACAO);
}

}  // namespace scenes
