#pragma once

#include <cstdint>

#include "engine/core/variant.hpp"

namespace world {

// One sprite used on a floor of a map: the drawing layers of the floor hold
// indices into a list of these.
struct TileRecord {
    int64_t a[2] = {0, 0};  // column and row of the sprite's cell on its atlas page
    int64_t s[2] = {1, 1};  // size in cells
    int64_t id = 0;         // the item id
    int64_t p = 0;          // atlas page
    double cob = 1.0;       // share of its cells the image covers
    bool parede = false;
    engine::Dictionary an;  // animation {"c", "d"}; empty when the entry has none

    engine::Dictionary to_dict() const {
        engine::Dictionary d{{"a", engine::Array{a[0], a[1]}},
                             {"s", engine::Array{s[0], s[1]}},
                             {"id", id},
                             {"p", p},
                             {"cob", cob},
                             {"parede", parede}};
        if (!an.empty()) d.set("an", an);
        return d;
    }
};

}  // namespace world
