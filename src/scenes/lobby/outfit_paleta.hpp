#pragma once

#include <string>

#include "engine/core/signal.hpp"
#include "engine/ui/control.hpp"
#include "ui/escolhivel.hpp"

namespace scenes {

// The 133 outfit colours in 19 columns by 7 rows of 24-pixel cells with
// 2-pixel gaps. Pressing, or dragging with the button or finger held, picks
// the cell under the pointer, so a drag recolours at every cell it crosses.
class OutfitPaleta : public engine::Control, public ui::Escolhivel {
  public:
    static constexpr int CELL = 24;
    static constexpr int GAP = 2;
    static constexpr int COLS = 19;
    static constexpr int ROWS = 7;
    static constexpr int PASSO = CELL + GAP;

    explicit OutfitPaleta(std::string name = "Paleta");

    // The cell at a point of the palette (a point in a gap counts for the
    // cell before it); -1 outside the palette.
    static int cell_at(engine::Vector2 p);

    int selected() const { return selected_; }
    // Marks a cell without emitting anything.
    void set_selected(int index);

    engine::Vector2 get_minimum_size() const override;

    // A new cell was picked by the pointer.
    engine::Signal<int> picked;

  protected:
    bool on_gui_input(const engine::InputEvent& ev) override;
    void on_draw(engine::DrawList& list) override;

  private:
    void pick_at(engine::Vector2 p);

    int selected_ = 0;
};

}  // namespace scenes
