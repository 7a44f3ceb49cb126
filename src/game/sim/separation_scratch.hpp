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
    // Per grid cell: where its entries start in the slot buffers and where
    // they end (0 between passes), side by side as they are read together,
    // and one bit for whether it holds any, with a byte of margin so that the
    // bits of three neighbouring cells are read from two bytes.
    struct Run {
        int32_t first = 0, end = 0;
    };
    std::vector<Run> run;
    std::vector<uint8_t> occupied;
    std::vector<int32_t> used;  // the cells filled in this pass

    // Per entity index.
    std::vector<engine::Vector2> pos;
    std::vector<double> radius, factor;
    std::vector<int32_t> cell;    // grid cell, -1 for the dead
    std::vector<int32_t> cx, cy;  // its column and row
    std::vector<int32_t> slot;

    // Per slot: the living entities cell by cell, each cell's from the
    // highest index down, with what the pair tests read of them side by side.
    std::vector<int32_t> index;
    std::vector<engine::Vector2> slot_pos, push;
    std::vector<double> slot_radius, slot_factor;
    std::vector<int32_t> near;  // the slots near the entity at hand
};

}  // namespace sim
