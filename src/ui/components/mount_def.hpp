#pragma once

#include "engine/core/variant.hpp"

namespace ui {

// One mount of data/outfits.json: frame size, walking frames, anchor, and the
// pixels added to the rider's anchor y when the outfit has no mounted pose.
// Missing numbers read as 0, negative sizes and frame counts too.
struct MountDef {
    int w = 0, h = 0;
    int wf = 0;
    int ax = 0, ay = 0;
    int rdy = 0;

    static MountDef from(const engine::Dictionary& d);
};

}  // namespace ui
