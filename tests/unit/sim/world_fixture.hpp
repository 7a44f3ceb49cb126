/*
 * Supplies the data that worlds in these tests are built from: a balance table and a translator
 * from drawn rows to a collision map. The table goes to set_balance before a world is made, and
 * the map goes to the world's constructor. Tests compare against these numbers literally, so a
 * change here has to be carried into their expected values.
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/variant.hpp"

namespace simtest {

using engine::Array;
using engine::Dictionary;

// A complete tuning table with round numbers.
inline Dictionary test_balance() {
    // Besides being a type of its own, this record supplies the stats of a monster whose type is
    // unknown, and WorldSim::create fails without it.
    Dictionary orc{{"hp", 90.0},      {"atk", 11.0},    {"def", 4.0},
                   {"speed", 2.6},    {"radius", 0.45}, {"res", Dictionary{{"fisico", 5.0}}},
                   {"ranged", false}, {"range", 0.6},   {"cooldown", 1.4}};
    Dictionary shaman{{"hp", 70.0},      {"atk", 13.0},    {"def", 2.0},   {"speed", 2.4},
                      {"radius", 0.42},  {"ranged", true}, {"range", 6.0}, {"cooldown", 1.8},
                      {"keep_min", 3.3}, {"hold", 4.1}};
    // Has no special moves; step_balance() adds them on top of this record.
    Dictionary warlord{{"hp", 2400.0},  {"atk", 26.0},  {"def", 12.0},    {"speed", 2.4},
                       {"radius", 0.8}, {"range", 0.8}, {"cooldown", 1.6}};
    // Times are in seconds and become ticks at 20 a second: idle_min 1.0 and idle_max 3.0 give a
    // wait of 20 to 60 ticks, and the projectile ttl of 2.0 gives 40.
    return Dictionary{
        {"player", Dictionary{{"radius", 0.35},
                              {"speed", 4.0},
                              {"start_potions", Dictionary{{"vida", 5}, {"mana", 3}}},
                              {"hp_regen", 0.5},
                              {"respawn_delay", 3.0},
                              {"crit_chance", 0.05},
                              {"crit_mult", 1.5},
                              {"max_level", 30},
                              {"mana_regen_base", 1.0},
                              {"mana_regen_per_level", 0.1},
                              {"death_xp_loss", 0.1}}},
        {"ai", Dictionary{{"idle_min", 1.0},
                          {"idle_max", 3.0},
                          {"aggro", 6.0},
                          {"lose_aggro", 10.0},
                          {"leash", 14.0},
                          {"patrol_radius", 3.0},
                          {"patrol_speed_mult", 0.5},
                          {"return_regen_per_s", 0.2},
                          {"return_speed_mult", 1.3},
                          {"stuck_time", 1.0},
                          {"path_time", 3.0},
                          {"cull_radius", 20.0},
                          {"spawn_activate_radius", 18.0},
                          {"respawn_min_s", 5.0}}},
        {"classes", Dictionary{{"knight", Dictionary()}, {"sorcerer", Dictionary()}}},
        {"skills", Dictionary{{"1", Dictionary()}}},
        {"attack", Dictionary{{"range", 1.0}}},
        {"monsters", Dictionary{{"orc", orc}, {"orc-shaman", shaman}}},
        {"boss", Dictionary{{"orc-warlord", warlord}}},
        {"potions",
         Dictionary{
             {"tiers", Array()}, {"mana", Dictionary{{"restore", 30.0}}}, {"cooldown", 1.0}}},
        {"separation",
         Dictionary{
             {"strength", 0.5}, {"max_push", 0.2}, {"player_factor", 0.5}, {"boss_factor", 0.1}}},
        {"projectile", Dictionary{{"speed", 8.0}, {"ttl", 2.0}, {"radius", 0.2}}},
    };
}

// A map from rows of text: '#' solid, 'P' protection zone, 'V' monster veto,
// anything else free.
inline Dictionary ascii_map(const std::vector<std::string>& rows) {
    int64_t h = static_cast<int64_t>(rows.size());
    // The first row sets the width, so the other rows must be just as long or later tiles shift.
    // No rows at all give a 0 x 0 map.
    int64_t w = h ? static_cast<int64_t>(rows[0].size()) : 0;
    engine::PackedByteArray solid, pz, veto;
    // The three masks grow in step, row by row, so tile (x, y) sits at y * w + x in each: (3, 2)
    // on a map 10 wide is entry 23. 'P' and 'V' tiles are not solid and can be walked on as far as
    // walls are concerned.
    for (const auto& row : rows) {
        for (char c : row) {
            solid.push_back(c == '#' ? 1 : 0);
            pz.push_back(c == 'P' ? 1 : 0);
            veto.push_back(c == 'V' ? 1 : 0);
        }
    }
    return Dictionary{{"cols", w}, {"rows", h}, {"solid", solid}, {"pz", pz}, {"mon_veto", veto}};
}

}  // namespace simtest
