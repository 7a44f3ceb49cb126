/*
 * Draws the grid of outfit colours and turns presses and drags on it into picks. Accepted pointer
 * events go through pick_at, which finds the cell with cell_at and emits `picked` only when that
 * cell is not yet the marked one. The owner can move the mark through set_selected without causing
 * a signal, so showing a look's colour here does not count as a pick.
 */
#include "scenes/lobby/outfit_paleta.hpp"

#include <cmath>

#include "engine/input/input_event.hpp"
#include "engine/render/draw_list.hpp"
#include "ui/outfit_palette.hpp"

namespace scenes {

OutfitPaleta::OutfitPaleta(std::string name) : engine::Control(std::move(name)) {
    set_mouse_filter(engine::MouseFilter::Stop);
}

engine::Vector2 OutfitPaleta::get_minimum_size() const {
    // No gap follows the last column or row: 19 * 26 - 2 = 492 wide and 7 * 26 - 2 = 180 high.
    return {float(COLS * PASSO - GAP), float(ROWS * PASSO - GAP)};
}

int OutfitPaleta::cell_at(engine::Vector2 p) {
    // Without this test a point left of row 1 would give column -1 and index 18, a cell of row 0.
    if (p.x < 0 || p.y < 0) return -1;
    const int col = static_cast<int>(std::floor(p.x / PASSO));
    const int row = static_cast<int>(std::floor(p.y / PASSO));
    if (col >= COLS || row >= ROWS) return -1;
    // Row by row: point (60, 30) falls in column 2 of row 1, index 21.
    const int i = row * COLS + col;
    return i < ui::OutfitPalette::COUNT ? i : -1;
}

void OutfitPaleta::set_selected(int index) {
    if (index == selected_) return;
    selected_ = index;
    queue_redraw();
}

void OutfitPaleta::pick_at(engine::Vector2 p) {
    const int i = cell_at(p);
    if (i < 0 || i == selected_) return;
    set_selected(i);
    picked.emit(i);
}

bool OutfitPaleta::on_gui_input(const engine::InputEvent& ev) {
    if (const auto* b = std::get_if<engine::MouseButtonEvent>(&ev)) {
        if (b->button != 1 || !b->pressed) return false;
        pick_at(b->position);
        return true;
    }
    if (const auto* m = std::get_if<engine::MouseMotionEvent>(&ev)) {
        // Motion counts only while bit 0 of the mask is set, so plain hovering picks nothing.
        if (!(m->button_mask & 1u)) return false;
        pick_at(m->position);
        return true;
    }
    if (const auto* t = std::get_if<engine::TouchEvent>(&ev)) {
        if (t->phase != engine::TouchEvent::Phase::Press) return false;
        pick_at(t->position);
        return true;
    }
    if (const auto* d = std::get_if<engine::TouchDragEvent>(&ev)) {
        pick_at(d->position);
        return true;
    }
    return false;
}

void OutfitPaleta::on_draw(engine::DrawList& list) {
    const auto celula = [](int i) {
        return engine::Rect2{{float((i % COLS) * PASSO), float((i / COLS) * PASSO)},
                             {float(CELL), float(CELL)}};
    };
    for (int i = 0; i < ui::OutfitPalette::COUNT; ++i) {
        if (i != selected_) list.draw_rect(celula(i), ui::OutfitPalette::palette_color(i));
    }
    // set_selected takes any index; one outside the palette simply draws no ring.
    if (selected_ < 0 || selected_ >= ui::OutfitPalette::COUNT) return;
    const engine::Rect2 r = celula(selected_);
    // A white ring 2 pixels out around a black one 1 pixel out: readable on
    // every colour of the palette.
    const auto crescer = [&r](float d) {
        // The corner moves by d, so the size grows by 2d: with d = 2 a cell of 24 becomes 28 and
        // just fills the gaps around it.
        return engine::Rect2{r.position - engine::Vector2{d, d},
                             r.size + engine::Vector2{d, d} * 2};
    };
    list.draw_rect(crescer(2), {1, 1, 1, 1});
    list.draw_rect(crescer(1), {0, 0, 0, 1});
    list.draw_rect(r, ui::OutfitPalette::palette_color(selected_));
}

}  // namespace scenes
