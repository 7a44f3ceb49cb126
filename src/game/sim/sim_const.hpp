#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

#include "engine/core/variant.hpp"

namespace sim {

inline constexpr int64_t TICK_HZ = 20;
inline constexpr double DT = 1.0 / 20.0;
inline constexpr const char* BALANCE_PATH = "game/sim/balance.json";

// Monster AI states. The order matters: at most AI_PATROL is calm, from
// AI_CHASE on the monster is engaged.
inline constexpr int64_t AI_IDLE = 0;
inline constexpr int64_t AI_PATROL = 1;
inline constexpr int64_t AI_CHASE = 2;
inline constexpr int64_t AI_ATTACK = 3;
inline constexpr int64_t AI_RETURN = 4;
inline constexpr std::array<const char*, 5> AI_NAMES = {"IDLE", "PATRULHA", "PERSEGUIR", "ATACAR",
                                                        "VOLTAR"};

// Seconds to ticks: the quotient by DT rounded half away from zero. Dividing
// (not multiplying by 20) matters: 0.075 s is 1 tick, not 2.
int64_t tk(double seconds);

// A JSON object of the game data (a path under its root); empty when the file
// is missing, unreadable or not an object.
engine::Dictionary read_data_object(const std::string& path);

// The tuning table, shared by every world, the HUD and the screens. Read from
// the game data on first use; a missing, unreadable or non-object file gives an
// empty table that is not remembered, so the next call reads the file again.
const engine::Dictionary& bal();
// Replaces the cached table (hosts and tests supply their own). An empty table
// empties the cache, so the next `bal` reads the file again.
void set_balance(engine::Dictionary table);

// Why the current table cannot run a world: the first missing required
// section or key as a dotted path ("player.radius"), or "" when it is complete.
// Checked once per table and remembered until the table changes.
const std::string& balance_problem();
// The same check on any table.
std::string validate_balance(const engine::Dictionary& table);

// Checked readers of the table. Required keys are guaranteed by
// `balance_problem` before a world runs; a key that is still missing reads as
// the default (0 for required keys) instead of failing.
engine::Dictionary bal_section(std::string_view section);
double bal_real(std::string_view section, std::string_view key, double def = 0.0);
int64_t bal_int(std::string_view section, std::string_view key, int64_t def = 0);

}  // namespace sim
