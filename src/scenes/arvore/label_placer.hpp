#pragma once

#include <cstdint>
#include <unordered_map>
#include <vector>

#include "engine/core/math_types.hpp"

namespace scenes {

// Places text boxes so that none overlaps another: the caller offers a box at
// each of its candidate places in turn, and the first free one is kept. A grid
// of cells remembers which boxes lie where, so each test looks only at the
// boxes in the cells it covers.
class LabelPlacer {
  public:
    explicit LabelPlacer(float cell = 64.0f) : cell_(cell) {}

    void clear();
    // Keeps `box` and gives true when it overlaps no box kept so far.
    bool try_place(engine::Rect2 box);
    // Whether `box` overlaps a box kept so far; `add` keeps one unasked.
    bool overlaps(const engine::Rect2& box) const;
    void add(engine::Rect2 box);
    const std::vector<engine::Rect2>& placed() const { return placed_; }

  private:
    static int64_t key(int cx, int cy);
    template <typename F>
    void each_cell(const engine::Rect2& box, F&& f) const;

    float cell_;
    std::vector<engine::Rect2> placed_;
    std::unordered_map<int64_t, std::vector<int>> cells_;
};

}  // namespace scenes
