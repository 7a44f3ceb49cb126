#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math_types.hpp"

namespace sim {

using engine::Vector2;

// The tile grid of one map: one byte per tile, nonzero = blocked. Tiles outside
// the grid are solid for every test, so nothing moves out of the map.
class Collision {
  public:
    static constexpr double STEP = 0.15;  // longest sub-step of sliding movement
    // Larger grids are refused (left empty, all solid) instead of allocated.
    static constexpr int64_t MAX_TILES = int64_t{1} << 26;

    // `solid` is cut or padded with free tiles to cols x rows; negative sizes
    // count as 0. Returns false when the grid was refused for its size.
    bool setup(int64_t cols, int64_t rows, const std::vector<uint8_t>& solid);

    bool is_solid(int64_t tx, int64_t ty) const;
    bool circle_hits(Vector2 p, double r) const;
    bool is_free(Vector2 p, double r) const { return !circle_hits(p, r); }
    // The centre after moving by delta, sliding along walls. A body that starts
    // overlapping a wall moves freely until it stands clear (but stays over the
    // grid), then collides normally. A non-finite input moves nothing; a move
    // longer than the grid's width plus height goes that far at most.
    Vector2 move_circle(Vector2 p, Vector2 delta, double r) const;
    // Whether a circle can be swept from a to b without touching a solid tile;
    // false for non-finite input.
    bool line_clear(Vector2 a, Vector2 b, double r) const;

    int64_t cols = 0;
    int64_t rows = 0;
    // Written through setup only: the map of open ground below is made from it.
    std::vector<uint8_t> solid;

  private:
    // One bit per tile, set where the tile and the eight around it are free
    // and on the grid: a circle of radius up to 1 centred there hits nothing,
    // which answers most tests of bodies in the open without reading tiles.
    std::vector<uint64_t> open_;
    bool in_open(double px, double py) const;
};

}  // namespace sim
