/*
 * Keeps the accepted boxes in a list and files each one's index under the grid cells it touches. A
 * test walks the cells of the offered box in the same way and compares exact edges with the boxes
 * filed there, so two boxes that overlap always meet in some cell.
 */
#include "scenes/arvore/label_placer.hpp"

#include <cmath>

namespace scenes {

namespace {

// Boxes that only share an edge do not overlap.
bool overlap(const engine::Rect2& a, const engine::Rect2& b) {
    return a.position.x < b.position.x + b.size.x && b.position.x < a.position.x + a.size.x &&
           a.position.y < b.position.y + b.size.y && b.position.y < a.position.y + a.size.y;
}

}  // namespace

void LabelPlacer::clear() {
    placed_.clear();
    cells_.clear();
}

// The cast to unsigned keeps a negative `cy` from spreading its sign bits over `cx` in the high
// half.
int64_t LabelPlacer::key(int cx, int cy) {
    return (static_cast<int64_t>(cx) << 32) ^ static_cast<uint32_t>(cy);
}

template <typename F>
void LabelPlacer::each_cell(const engine::Rect2& box, F&& f) const {
    // Floor puts -0.5 in cell -1, not 0. With cells of 64, a box from x 100 to 150 covers columns
    // 1 to 2.
    int x0 = static_cast<int>(std::floor(box.position.x / cell_));
    int y0 = static_cast<int>(std::floor(box.position.y / cell_));
    int x1 = static_cast<int>(std::floor((box.position.x + box.size.x) / cell_));
    int y1 = static_cast<int>(std::floor((box.position.y + box.size.y) / cell_));
    for (int cy = y0; cy <= y1; ++cy)
        for (int cx = x0; cx <= x1; ++cx) f(key(cx, cy));
}

bool LabelPlacer::overlaps(const engine::Rect2& box) const {
    bool hit = false;
    each_cell(box, [&](int64_t k) {
        // The walk cannot be stopped from here, so the remaining cells return at once.
        if (hit) return;
        auto it = cells_.find(k);
        if (it == cells_.end()) return;
        for (int i : it->second)
            if (overlap(placed_[i], box)) {
                hit = true;
                return;
            }
    });
    return hit;
}

void LabelPlacer::add(engine::Rect2 box) {
    int i = static_cast<int>(placed_.size());
    placed_.push_back(box);
    each_cell(box, [&](int64_t k) { cells_[k].push_back(i); });
}

bool LabelPlacer::try_place(engine::Rect2 box) {
    // Written as a negation so that a NaN size is refused along with zero and negative ones.
    if (!(box.size.x > 0 && box.size.y > 0) || overlaps(box)) return false;
    add(box);
    return true;
}

}  // namespace scenes
