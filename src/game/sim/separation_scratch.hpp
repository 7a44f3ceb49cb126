#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math_types.hpp"

namespace sim {

// The buffers of the separation pass, kept by the world between ticks so that
// a tick allocates nothing. The grid's buffers are left empty after each pass
// (only the cells that were filled are emptied again), so that no pass pays
// for the whole grid.
struct SeparationScratch {
    // Per grid cell: the highest entity index in it (-1 when empty), and one
    // bit for whether it holds any, with a byte of margin so that the bits of
    // three neighbouring cells are read from two bytes.
    std::vector<int32_t> head;
    std::vector<uint8_t> occupied;

    // Per entity index.
    std::vector<engine::Vector2> pos, push;
    std::vector<double> radius, factor;
    std::vector<int32_t> cx, cy;  // grid cell; cx is -1 for the dead
    std::vector<int32_t> next;    // next lower index in the same cell, or -1
    std::vector<int32_t> near;    // the entities near the one at hand
};

}  // namespace sim
