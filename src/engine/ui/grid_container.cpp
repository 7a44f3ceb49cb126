/*
 * Sizes a grid from the minimum sizes of its children and places each child in its cell. measure
 * finds the column widths and row heights; get_minimum_size adds them up with the separations,
 * while sort_children first widens the expanding ones to fill the control. Both rely on the order
 * of placed_children, where child i sits in column i % columns and row i / columns. The setters
 * announce the new minimum size and then lay out again.
 */
#include "engine/ui/grid_container.hpp"

#include <algorithm>
#include <cmath>

#include "engine/ui/theme.hpp"

namespace engine {

GridContainer::GridContainer(std::string name) : Container(std::move(name)) {}

void GridContainer::set_columns(int n) {
    columns_ = std::max(1, n);
    update_minimum_size();
    layout_children();
}

float GridContainer::h_separation() const {
    // Any negative h_sep_ means the theme's value, so setting -1 goes back to it.
    return h_sep_ >= 0.0f ? h_sep_ : theme().constant("h_separation");
}

float GridContainer::v_separation() const {
    return v_sep_ >= 0.0f ? v_sep_ : theme().constant("v_separation");
}

void GridContainer::set_h_separation(float px) {
    h_sep_ = px;
    update_minimum_size();
    layout_children();
}

void GridContainer::set_v_separation(float px) {
    v_sep_ = px;
    update_minimum_size();
    layout_children();
}

void GridContainer::measure(std::vector<float>& cols, std::vector<float>& rows) const {
    std::vector<Control*> kids = placed_children();
    size_t n_cols = std::min(static_cast<size_t>(columns_), kids.size());
    // Rounds up: 7 children in 3 columns give (7 + 2) / 3 = 3 rows. Columns are capped at the
    // number of children, so unused ones add no separation, and an empty grid gets 0 rows without
    // dividing by zero.
    size_t n_rows = n_cols ? (kids.size() + n_cols - 1) / n_cols : 0;
    cols.assign(n_cols, 0.0f);
    rows.assign(n_rows, 0.0f);
    for (size_t i = 0; i < kids.size(); ++i) {
        Vector2 m = kids[i]->combined_minimum_size();
        cols[i % n_cols] = std::max(cols[i % n_cols], m.x);
        rows[i / n_cols] = std::max(rows[i / n_cols], m.y);
    }
}

Vector2 GridContainer::get_minimum_size() const {
    std::vector<float> cols, rows;
    measure(cols, rows);
    float w = 0.0f, h = 0.0f;
    for (float c : cols) w += c;
    for (float r : rows) h += r;
    if (cols.size() > 1) w += h_separation() * static_cast<float>(cols.size() - 1);
    if (rows.size() > 1) h += v_separation() * static_cast<float>(rows.size() - 1);
    return {w, h};
}

void GridContainer::sort_children() {
    std::vector<Control*> kids = placed_children();
    std::vector<float> cols, rows;
    measure(cols, rows);
    // Also keeps the unsigned n_cols - 1 below from wrapping around.
    if (cols.empty()) return;
    size_t n_cols = cols.size();
    std::vector<bool> col_expand(n_cols, false), row_expand(rows.size(), false);
    for (size_t i = 0; i < kids.size(); ++i) {
        if (kids[i]->size_flags_horizontal() & SIZE_EXPAND) col_expand[i % n_cols] = true;
        if (kids[i]->size_flags_vertical() & SIZE_EXPAND) row_expand[i / n_cols] = true;
    }
    auto spread = [](std::vector<float>& len, const std::vector<bool>& expand, float room) {
        float used = 0.0f;
        int n = 0;
        for (size_t i = 0; i < len.size(); ++i) {
            used += len[i];
            if (expand[i]) ++n;
        }
        if (n == 0 || room <= used) return;
        // Whole pixels keep cell edges sharp: widths 50 and 30, both expanding in 101 pixels, each
        // grow by floor(21 / 2) = 10, and the odd pixel stays free at the end. When room is short,
        // the early return leaves the minimum sizes and the grid runs over its edge.
        float each = std::floor((room - used) / static_cast<float>(n));
        for (size_t i = 0; i < len.size(); ++i)
            if (expand[i]) len[i] += each;
    };
    float hs = h_separation(), vs = v_separation();
    spread(cols, col_expand, size().x - hs * static_cast<float>(n_cols - 1));
    spread(rows, row_expand, size().y - vs * static_cast<float>(rows.size() - 1));
    float y = 0.0f;
    for (size_t r = 0; r < rows.size(); ++r) {
        float x = 0.0f;
        for (size_t c = 0; c < n_cols; ++c) {
            size_t i = r * n_cols + c;
            if (i >= kids.size()) break;
            fit_child_in_rect(kids[i], Rect2{{x, y}, {cols[c], rows[r]}});
            x += cols[c] + hs;
        }
        y += rows[r] + vs;
    }
}

}  // namespace engine
