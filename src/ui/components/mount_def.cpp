/*
 * Turns one mount record into clamped ints through OutfitDef::number; the anchor and "rdy" may be
 * negative, the other fields may not.
 */
#include "ui/components/mount_def.hpp"

#include "ui/components/outfit_def.hpp"

namespace ui {

MountDef MountDef::from(const engine::Dictionary& d) {
    MountDef m;
    m.w = OutfitDef::number(d, "w");
    m.h = OutfitDef::number(d, "h");
    m.wf = OutfitDef::number(d, "wf");
    m.ax = OutfitDef::number(d, "ax", true);
    m.ay = OutfitDef::number(d, "ay", true);
    m.rdy = OutfitDef::number(d, "rdy", true);
    return m;
}

}  // namespace ui
