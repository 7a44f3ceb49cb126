#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "game/sim/cmd.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_event.hpp"

namespace sim {

class WorldSim;

// Options of one hit, every key optional: "fator", "elem", "crit_extra",
// "crit_mult_extra", "crit_forcado", "pen", "leech_extra", "magia",
// "ranged", "on_kill".
using HitExtra = engine::Dictionary;
// The basic attack: "range" (tiles; above 2.0 it is ranged), "cone_deg",
// "cooldown", "mult", "tags", "elem" and display keys.
using AttackDef = engine::Dictionary;
// A class skill: "kind", "mana", "cooldown", "mult", "tags", "elem",
// "efeitos", "id", "eco", "name"/"nome", "fx" and the keys of its kind.
using SkillDef = engine::Dictionary;
// A life potion tier: "id", "nivel" (lowest class level), "heal".
using PotionTier = engine::Dictionary;

// The damage pipeline every blow goes through: the roll, then its
// application with protection zones, shields, credit, leech, reflection and
// death, and the class-skill effects riding on a player's hits. Then the
// player's actions: potions, skill slots and the basic attack.
class Combat {
  public:
    struct Roll {
        int64_t dmg = 0;
        bool crit = false;
    };

    // The whole attack; the damage rolled, 0 when nothing happened.
    static int64_t hit(WorldSim& w, Entity& src, Entity& dst, double mult, EventList& ev,
                       const HitExtra& extra = {});
    // Draws the variance, then (player sources only) the critical hit.
    static Roll roll(WorldSim& w, const Entity& src, const Entity& dst, double mult,
                     const HitExtra& extra = {});
    // src may be none (a projectile whose shooter is gone).
    static void apply_damage(WorldSim& w, Entity* src, Entity& dst, int64_t dmg, bool crit,
                             EventList& ev, const HitExtra& extra = {});
    // The plain roll of monster projectiles.
    static Roll calc(WorldSim& w, double atk, double mult, double def, bool can_crit);
    // Reach is measured to the target's edge, the angle to its centre;
    // facing is a unit vector.
    static bool in_cone(Vector2 origin, Vector2 facing, const Entity& t, double reach,
                        double cone_deg);

    // --- player actions ---
    // The class-skill kinds the actions know.
    static const std::vector<std::string>& skill_kinds();
    // The potion (1 life, 2 mana), then the skill (1 to 6), then the basic
    // attack; values out of range do nothing.
    static void process_actions(WorldSim& w, Entity& p, const Cmd& cmd, EventList& ev);
    static void basic_attack(WorldSim& w, Entity& p, EventList& ev);
    static void use_skill(WorldSim& w, Entity& p, int64_t n, EventList& ev);
    // Re-runs a slot's kind with s (already scaled by the echo) without
    // checks or costs.
    static void echo_skill(WorldSim& w, Entity& p, int64_t n, const SkillDef& s, EventList& ev);
    static void dash_step(WorldSim& w, Entity& p, EventList& ev);
    static void use_potion(WorldSim& w, Entity& p, int64_t kind, EventList& ev);

    static SkillDef skill_def(const Entity& p, int64_t n);
    // Class skill `n` as the tuning table writes it: the class's own
    // "skills", else the table's shared ones when the class has none.
    static SkillDef class_skill(const std::string& cls, int64_t n);
    static AttackDef attack_def(const Entity& p);
    static std::vector<std::shared_ptr<Entity>> enemies_of(const WorldSim& w, const Entity& p);
    // Hits every enemy along the facing within sh's "range" and
    // "half_width"; the number hit.
    static int64_t line_hit(WorldSim& w, Entity& p, const engine::Dictionary& sh, EventList& ev);
    static Vector2 ground_point(const Entity& p, const SkillDef& s);
    static int64_t vida_total(const Entity& p);
    // The tier to drink for that much missing health; empty when none may be used.
    static PotionTier escolher_pocao(const Entity& p, double missing);
    static bool uses_mana();
    // Raises "cast_fail"; slot -1 and -2 are the life and mana potion.
    static void fail(const Entity& p, int64_t slot, const std::string& motivo, EventList& ev);

  private:
    static void class_skill_effects(WorldSim& w, Entity& src, Entity& dst, EventList& ev);
    static void reflect(WorldSim& w, Entity& player, Entity& attacker, int64_t dmg, bool ranged,
                        EventList& ev);
};

}  // namespace sim
