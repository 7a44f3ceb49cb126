#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "game/sim/collision.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/monster_projectile.hpp"
#include "game/sim/sim_event.hpp"
#include "game/sim/spell_projectile.hpp"
#include "game/sim/world_step.hpp"

namespace sim {

using EntityPtr = std::shared_ptr<Entity>;

// What the match view, the HUD and the input read and call of a running
// world, whether it is the local one or the network mirror of the server's.
// The state they read (tick, entities, collision grid, projectiles) is held
// here as plain fields, because the rules read and write it on every tick;
// the calls are virtual. A world that must stay deterministic is `final`, so
// its own calls are direct.
class SimInterface {
  public:
    // Marks of the mirror on "cast" events: a cast it predicted for the local
    // player, and the server's cast that confirms such a prediction.
    static constexpr const char* PRED = "pred";
    static constexpr const char* CONF = "conf";
    static bool predicted(const SimEvent& ev) { return ev.get_bool(PRED); }
    static bool confirmed(const SimEvent& ev) { return ev.get_bool(CONF); }

    SimInterface() = default;
    virtual ~SimInterface() = default;
    SimInterface(const SimInterface&) = delete;
    SimInterface& operator=(const SimInterface&) = delete;

    // One tick: the events of that tick in the order they happened.
    virtual EventList step(const CmdMap& cmds = {}) = 0;
    // None for an id that is not there.
    virtual Entity* get_entity(int64_t id) const = 0;
    // The local player first.
    virtual const std::vector<EntityPtr>& players() const = 0;
    virtual Entity* add_player(Vector2 pos = {-1.0f, -1.0f}, const std::string& cls = "knight") = 0;
    // Ids taken out since the last call; each is given once.
    virtual std::vector<int64_t> removidos() = 0;
    virtual bool em_pz(Vector2 pos) const = 0;
    // Cell centres from the cell of `from` to the cell of `to`; empty when
    // there is no way.
    virtual std::vector<Vector2> astar_path(Vector2 from, Vector2 to) = 0;
    virtual bool equip_item(Entity& p, const std::string& id, EventList& ev) = 0;
    virtual bool unequip_item(Entity& p, const std::string& slot, EventList& ev) = 0;

    int64_t tick = 0;
    Collision col;
    std::vector<EntityPtr> entities;  // insertion order
    std::vector<MonsterProjectile> projectiles;
    std::vector<SpellProjectile> pprojs;
};

}  // namespace sim
