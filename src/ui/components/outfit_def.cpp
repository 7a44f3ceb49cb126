/*
 * Reads an outfit record into ints; the mounted fields keep 0 unless the record has "mw".
 */
#include "ui/components/outfit_def.hpp"

#include <algorithm>

namespace ui {

int OutfitDef::number(const engine::Dictionary& d, const char* key, bool may_be_negative) {
    // A stored 70000 reads as 65536, and -5 as 0 unless negatives are allowed. The clamp works in
    // 64 bits, before the narrowing to int.
    constexpr int64_t LIMIT = 1 << 16;
    return static_cast<int>(
        std::clamp<int64_t>(d.get_int(key, 0), may_be_negative ? -LIMIT : 0, LIMIT));
}

OutfitDef OutfitDef::from(const engine::Dictionary& d) {
    OutfitDef o;
    o.L = d.get_int("L", 1) == 3 ? 3 : 1;
    o.w = number(d, "w");
    o.h = number(d, "h");
    o.wf = number(d, "wf");
    o.ax = number(d, "ax", true);
    o.ay = number(d, "ay", true);
    o.mounted = d.has("mw");
    if (o.mounted) {
        o.mw = number(d, "mw");
        o.mh = number(d, "mh");
        o.mwf = number(d, "mwf");
        o.max = number(d, "max", true);
        o.may = number(d, "may", true);
    }
    return o;
}

}  // namespace ui
