#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"

namespace sim {

using engine::Vector2;

// One player's input for one tick. A zero field means "nothing this tick".
struct Cmd {
    int64_t seq = 0;      // numbered by the host; the world copies it to `last_seq`
    bool has_seq = true;  // false for a record without "seq": `last_seq` is then kept
    Vector2 move;         // walking direction, length limited to 1 when applied
    bool atk = false;     // basic attack
    int64_t skill = 0;    // skill slot 1..6, 0 = none
    int64_t potion = 0;   // 1 life, 2 mana, 0 none
    Vector2 aim;          // sets the facing when longer than 0.01
    Vector2 point;        // aimed ground point in tiles, (0, 0) = none

    // Optional extras that only tools and tests write.
    engine::Variant equip;            // item id to equip this tick (nil = none)
    engine::Variant unequip;          // slot to empty this tick (nil = none)
    std::vector<Vector2> move_extra;  // further moves applied after `move`

    bool operator==(const Cmd&) const = default;

    // The record form with the seven keys (and the extras when set).
    engine::Dictionary to_dict() const;
    // Missing or wrong-kind keys take their zero value; a missing "seq" is
    // remembered in `has_seq`.
    static Cmd from_dict(const engine::Dictionary& d);
};

// A command with exactly the seven keys (seq present).
Cmd make_cmd(int64_t seq = 0, Vector2 move = {}, bool atk = false, int64_t skill = 0,
             int64_t potion = 0, Vector2 aim = {}, Vector2 point = {});

}  // namespace sim
