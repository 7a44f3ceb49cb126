#pragma once

#include "engine/core/variant.hpp"

namespace ui {

// One outfit for one sex, as data/outfits.json gives it: the layer count (1 body
// only, 3 body and two add-ons), the frame size, the walking frames and the
// anchor, and the optional mounted pose. Missing numbers read as 0, negative
// sizes and frame counts too (a frame of no size draws nothing). A layer count
// other than 3 reads as 1.
struct OutfitDef {
    int L = 1;
    int w = 0, h = 0;
    int wf = 0;
    int ax = 0, ay = 0;
    bool mounted = false;  // "mw" is present: the keys below hold the mounted pose
    int mw = 0, mh = 0;
    int mwf = 0;
    int max = 0, may = 0;

    static OutfitDef from(const engine::Dictionary& d);
    // A whole number of a sheet record: 0 when missing, within +-65536, and not
    // below 0 unless `may_be_negative`.
    static int number(const engine::Dictionary& d, const char* key, bool may_be_negative = false);
};

}  // namespace ui
