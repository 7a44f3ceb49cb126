#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/variant.hpp"
#include "game/sim/entity.hpp"

namespace sim {

// One talent node: "tipo", "classe", "regiao", "coroa", "req", "magia", "runa",
// "stats", plus what spell resolution and the editor read.
using NoArvore = engine::Dictionary;
// Display line of a stat: "txt" with "{v}" for the value.
using StatDef = engine::Dictionary;
// One timed buff of an entity: "key", "mods", "tk" (negative never runs out), "src".
using BuffEntry = engine::Dictionary;

// The talent-tree and stat-definition catalogues, and an entity's stat
// aggregate (allocated nodes plus buffs) read with caps.
class Stats {
  public:
    static constexpr const char* TREE_PATH = "data/arvore/arvore.json";
    static constexpr const char* DEFS_PATH = "data/arvore/stats.json";

    // Upper limits applied when a stat is read; there is no lower limit.
    static constexpr std::array<std::pair<std::string_view, double>, 13> CAPS = {{
        {"crit_chance", 50.0},
        {"cdr", 40.0},
        {"inc_vel_mov", 40.0},
        {"inc_vel_atq", 60.0},
        {"leech", 10.0},
        {"res_fisico", 75.0},
        {"res_fogo", 75.0},
        {"res_gelo", 75.0},
        {"res_energia", 75.0},
        {"res_terra", 75.0},
        {"res_sagrado", 75.0},
        {"res_morte", 75.0},
        {"inc_area", 60.0},
    }};

    // The whole catalogue {"nos", "arestas", ...}; read once, empty when the
    // file is missing or not an object.
    static const engine::Dictionary& tree();
    static NoArvore node(std::string_view id);
    static StatDef stat_def(std::string_view key);
    // Replaces both catalogues and counts them as read (hosts and tests).
    static void set_tree(engine::Dictionary t, engine::Dictionary defs = {});
    // Changes whenever the tree catalogue is replaced, so caches built from it
    // know when to rebuild.
    static uint64_t tree_version();

    static double g(const Entity& p, std::string_view key, double d = 0.0);
    static void refresh(Entity& p);
    static double dmg_factor(const Entity& p, const std::vector<std::string>& tags);
    // The divisor of the basic-attack cooldown. A speed stat of -100 or less
    // would divide by zero or by a negative number, so it stops at 0.1.
    static double attack_speed_divisor(const Entity& p);

    static void add_buff(Entity& p, const std::string& key, const engine::Dictionary& mods,
                         int64_t ticks, int64_t src = -1);
    static void tick_buffs(Entity& p);
};

}  // namespace sim
