#pragma once

#include <cstdint>
#include <string>

#include "engine/core/variant.hpp"

namespace world {

// One floor change of a floor: a cell that leads to a cell of another floor.
struct DegrauRecord {
    int64_t x = 0;  // cell of the floor change
    int64_t y = 0;
    std::string tipo;             // kind name
    int64_t dest[3] = {0, 0, 0};  // destination cell and its floor

    engine::Dictionary to_dict() const {
        return engine::Dictionary{
            {"x", x}, {"y", y}, {"tipo", tipo}, {"dest", engine::Array{dest[0], dest[1], dest[2]}}};
    }
};

}  // namespace world
