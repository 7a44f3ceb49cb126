#pragma once

#include <memory>

#include "engine/core/variant.hpp"

namespace sim {

// A resolved spell record. The slot map, zones, projectiles, beams and traps
// hold the same record, and the spell engine writes working keys into it (the
// slot cast from, cached hit options, once-per-tick marks), so it is shared by
// pointer instead of copied.
using SpellRec = std::shared_ptr<engine::Dictionary>;

inline SpellRec make_spell_rec(engine::Dictionary d = {}) {
    return std::make_shared<engine::Dictionary>(std::move(d));
}

}  // namespace sim
