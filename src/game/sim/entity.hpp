#pragma once

#include <array>
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"
#include "game/sim/charge_state.hpp"
#include "game/sim/entity_kind.hpp"
#include "game/sim/spell_rec.hpp"
#include "game/sim/twist_counter.hpp"

namespace sim {

using engine::Vector2;

// The one actor record for players, monsters, bosses and summoned allies.
// Built with every field at its default; the world's add operations, the
// network mirror and the account record fill what they need. Records that
// point at another entity hold its id, never a pointer.
struct Entity {
    // Read by the passes of every tick over all entities (monster dispatch,
    // statuses, separation): kept together at the front, so that a pass over
    // thousands of entities touches few cache lines of each; what separation
    // reads fits the first one.
    EntityKind kind;  // "player", "monster", "boss" or "ally"
    bool alive = true;
    Vector2 pos;
    double radius = 0.4;
    int64_t id = 0;
    int64_t ai_state = 0;
    int64_t pull_tk = 0;
    int64_t stun_tk = 0;
    int64_t sleep_tk = 0;
    int64_t fear_tk = 0;
    int64_t slow_tk = 0;
    double slow_pct = 0.0;
    double ai_acc = 0.0;
    int64_t invuln_tk = 0;
    int64_t shield_tk = 0;
    double inc_taken = 0.0;
    double dealt_mult = 1.0;
    double res_mod = 0.0;
    std::vector<engine::Dictionary> status;

    // Identity and body
    std::string type;  // class id, monster or boss slug, ally creature
    Vector2 facing{0.0f, 1.0f};
    double hp = 1.0;
    double hp_max = 1.0;
    double mana = 0.0;
    double mana_max = 0.0;
    double atk = 1.0;
    double def = 0.0;
    double speed = 3.0;
    int64_t last_hit_by = -1;
    std::map<int64_t, int64_t> dano_por;  // player id -> tick of its last damage here
    std::string nome;
    engine::Dictionary look;

    // Action timers
    int64_t atk_cd_tk = 0;
    std::array<int64_t, 7> skill_cd_tk{};  // slots 1..6; entry 0 is never counted
    int64_t potion_cd_tk = 0;
    int64_t guard_tk = 0;
    int64_t taunt_tk = 0;
    int64_t taunt_by = -1;
    int64_t dash_tk = 0;
    Vector2 dash_vel;
    std::vector<int64_t> dash_hit;
    int64_t dash_skill = 2;
    Vector2 aim_pt;  // (0, 0) = none
    int64_t pull_to = -1;

    // Team, build and status
    std::string team;
    int64_t owner = -1;
    std::map<std::string, double> stats;
    bool stats_dirty = true;
    std::vector<std::string> arvore_nos;
    std::vector<engine::Dictionary> buffs;  // {key, mods, tk, src}
    engine::Dictionary loadout;             // slot -> {id, runas}
    std::map<int64_t, SpellRec> resolved;   // slot 1..6; auras at 100 + index
    std::vector<std::string> auras;
    ChargeMap charges;
    std::vector<std::string> cur_tags;
    std::string cur_elem;
    std::vector<engine::Dictionary> cur_effects;
    engine::Dictionary cur_ctx;
    std::map<std::string, double> res;  // element -> resistance percent
    double shield = 0.0;
    int64_t life_tk = 0;
    std::string summon_spell;
    std::map<std::string, double> inc_taken_elem;

    // Progression and inventory
    int64_t level = 1;
    int64_t xp = 0;
    int64_t gold = 0;
    int64_t grupo = 0;
    std::array<int64_t, 3> potions{0, 5, 5};  // [1] life, [2] mana
    std::map<std::string, int64_t> pocoes_t;  // life potion tier -> count
    std::vector<std::string> items;
    std::map<std::string, std::string> equip;  // slot -> item id
    std::vector<std::string> inventory;
    Vector2 checkpoint;
    int64_t dead_tk = 0;
    int64_t last_seq = 0;

    // Monster AI
    Vector2 spawn;
    int64_t ai_tk = 0;
    int64_t target_id = -1;
    Vector2 goal;
    int64_t stuck_tk = 0;
    std::vector<Vector2> path;
    int64_t path_i = 0;
    int64_t path_tk = 0;
    Vector2 prev_pos;
    bool ranged = false;
    engine::Dictionary cfg;
    bool summoned = false;
    int64_t group = -1;

    // Boss
    int64_t phase = 1;
    std::string boss_act;  // "", "stomp", "charge_wind", "charging", "recover"
    int64_t boss_tk = 0;
    int64_t boss_sp_tk = 60;
    int64_t boss_count = 0;
    Vector2 boss_dir;
    Vector2 boss_pos2;
    double boss_left = 0.0;

    // Spell twists: "tw_" + spell id -> hits counted on this entity
    std::map<std::string, TwistCounter> twist_counters;

    bool is_player() const { return kind.code() == EntityKind::Code::PLAYER; }
    bool is_boss() const { return kind.code() == EntityKind::Code::BOSS; }
    // A summoned ally (kind "ally"); `is_ally` also counts players.
    bool is_summon() const { return kind.code() == EntityKind::Code::ALLY; }
    bool is_monster_or_boss() const {
        return kind.code() == EntityKind::Code::MONSTER || kind.code() == EntityKind::Code::BOSS;
    }
    // The players' side: players and their summoned allies.
    bool is_ally() const { return is_player() || is_summon(); }
    bool is_enemy() const { return !is_ally(); }
    double eff_def() const { return guard_tk > 0 ? def * 1.3 : def; }

    // The skill slots that cooldown writes may touch.
    static bool valid_slot(int64_t slot) { return slot >= 1 && slot <= 6; }
    // Sets a slot's cooldown; writes outside slots 1..6 are ignored.
    void set_skill_cd(int64_t slot, int64_t ticks) {
        if (valid_slot(slot)) skill_cd_tk[static_cast<size_t>(slot)] = ticks;
    }
    int64_t skill_cd(int64_t slot) const {
        return valid_slot(slot) ? skill_cd_tk[static_cast<size_t>(slot)] : 0;
    }
};

}  // namespace sim
