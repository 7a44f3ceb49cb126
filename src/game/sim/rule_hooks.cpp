/*
 * Builds the table of rule functions through which the simulation reaches combat, spells, loot,
 * progression and monster thinking. substitutes fills every entry with a minimal rule, so a world
 * can run without the full ones. defaults starts from that table and overwrites entries with the
 * full rules; idle_ticks and synthetic are the two it leaves as they are. Code calls the entries
 * through the table, as the monster attack does with w.rules.hit, so replacing an entry changes
 * the rule without touching the caller.
 */
#include "game/sim/rule_hooks.hpp"

#include <algorithm>
#include <vector>

#include "game/sim/catalogo_monstros.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/death.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/equipment.hpp"
#include "game/sim/loot.hpp"
#include "game/sim/monster_ai.hpp"
#include "game/sim/progression.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/spell_engine.hpp"
#include "game/sim/stats.hpp"
#include "game/sim/status.hpp"
#include "game/sim/world_sim.hpp"
#include "game/sim/zone_spec.hpp"

namespace sim {

namespace {

// A walled map of cols x rows with the start at its centre.
engine::Dictionary walled_map(int64_t cols, int64_t rows) {
    // Negative sizes become an empty map; otherwise a negative product would turn into a huge size
    // in the cast below.
    cols = std::max<int64_t>(cols, 0);
    rows = std::max<int64_t>(rows, 0);
    engine::PackedByteArray solid;
    solid.resize(static_cast<size_t>(cols * rows));
    for (int64_t y = 0; y < rows; ++y) {
        for (int64_t x = 0; x < cols; ++x) {
            // A map of 5 by 4 keeps 3 x 2 = 6 free tiles inside its wall. With two or fewer
            // columns or rows, every tile is wall.
            bool border = x == 0 || y == 0 || x == cols - 1 || y == rows - 1;
            solid.set(static_cast<size_t>(y * cols + x), border ? 1 : 0);
        }
    }
    // The start is the geometric centre: 5 columns give 2.5, the middle of a tile, while 4 give
    // 2.0, the line between two tiles.
    return engine::Dictionary{
        {"cols", cols},
        {"rows", rows},
        {"solid", solid},
        {"player_start", Vector2(static_cast<float>(cols) * 0.5f, static_cast<float>(rows) * 0.5f)},
        {"spawns", engine::Array()},
        {"boss", nullptr},
    };
}

}  // namespace

// Returns a fresh table on each call, so a caller can change entries without affecting anyone
// else. Most entries do nothing and answer with false, zero or an empty dictionary; the ones that
// do more are max_level, idle_ticks, fail, on_death and synthetic.
RuleHooks RuleHooks::substitutes() {
    RuleHooks h;
    h.apply_stats = [](Entity&, bool) {};
    h.equip = [](Entity&, const std::string&, EventList&) { return false; };
    h.unequip = [](Entity&, const std::string&, EventList&) { return false; };
    h.max_level = [] { return bal_int("player", "max_level", 30); };
    h.xp_at_level = [](int64_t) { return int64_t{0}; };
    h.mana_regen = [](int64_t) { return 0.0; };
    h.death_penalty = [](Entity&) { return int64_t{0}; };
    h.grant_xp = [](Entity&, int64_t, EventList&) {};
    h.xp_value = [](const Entity&) { return int64_t{0}; };
    h.roll = [](WorldSim&, const Entity&, const Entity*) { return engine::Dictionary(); };
    h.give = [](Entity&, const Entity&, engine::Dictionary&, EventList&) {};
    // The full function is used here too, so an idle wait takes the same single draw from the
    // world's generator under either table.
    h.idle_ticks = MonsterAi::idle_ticks;
    h.monster_update = [](WorldSim&, Entity&, EventList&) {};
    h.monster_def = [](const std::string&) { return engine::Dictionary(); };
    // Reports the refusal as an event and changes nothing on the entity.
    h.fail = [](Entity& p, int64_t slot, const std::string& motivo, EventList& ev) {
        ev.push_back(
            SimEvent{{"t", "cast_fail"}, {"src", p.id}, {"skill", slot}, {"motivo", motivo}});
    };
    h.dash_step = [](WorldSim&, Entity&, EventList&) {};
    h.process_actions = [](WorldSim&, Entity&, const Cmd&, EventList&) {};
    h.hit = [](WorldSim&, Entity&, Entity&, double, EventList&) { return int64_t{0}; };
    h.echo_skill = [](WorldSim&, Entity&, int64_t, const SpellRec&, EventList&) {};
    h.tick_buffs = [](Entity&) {};
    h.status_update = [](WorldSim&, Entity&, EventList&) {};
    h.cast = [](WorldSim&, Entity&, int64_t, const SpellRec&, EventList&) { return false; };
    h.apply_loadout = [](WorldSim*, Entity&) {};
    h.zone_pulse = [](WorldSim&, Entity*, ZoneSpec&, EventList&) {};
    h.update_channels = [](WorldSim&, EventList&) {};
    h.update_projectiles = [](WorldSim&, EventList&) {};
    h.update_traps = [](WorldSim&, EventList&) {};
    h.update_allies = [](WorldSim&, EventList&) {};
    h.on_kill = [](WorldSim&, Entity&, Entity&, const engine::Dictionary&, EventList&) {};
    h.land = [](WorldSim&, Entity&, const SpellRec&, EventList&) {};
    // Marks the death once and queues a non-player for removal at the end of
    // the step; corpses, credit and loot come with the full rule.
    h.on_death = [](WorldSim& w, Entity& e, EventList&) {
        // A second call for the same entity ends here, so its death is handled once.
        if (!e.alive) return;
        e.alive = false;
        // A dead player is marked but not queued, so this rule does not take it out of the world.
        if (e.is_player()) return;
        // The queue holds the value stored in by_id, so the entity is looked up by its id first;
        // one that is not registered there is not queued.
        auto it = w.by_id.find(e.id);
        // The search through remove_ keeps an entity that something else has already queued from
        // being listed twice.
        if (it != w.by_id.end() &&
            std::find(w.remove_.begin(), w.remove_.end(), it->second) == w.remove_.end())
            w.remove_.push_back(it->second);
    };
    h.synthetic = walled_map;
    return h;
}

// The table is built on the first call, and the language guarantees that this happens once even
// with several threads. It is handed out by non-const reference: a change made through it is seen
// by every later caller, whereas a copy can be altered on its own.
RuleHooks& RuleHooks::defaults() {
    static RuleHooks table = [] {
        RuleHooks h = substitutes();
        h.hit = [](WorldSim& w, Entity& src, Entity& dst, double mult, EventList& ev) {
            return Combat::hit(w, src, dst, mult, ev);
        };
        h.tick_buffs = Stats::tick_buffs;
        h.cast = SpellEngine::cast;
        h.zone_pulse = SpellEngine::zone_pulse;
        h.apply_loadout = SpellEngine::apply_loadout;
        h.update_channels = SpellEngine::update_channels;
        h.update_projectiles = SpellEngine::update_projectiles;
        h.update_traps = SpellEngine::update_traps;
        h.update_allies = SpellEngine::update_allies;
        h.on_kill = SpellEngine::on_kill;
        h.land = SpellEngine::land;
        h.status_update = Status::update;
        h.apply_stats = Progression::apply_stats;
        h.equip = Equipment::equip;
        h.unequip = Equipment::unequip;
        h.max_level = Progression::max_level;
        h.xp_at_level = Progression::xp_at_level;
        h.mana_regen = Progression::mana_regen;
        h.death_penalty = Progression::death_penalty;
        h.grant_xp = Progression::grant_xp;
        h.xp_value = Loot::xp_value;
        // Loot::roll takes a generator and not a world, so this adapter passes w.rng and keeps
        // loot draws in the world's one sequence.
        h.roll = [](WorldSim& w, const Entity& m, const Entity* killer) {
            return Loot::roll(w.rng, m, killer);
        };
        h.give = Loot::give;
        h.fail = Combat::fail;
        h.dash_step = Combat::dash_step;
        h.process_actions = Combat::process_actions;
        h.echo_skill = [](WorldSim& w, Entity& p, int64_t slot, const SpellRec& d, EventList& ev) {
            // An empty record is skipped, because the full rule takes the spell by reference and
            // needs one to exist.
            if (d) Combat::echo_skill(w, p, slot, *d, ev);
        };
        h.monster_update = MonsterAi::update;
        h.monster_def = CatalogoMonstros::def;
        // Replaces the minimal death rule outright; the one set in substitutes is not run as well.
        h.on_death = Death::on_death;
        return h;
    }();
    return table;
}

}  // namespace sim
