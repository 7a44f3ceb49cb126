/*
 * Finds tile routes with A* over flat arrays indexed by y * cols + x. build copies walls and
 * vetoes into the grid and sizes the scratch arrays, and find reuses those arrays on each call.
 * build has to come first: before it the grid has no columns and find returns an empty path. find
 * is const yet writes the shared scratch, so two searches on one grid must not run at the same
 * time.
 */
#include "game/sim/path_grid.hpp"

#include <algorithm>
#include <cmath>

#include "game/sim/collision.hpp"

namespace sim {

namespace {

constexpr double SQRT2 = 1.4142135623730951;

// The standard heap keeps its greatest element on top, so ordering by "worse" brings up the lowest
// f, and among equals the earliest order.
bool worse(double fa, uint64_t oa, double fb, uint64_t ob) {
    return fa > fb || (fa == fb && oa > ob);
}

int64_t clamp_tile(float v, int64_t n) {
    double f = std::floor(static_cast<double>(v));
    return static_cast<int64_t>(std::clamp(f, 0.0, static_cast<double>(n - 1)));
}

}  // namespace

void PathGrid::build(const Collision& col, const std::vector<uint8_t>& veto, bool monsters) {
    cols_ = col.cols;
    rows_ = col.rows;
    size_t n = static_cast<size_t>(cols_ * rows_);
    blocked_.assign(n, 0);
    weight_.assign(n, 1.0);
    for (size_t i = 0; i < n; ++i) {
        if (col.solid[i] != 0) {
            blocked_[i] = 1;
        } else if (i < veto.size() && veto[i] != 0) {
            if (monsters) {
                blocked_[i] = 1;
            } else {
                // One such tile costs 40 where a plain one costs 1, so a detour is taken when it
                // adds less than 39. No weight may fall below 1, or the straight-line estimate
                // could exceed the real cost and the route found might not be the cheapest.
                weight_[i] = VETO_WEIGHT;
            }
        }
    }
    g_.assign(n, 0.0);
    parent_.assign(n, -1);
    seen_.assign(n, 0);
    closed_.assign(n, 0);
    search_ = 0;
    built_ = true;
}

std::vector<engine::Vector2> PathGrid::find(engine::Vector2 from, engine::Vector2 to) const {
    std::vector<engine::Vector2> out;
    if (cols_ <= 0 || rows_ <= 0) return out;
    // Clamping does not remove a NaN, and casting one to an integer is undefined.
    if (!std::isfinite(from.x) || !std::isfinite(from.y) || !std::isfinite(to.x) ||
        !std::isfinite(to.y))
        return out;
    int64_t sx = clamp_tile(from.x, cols_), sy = clamp_tile(from.y, rows_);
    int64_t ex = clamp_tile(to.x, cols_), ey = clamp_tile(to.y, rows_);
    int32_t start = static_cast<int32_t>(sy * cols_ + sx);
    int32_t goal = static_cast<int32_t>(ey * cols_ + ex);
    if (blocked_[static_cast<size_t>(start)] || blocked_[static_cast<size_t>(goal)]) return out;

    // A new search number marks every cell unseen without clearing the arrays.
    if (++search_ == 0) {
        // After the counter wraps, old marks could equal a new search number, so they are wiped
        // and 0 stays reserved for "never seen".
        std::fill(seen_.begin(), seen_.end(), 0);
        search_ = 1;
    }
    auto estimate = [&](int64_t x, int64_t y) {
        double dx = static_cast<double>(x - ex), dy = static_cast<double>(y - ey);
        return std::sqrt(dx * dx + dy * dy);
    };
    auto cmp = [](const Node& a, const Node& b) { return worse(a.f, a.order, b.f, b.order); };
    heap_.clear();
    uint64_t order = 0;
    seen_[static_cast<size_t>(start)] = search_;
    closed_[static_cast<size_t>(start)] = 0;
    g_[static_cast<size_t>(start)] = 0.0;
    parent_[static_cast<size_t>(start)] = -1;
    heap_.push_back({estimate(sx, sy), order++, start});

    static constexpr int DX[8] = {1, -1, 0, 0, 1, 1, -1, -1};
    static constexpr int DY[8] = {0, 0, 1, -1, 1, -1, 1, -1};
    bool found = false;
    while (!heap_.empty()) {
        std::pop_heap(heap_.begin(), heap_.end(), cmp);
        Node cur = heap_.back();
        heap_.pop_back();
        size_t ci = static_cast<size_t>(cur.cell);
        // A cell is pushed again when a cheaper way to it turns up; its older entry is dropped
        // here.
        if (closed_[ci]) continue;
        closed_[ci] = 1;
        // Tested when the goal is taken from the heap, not when it is first reached, because a
        // cheaper way may still be waiting.
        if (cur.cell == goal) {
            found = true;
            break;
        }
        int64_t cx = cur.cell % cols_, cy = cur.cell / cols_;
        for (int k = 0; k < 8; ++k) {
            int64_t nx = cx + DX[k], ny = cy + DY[k];
            if (nx < 0 || ny < 0 || nx >= cols_ || ny >= rows_) continue;
            size_t ni = static_cast<size_t>(ny * cols_ + nx);
            if (blocked_[ni]) continue;
            bool diagonal = DX[k] != 0 && DY[k] != 0;
            // Going from (2,2) to (3,3) needs both (3,2) and (2,3) free.
            if (diagonal && (blocked_[static_cast<size_t>(cy * cols_ + nx)] ||
                             blocked_[static_cast<size_t>(ny * cols_ + cx)]))
                continue;
            double g = g_[ci] + (diagonal ? SQRT2 : 1.0) * weight_[ni];
            // seen_ is checked first because g_ and closed_ may still hold values of an earlier
            // search.
            if (seen_[ni] == search_ && (closed_[ni] || g >= g_[ni])) continue;
            seen_[ni] = search_;
            closed_[ni] = 0;
            g_[ni] = g;
            parent_[ni] = cur.cell;
            heap_.push_back({g + estimate(nx, ny), order++, static_cast<int32_t>(ni)});
            std::push_heap(heap_.begin(), heap_.end(), cmp);
        }
    }
    if (!found) return out;
    // Follows the parents back to the start, whose parent is -1. In a grid of 10 columns, cell 23
    // gives (3.5, 2.5). Equal ends give a single point.
    for (int32_t c = goal; c != -1; c = parent_[static_cast<size_t>(c)]) {
        out.push_back({static_cast<float>(c % cols_) + 0.5f, static_cast<float>(c / cols_) + 0.5f});
    }
    std::reverse(out.begin(), out.end());
    return out;
}

}  // namespace sim
