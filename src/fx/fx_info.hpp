#pragma once

#include <vector>

namespace fx {

// One entry of the effect table: an effect's frames or a missile's direction cells.
struct FxInfo {
    std::vector<double> dur;  // milliseconds per frame; at least one
    int w = 0;                // frame (effect) or direction cell (missile) size in pixels
    int h = 0;
    int fr = 0;               // frame count as the file states it
    std::vector<double> cum;  // end time of each frame in seconds (running sums of `dur`)

    // False for the empty record of an id the table lacks.
    bool valid() const { return !cum.empty(); }
    double total() const { return cum.empty() ? 0.0 : cum.back(); }
};

}  // namespace fx
