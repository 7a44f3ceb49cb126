#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "engine/core/variant.hpp"
#include "game/sim/cmd.hpp"
#include "game/sim/sim_event.hpp"
#include "game/sim/spell_rec.hpp"

namespace sim {

struct Entity;
struct ZoneSpec;
class WorldSim;

// The operations of the rule modules (stats, statuses, combat, actions,
// progression, loot, spells, monster behaviour, map adapter) that the world
// and its step call. Every world copies `defaults()` when it is built; each
// rule module puts its real operation into `defaults()` in place of the
// simple substitute, and tests may replace entries of one world.
struct RuleHooks {
    // Progression: hp_max, mana_max, atk and def from level, class, stats and
    // equipment; with full_heal also hp and mana to their maxima.
    std::function<void(Entity& p, bool full_heal)> apply_stats;
    // Equipment: true when the change was made.
    std::function<bool(Entity& p, const std::string& item_id, EventList& ev)> equip;
    std::function<bool(Entity& p, const std::string& slot, EventList& ev)> unequip;
    std::function<int64_t()> max_level;
    std::function<int64_t(int64_t level)> xp_at_level;
    std::function<double(int64_t level)> mana_regen;  // mana per second
    std::function<int64_t(Entity& p)> death_penalty;  // experience lost
    std::function<void(Entity& p, int64_t amount, EventList& ev)> grant_xp;
    std::function<int64_t(const Entity& m)> xp_value;
    // Loot: the drop of a dead monster for one credited player (drawing from
    // the world's generator), then its hand-over, which raises "loot".
    std::function<engine::Dictionary(WorldSim& w, const Entity& m, const Entity* killer)> roll;
    std::function<void(Entity& p, const Entity& m, engine::Dictionary& loot, EventList& ev)> give;

    // Monster behaviour: the idle wait (one draw) and one thinking tick.
    std::function<int64_t(WorldSim& w)> idle_ticks;
    std::function<void(WorldSim& w, Entity& m, EventList& ev)> monster_update;
    // Monster catalogue: the definition of a slug, empty when unknown.
    std::function<engine::Dictionary(const std::string& slug)> monster_def;

    // Player actions and combat.
    std::function<void(Entity& p, int64_t slot, const std::string& motivo, EventList& ev)> fail;
    std::function<void(WorldSim& w, Entity& p, EventList& ev)> dash_step;
    std::function<void(WorldSim& w, Entity& p, const Cmd& cmd, EventList& ev)> process_actions;
    std::function<int64_t(WorldSim& w, Entity& src, Entity& dst, double mult, EventList& ev)> hit;
    // The re-run of a class skill slot by an echo: no checks, no costs.
    std::function<void(WorldSim& w, Entity& p, int64_t slot, const SpellRec& d, EventList& ev)>
        echo_skill;

    // Stats and statuses.
    std::function<void(Entity& p)> tick_buffs;
    std::function<void(WorldSim& w, Entity& e, EventList& ev)> status_update;

    // Spell engine.
    std::function<bool(WorldSim& w, Entity& p, int64_t slot, const SpellRec& d, EventList& ev)>
        cast;
    std::function<void(WorldSim* w, Entity& p)> apply_loadout;
    std::function<void(WorldSim& w, Entity* owner, ZoneSpec& zone, EventList& ev)> zone_pulse;
    std::function<void(WorldSim& w, EventList& ev)> update_channels;
    std::function<void(WorldSim& w, EventList& ev)> update_projectiles;
    std::function<void(WorldSim& w, EventList& ev)> update_traps;
    std::function<void(WorldSim& w, EventList& ev)> update_allies;
    std::function<void(WorldSim& w, Entity& src, Entity& dst, const engine::Dictionary& hook,
                       EventList& ev)>
        on_kill;
    std::function<void(WorldSim& w, Entity& p, const SpellRec& s, EventList& ev)> land;

    // World step: the death of an entity whose hit points reached 0 (called by
    // combat and statuses); a second call for the same death does nothing.
    std::function<void(WorldSim& w, Entity& e, EventList& ev)> on_death;

    // Map adapter: a walled map of that size, no spawns, start at the centre.
    std::function<engine::Dictionary(int64_t cols, int64_t rows)> synthetic;

    // The table every new world starts from.
    static RuleHooks& defaults();
    // The simple substitutes, for tests that want the bare world.
    static RuleHooks substitutes();
};

}  // namespace sim
