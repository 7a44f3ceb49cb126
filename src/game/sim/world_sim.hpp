#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "game/sim/beam_channel.hpp"
#include "game/sim/boss_spawn.hpp"
#include "game/sim/collision.hpp"
#include "game/sim/corpse.hpp"
#include "game/sim/echo_record.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/monster_projectile.hpp"
#include "game/sim/path_grid.hpp"
#include "game/sim/rng.hpp"
#include "game/sim/rule_hooks.hpp"
#include "game/sim/separation_scratch.hpp"
#include "game/sim/sim_event.hpp"
#include "game/sim/sim_interface.hpp"
#include "game/sim/spawn_group.hpp"
#include "game/sim/spell_projectile.hpp"
#include "game/sim/spell_rec.hpp"
#include "game/sim/spell_trap.hpp"
#include "game/sim/world_step.hpp"
#include "game/sim/zone_spec.hpp"

namespace sim {

// The world of one map: its entities, collision grid and masks, spawns, ground
// zones, echoes, projectiles, corpses, kill log, waiting events and the one
// generator every random decision of the world draws from. Rule modules are
// stateless and work on a world handed to them.
//
// Fields ending in "_" belong to the world, but the network mirror's scratch
// world and the skill preview also write `tick`, `entities`, `by_id`, `plist_`
// and empty the lists of zones, projectiles, echoes, corpses and events, so
// they stay public.
class WorldSim final : public SimInterface {
  public:
    static constexpr double PARTY_BONUS = 0.2;
    static constexpr double PARTY_ALCANCE = 20.0;
    static constexpr size_t MAX_CORPSES = 24;
    static constexpr size_t MAX_KILL_LOG = 60;

    struct Created {
        bool ok = false;
        std::string error;
        std::unique_ptr<WorldSim> world;
    };
    // Builds a world after checking the tuning table once: an incomplete
    // table gives no world and an error naming the missing key.
    static Created create(int64_t seed = 1, const engine::Dictionary& map = {});

    // Builds the world directly; the caller vouches for the table (tests and
    // hosts that checked `balance_problem`).
    explicit WorldSim(int64_t seed = 1, const engine::Dictionary& map = {},
                      RuleHooks rules = RuleHooks::defaults());
    WorldSim(const WorldSim&) = delete;
    WorldSim& operator=(const WorldSim&) = delete;

    void load_map(const engine::Dictionary& map);

    // --- simulation interface ---
    // Advances the world by one tick; commands for ids that are not players
    // are ignored.
    EventList step(const CmdMap& cmds = {}) override;
    Entity* get_entity(int64_t id) const override;
    const std::vector<EntityPtr>& players() const override { return plist_; }
    Entity* add_player(Vector2 pos = {-1.0f, -1.0f}, const std::string& cls = "knight") override;
    std::vector<int64_t> removidos() override;
    bool em_pz(Vector2 pos) const override;
    std::vector<Vector2> astar_path(Vector2 from, Vector2 to) override {
        return astar_path(from, to, false);
    }
    // With `monstro`, the monsters' grid: cells they may not enter cost more.
    std::vector<Vector2> astar_path(Vector2 from, Vector2 to, bool monstro);
    bool equip_item(Entity& p, const std::string& id, EventList& ev) override;
    bool unequip_item(Entity& p, const std::string& slot, EventList& ev) override;

    // --- services for the rule modules ---
    Entity* nearest_player(Vector2 pos, double maxd, bool ignorar_pz = false) const;
    Vector2 move_entity(const Entity& e, Vector2 delta) const;
    Entity* add_monster(const std::string& type, Vector2 pos, bool summoned = false);
    // None when the table's "boss" section lacks the type.
    Entity* add_boss(const std::string& type, Vector2 pos);
    Entity* add_ally(const Entity& owner, const std::string& slug, Vector2 pos,
                     const engine::Dictionary& d, EventList& ev);
    void remove_ally(Entity& a, EventList& ev);
    void add_zone(int64_t owner_id, ZoneSpec spec);
    void cast_spell(Entity& p, int64_t slot, const SpellRec& d, EventList& ev);
    int64_t kills_recent(int64_t pid, int64_t window_tk) const;
    std::optional<Corpse> take_corpse(Vector2 pt, double reach);
    int64_t next_pproj() { return next_pp_++; }
    void spawn_projectile(const Entity& owner, Vector2 dir, EventList& ev);
    void run_kill_hook(Entity& src, Entity& dst, const engine::Dictionary& hook, EventList& ev);
    void run_land_hook(Entity& p, const SpellRec& s, EventList& ev);
    bool pz_bloqueia(const Entity* src, const Entity& dst) const;
    void on_death(Entity& e, EventList& ev) { rules.on_death(*this, e, ev); }
    // Whether monsters may not enter the tile under pos.
    bool vetoed(Vector2 pos) const;

    // --- operations of the game server ---
    void remove_player(Entity* p, EventList& ev);
    // The digest the server computes: tick, generator, per entity id, alive,
    // position, hp, mana, AI state, level, xp, gold, phase, status count,
    // shield, then the projectiles.
    uint32_t state_hash() const;
    // `state_hash` followed by every other field the rules change: the
    // determinism check of tests.
    uint32_t full_hash() const;
    void set_player_level(Entity& p, int64_t lvl);

    // Registers a made entity (entities, by_id; players also join plist_).
    void register_entity(const EntityPtr& e);

    // --- state ---
    RuleHooks rules;
    int64_t seed_value;
    Rng rng;
    std::unordered_map<int64_t, EntityPtr> by_id;  // lookups only, never iterated
    std::vector<SpawnGroup> spawn_groups;
    Vector2 player_start;
    PathGrid astar;
    PathGrid astar_mon;
    std::vector<uint8_t> mon_veto;
    std::vector<ZoneSpec> zones;
    std::vector<BeamChannel> channels;
    std::vector<SpellTrap> traps;
    std::vector<Corpse> corpses;
    std::map<int64_t, std::vector<int64_t>> kill_log;
    std::vector<EchoRecord> echoes;
    bool respawn_monstros = false;
    bool credito_compartilhado = false;
    std::vector<uint8_t> pz;
    int64_t pz_cols = 0;
    bool zona_segura = false;

    int64_t next_id_ = 1;
    int64_t next_proj_ = 1;
    int64_t next_pp_ = 1;
    std::vector<EntityPtr> plist_;
    std::vector<SimEvent> pending_;
    std::vector<EntityPtr> remove_;
    std::vector<int64_t> removidos_;
    std::optional<BossSpawn> boss_def_;
    SeparationScratch separation_;

  private:
    EntityPtr make_monster(const engine::Dictionary& d, const std::string& kind,
                           const std::string& type, Vector2 pos);
    void take_out(const EntityPtr& e);
};

}  // namespace sim
