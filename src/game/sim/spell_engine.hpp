#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <string_view>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "game/sim/combat.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"
#include "game/sim/spell_fx.hpp"
#include "game/sim/spell_projectile.hpp"
#include "game/sim/spell_rec.hpp"
#include "game/sim/world_sim.hpp"
#include "game/sim/zone_spec.hpp"

namespace sim {

// What a mark carries so that its owner gets cooldown back when the marked
// target dies: "owner", "slot", "pct", "cooldown".
using MarkRefund = engine::Dictionary;

// Executes resolved spells inside a world: the dispatch by form, the spell
// hit with its options, the "cast" event, the effects that act at cast time,
// the instant forms and the pulse of every zone that carries a spell.
class SpellEngine {
  public:
    // Effect types that change the hit or the cast and never reach the
    // status rules.
    static constexpr std::array<std::string_view, 6> MODIFIER_EFFECTS = {
        "leech", "crit_bonus", "execute", "on_kill", "heal_aliados", "invuln"};
    // The most player projectiles a cast adds to a world.
    static constexpr size_t MAX_PPROJ = 60;
    // The most alive allies one owner keeps.
    static constexpr size_t MAX_SUMMONS = 8;
    static constexpr size_t MAX_TRAPS = 12;
    // Forks a data record may ask for at once.
    static constexpr int64_t MAX_FORK = 8;
    // The speed a projectile flies at when its data gives none that is
    // positive and finite, so its flight time stays finite.
    static constexpr double MIN_SPEED = 0.5;
    // A projectile speed from data: kept when positive and finite, else MIN_SPEED.
    static double safe_speed(double speed) {
        return speed > 0.0 && std::isfinite(speed) ? speed : MIN_SPEED;
    }

    // True when the spell was cast; false for a refusal or an unknown form.
    static bool cast(WorldSim& w, Entity& p, int64_t slot, const SpellRec& d, EventList& ev);
    // The damage rolled (0 when nothing was rolled); then the spell's effects.
    static int64_t hit(WorldSim& w, Entity& caster, engine::Dictionary& d, Entity& target,
                       double scale, EventList& ev);
    // The chain jumps from a first target; mult is not used.
    static void chain(WorldSim& w, Entity& caster, engine::Dictionary& d, Entity& first,
                      double mult, EventList& ev);
    // Alive enemies in entity order whose body touches the ring.
    static std::vector<EntityPtr> enemies_in_circle(const WorldSim& w, Vector2 centre,
                                                    double radius, double inner = 0.0);
    static Vector2 ground_point(const Entity& p, const engine::Dictionary& d);
    // One pulse of a spell zone; the world's zone list may grow, so zone must
    // not be used by the caller's reference after this returns.
    static void zone_pulse(WorldSim& w, Entity* owner, ZoneSpec& zone, EventList& ev);

    // One tick of every player projectile, beam, trap and ally.
    static void update_projectiles(WorldSim& w, EventList& ev);
    static void update_channels(WorldSim& w, EventList& ev);
    static void update_traps(WorldSim& w, EventList& ev);
    static void update_allies(WorldSim& w, EventList& ev);
    // The explosion of a projectile of record d at pos.
    static void explode(WorldSim& w, Entity& owner, engine::Dictionary& d, Vector2 pos,
                        EventList& ev);
    // The landing of a movement spell when its dash ends.
    static void land(WorldSim& w, Entity& p, const SpellRec& s, EventList& ev);
    // Replaces the player's aura zones by zones of its resolved auras.
    static void sync_auras(WorldSim& w, Entity& p);
    // The kill hook of a spell hit (`KillHook`: reset_cd, cd_refund_pct, explode).
    static void on_kill(WorldSim& w, Entity& src, Entity& dead, const engine::Dictionary& hook,
                        EventList& ev);
    // Rebuilds `resolved` from the loadout, the class skills and the auras;
    // with a world it also syncs the aura zones.
    static void apply_loadout(WorldSim* w, Entity& p);

    // Heals amount capped at the missing health; a positive heal raises "cura".
    static void heal_amount(Entity& e, double amount, EventList& ev);
    // Heals a percent of the maximum health the same way.
    static void heal_share(Entity& e, double pct, EventList& ev);

    // The hit options of a record, built on its first hit and cached in it
    // under "_extra".
    static HitExtra hit_extra(engine::Dictionary& d);
    // The one reach rule for "within r" of a point: the body's edge, inclusive.
    static bool within(const Entity& e, Vector2 centre, double r);
    // Whether a target counts as held (stunned or slowed).
    static bool is_held(const Entity& e);

    // Shared by every form. The "cast" event with the record's keys and the
    // form's reach and arc.
    static SimEvent cast_event(const Entity& p, const engine::Dictionary& d, double alcance,
                               double arco);
    // The effects that act at cast time, around a centre.
    static void cast_effects(WorldSim& w, Entity& p, const engine::Dictionary& d, Vector2 centre,
                             double radius, EventList& ev);
    // Alive enemies across a line from origin, in entity order.
    static std::vector<EntityPtr> line_targets(const WorldSim& w, Vector2 origin, Vector2 dir,
                                               double reach, double half_width);
    // The alive enemy in the cone nearest to origin (first of equals); none
    // when the cone is empty.
    static EntityPtr nearest_in_cone(const WorldSim& w, Vector2 origin, Vector2 facing,
                                     double reach, double cone_deg);
    // Ascending distance to pt; equal distances keep their order, so every
    // world picks the same targets.
    static void sort_by_distance(std::vector<EntityPtr>& list, Vector2 pt);
    // A zone that carries the record (shared, not copied).
    static void add_spell_zone(WorldSim& w, const Entity& owner, engine::Dictionary spec,
                               SpellRec def);

  private:
    static bool cone(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    static bool single(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    static bool nova(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    static bool linha(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    static bool ground(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    static bool proj(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    static bool beam(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    static bool move(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    static bool buff(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    static bool summon(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    static bool orbit(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    static bool trap(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    static bool curse(WorldSim& w, Entity& p, const SpellRec& d, EventList& ev);
    // The forks of projectile pr off the enemy it hit.
    static void fork(WorldSim& w, const SpellProjectile& pr, const Entity& hit, EventList& ev);
    static void totem_fire(WorldSim& w, Entity& totem, const Entity& target, EventList& ev);
    // Marks the damage event of target raised since index from as hop j.
    static void mark_chain(EventList& ev, size_t from, int64_t target, int64_t j);
    static void aura_pulse(WorldSim& w, Entity& owner, Vector2 pos, engine::Dictionary& d,
                           EventList& ev);
};

}  // namespace sim
