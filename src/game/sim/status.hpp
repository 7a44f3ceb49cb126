#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"

namespace sim {

class WorldSim;

// One entry of an entity's status list: "t" (dot, hot, slow, freeze, mark,
// curse), "key" (identity for merging), "tk" (ticks left) and the fields of
// its kind.
using StatusEntry = engine::Dictionary;
// An effect given to `apply`: an entry of a definition's "efeitos", times in
// seconds.
using EffectSpec = engine::Dictionary;

// Lays effects on entities and runs them each tick, and derives the
// modifiers that damage, movement and the monster update read.
class Status {
  public:
    static constexpr size_t MAX_STATUS = 10;

    // ctx: the cast that carries the effect {"id", "mult", "fator", "elem"}.
    static void apply(WorldSim& w, const Entity& src, Entity& dst, const EffectSpec& ef,
                      const engine::Dictionary& ctx, EventList& ev);
    // One tick of e's timers and statuses.
    static void update(WorldSim& w, Entity& e, EventList& ev);
    static bool has(const Entity& e, std::string_view t);

    // The entity that takes the credit for a blow of src: the owner of an
    // ally while the owner exists, else src itself.
    static Entity* credited(WorldSim& w, Entity& src);
    // Records the credit of a blow on dst: `last_hit_by`, and `dano_por` when
    // a player hurts a non-player.
    static void credit(WorldSim& w, Entity& src, Entity& dst);

  private:
    // One pulse of damage over time; true when it killed dst.
    static bool dot_damage(WorldSim& w, Entity* src, Entity& dst, int64_t d,
                           const std::string& elem, const engine::Variant& magia, EventList& ev);
};

}  // namespace sim
