#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/variant.hpp"

namespace sim {

// A monster's numbers as every monster keeps them in `cfg`: hp, atk, def,
// speed, radius, res, ranged, range, cooldown, keep_min, hold, optional
// aggro, lose_aggro, leash and elite, and for loot xp, gold, potion_vida,
// potion_mana.
using MonsterDef = engine::Dictionary;
// One creature record of the monster data file (every key optional).
using MonstroRecord = engine::Dictionary;

// The creature records of the monster data file, turned into `MonsterDef` by
// fixed formulas for every slug the tuning table does not list.
class CatalogoMonstros {
  public:
    static constexpr const char* PATH = "data/monstros.json";

    static constexpr double ATK_K = 2.4;
    static constexpr double DEF_K = 0.6;
    static constexpr double SPEED_K = 0.35;
    static constexpr double SPEED_MIN = 1.0;
    static constexpr double SPEED_MAX = 3.8;
    static constexpr double RES_MIN = -50.0;
    static constexpr double RES_MAX = 80.0;
    static constexpr double CD_FACTOR = 0.75;
    static constexpr double RANGED_DOMINANCE = 1.5;

    // A fresh copy on every call; empty for a slug without a record.
    static MonsterDef def(const std::string& slug);
    static const engine::Dictionary& db();
    static bool has(const std::string& slug);
    static std::vector<std::string> slugs();
    static MonstroRecord raw(const std::string& slug);

    static MonsterDef to_game(const MonstroRecord& c);
    static double melee_max(const MonstroRecord& c);
    // The strongest counted ranged attack; its reach (the largest of all
    // counted attacks) goes to *reach when given.
    static double ranged_max(const MonstroRecord& c, double* reach = nullptr);
    static engine::Array gold_range(const MonstroRecord& c);

    // Replaces the records and counts the file as read (hosts and tests);
    // `reset` forgets them so the next call reads the file again.
    static void set_db(engine::Dictionary records);
    static void reset();
};

}  // namespace sim
