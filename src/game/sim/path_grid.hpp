#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math_types.hpp"

namespace sim {

class Collision;

// A path-finding grid over the tiles of one map: 8 neighbours, no corner
// cutting, move cost = step length x weight of the cell entered, straight-line
// estimate. Equal-cost candidates are taken in the order they were reached, so
// a path is the same on every run.
class PathGrid {
  public:
    static constexpr double VETO_WEIGHT = 40.0;

    // Solid tiles are blocked; vetoed tiles are blocked for monsters and cost
    // VETO_WEIGHT for players.
    void build(const Collision& col, const std::vector<uint8_t>& veto, bool monsters);
    bool built() const { return built_; }

    // Tile centres from floor(from) to floor(to), both clamped into the grid;
    // empty when either end is blocked, there is no route, or an input is not
    // finite.
    std::vector<engine::Vector2> find(engine::Vector2 from, engine::Vector2 to) const;

  private:
    struct Node {
        double f;
        uint64_t order;
        int32_t cell;
    };

    bool built_ = false;
    int64_t cols_ = 0;
    int64_t rows_ = 0;
    std::vector<uint8_t> blocked_;
    std::vector<double> weight_;
    // Scratch of one search, kept to avoid reallocating per call.
    mutable std::vector<double> g_;
    mutable std::vector<int32_t> parent_;
    mutable std::vector<uint32_t> seen_;
    mutable std::vector<uint8_t> closed_;
    mutable std::vector<Node> heap_;
    mutable uint32_t search_ = 0;
};

}  // namespace sim
