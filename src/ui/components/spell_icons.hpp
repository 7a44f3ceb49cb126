#pragma once

#include <cstdint>
#include <memory>

#include "engine/core/variant.hpp"

namespace engine {
class Texture;
}

namespace ui {

// The icon of a spell: one frame of its effect or missile sheet. Effect sheets
// (assets/fx/effects/<id>.png) hold their frames in one row; missile sheets
// (assets/fx/missiles/<id>.png) a 3 by 3 grid of direction cells. Frame sizes
// and counts come from data/fx.json, read once.
class SpellIcons {
  public:
    static constexpr const char* FX_PATH = "data/fx.json";

    // From the spell's "fx": the first of "hit", "area" and "center" whose
    // effect image exists, else the missile, else the trail effect; none when
    // nothing fits.
    static std::shared_ptr<engine::Texture> of(const engine::Dictionary& spell);
    // The middle frame of the effect's sheet, or none.
    static std::shared_ptr<engine::Texture> effect(int64_t id);
    // The cell at column 2, row 1 of the missile's sheet, or none.
    static std::shared_ptr<engine::Texture> missile(int64_t id);
    // Forgets the table and the icons (the game data changed).
    static void reset();
};

}  // namespace ui
