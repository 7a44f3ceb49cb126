/*
 * Loads the balance table from the game data, checks it for required entries and answers reads of
 * single numbers from it. One process-wide cache holds the table, the result of its check and the
 * numbers already looked up, and the latter two are valid only for the table they came from. Reads
 * go through bal(), which fetches the file while the table is empty, so set_balance has to come
 * first for a supplied table to be used instead. The check stops at the first problem and reports
 * it as a dotted path.
 */
#include "game/sim/sim_const.hpp"

#include <functional>
#include <map>
#include <optional>

#include "engine/core/game_data.hpp"
#include "engine/core/json.hpp"
#include "engine/core/rounding.hpp"

namespace sim {

namespace {

// Section -> key -> the number there (none when absent or not a number).
// Looked up by views of the names, so a read builds no text.
using NumberCache =
    std::map<std::string, std::map<std::string, std::optional<double>, std::less<>>, std::less<>>;

struct BalanceCache {
    engine::Dictionary table;
    // Once set, an empty string means the table passed; any other text is the path that failed.
    std::optional<std::string> problem;  // unset until checked
    // Tuning numbers already read: the step reads the same few for every
    // entity every tick. Emptied whenever the table changes.
    NumberCache numbers;
};

BalanceCache& cache() {
    static BalanceCache c;
    return c;
}

// Keys the rules read without a default, per section.
struct Required {
    const char* section;
    std::initializer_list<const char*> keys;
};

// The order here decides which gap is reported first. An empty key list asks only that the section
// exist as a dictionary.
const Required REQUIRED[] = {
    {"player",
     {"radius", "speed", "hp_regen", "respawn_delay", "crit_chance", "crit_mult", "mana_regen_base",
      "mana_regen_per_level", "death_xp_loss"}},
    {"ai",
     {"idle_min", "idle_max", "aggro", "lose_aggro", "leash", "patrol_radius", "patrol_speed_mult",
      "return_regen_per_s", "return_speed_mult", "stuck_time", "path_time", "cull_radius",
      "spawn_activate_radius"}},
    {"skills", {}},
    {"attack", {}},
    {"monsters", {}},
    {"potions", {"cooldown"}},
    {"separation", {"strength", "max_push", "player_factor", "boss_factor"}},
};

// Numbers of a monster or boss entry that making the entity and its
// behaviour read without a default.
const char* const BODY_KEYS[] = {"hp", "atk", "def", "speed", "radius", "range", "cooldown"};
// Further numbers of an entry that shoots.
const char* const RANGED_KEYS[] = {"keep_min", "hold"};
const char* const PROJECTILE_KEYS[] = {"speed", "ttl", "radius"};

bool has_number(const engine::Dictionary& d, const char* key) {
    const engine::Variant* v = d.find(key);
    return v && v->is_number();
}

bool has_dict(const engine::Dictionary& d, const char* key) {
    const engine::Variant* v = d.find(key);
    return v && v->is_dict();
}

// Returns the path of the first bad entry or number, such as "monsters.orc.hp", or an empty string
// when every entry of the section passes.
std::string check_bodies(const engine::Dictionary& table, const char* section) {
    for (const auto& [slug, entry] : table.get_dict(section)) {
        std::string path = std::string(section) + "." + slug.as_string();
        if (!entry.is_dict()) return path;
        for (const char* k : BODY_KEYS) {
            if (!has_number(entry.as_dict(), k)) return path + "." + k;
        }
        if (entry.as_dict().get_bool("ranged")) {
            for (const char* k : RANGED_KEYS) {
                if (!has_number(entry.as_dict(), k)) return path + "." + k;
            }
        }
    }
    return {};
}

// The section as a dictionary, without copying it; none when it is absent or
// not one.
const engine::Dictionary* section_of(const engine::Dictionary& t, std::string_view section) {
    // The result points into the table itself, so it must not be kept across a change of the
    // table.
    const engine::Variant* v = t.find(section);
    return v ? v->get_if<engine::Dictionary>() : nullptr;
}

}  // namespace

int64_t tk(double seconds) {
    // For example, 0.12 s is 2.4 ticks and gives 2, 0.13 s is 2.6 and gives 3, and 0.02 s gives 0.
    return engine::round_half_away(seconds / DT);
}

engine::Dictionary read_data_object(const std::string& path) {
    if (auto text = engine::GameData::instance().read(path)) {
        engine::JsonResult r = engine::json_parse(*text);
        if (r.ok && r.value.is_dict()) return r.value.as_dict();
    }
    // A file holding an empty object ends up the same as a missing one, so bal() reads it again on
    // each call too.
    return {};
}

const engine::Dictionary& bal() {
    BalanceCache& c = cache();
    if (!c.table.empty()) return c.table;
    if (engine::Dictionary t = read_data_object(BALANCE_PATH); !t.empty()) {
        c.table = std::move(t);
        c.problem.reset();
        // Reads made while the table was empty have stored their keys as missing; kept, they would
        // go on yielding defaults after the load.
        c.numbers.clear();
    }
    return c.table;
}

void set_balance(engine::Dictionary table) {
    cache().table = std::move(table);
    cache().problem.reset();
    cache().numbers.clear();
}

std::string validate_balance(const engine::Dictionary& table) {
    for (const Required& r : REQUIRED) {
        if (!has_dict(table, r.section)) return r.section;
        engine::Dictionary s = table.get_dict(r.section);
        for (const char* k : r.keys) {
            if (!has_number(s, k)) return std::string(r.section) + "." + k;
        }
    }
    engine::Dictionary player = table.get_dict("player");
    if (!has_dict(player, "start_potions")) return "player.start_potions";
    for (const char* k : {"vida", "mana"}) {
        if (!has_number(player.get_dict("start_potions"), k))
            return std::string("player.start_potions.") + k;
    }
    engine::Dictionary potions = table.get_dict("potions");
    if (!potions.get("tiers").is_array()) return "potions.tiers";
    if (!has_dict(potions, "mana")) return "potions.mana";
    if (!has_number(potions.get_dict("mana"), "restore")) return "potions.mana.restore";
    // Unknown monster types take the numbers of "orc".
    if (!has_dict(table.get_dict("monsters"), "orc")) return "monsters.orc";
    if (std::string p = check_bodies(table, "monsters"); !p.empty()) return p;
    // A boss section is optional, but one that is present must be complete.
    if (table.has("boss")) {
        if (!has_dict(table, "boss")) return "boss";
        if (std::string p = check_bodies(table, "boss"); !p.empty()) return p;
    }
    bool shoots = false;
    for (const auto& [slug, entry] : table.get_dict("monsters")) {
        // The entries are known to be dictionaries here, because check_bodies has already returned
        // a path for any that is not.
        shoots = shoots || entry.as_dict().get_bool("ranged");
    }
    // Projectile numbers are required as soon as one monster is ranged, and are checked whenever
    // the section is present.
    if (shoots || table.has("projectile")) {
        if (!has_dict(table, "projectile")) return "projectile";
        for (const char* k : PROJECTILE_KEYS) {
            if (!has_number(table.get_dict("projectile"), k)) return std::string("projectile.") + k;
        }
    }
    return {};
}

const std::string& balance_problem() {
    // This call comes before the look at the stored problem because a successful load resets it;
    // an earlier "balance.json" result would otherwise outlive the missing file.
    const engine::Dictionary& t = bal();
    BalanceCache& c = cache();
    if (!c.problem) c.problem = t.empty() ? std::string("balance.json") : validate_balance(t);
    return *c.problem;
}

engine::Dictionary bal_section(std::string_view section) {
    return bal().get_dict(section);
}

double bal_real(std::string_view section, std::string_view key, double def) {
    // Fetched before the lookup, since loading the table empties the stored numbers.
    const engine::Dictionary& t = bal();
    NumberCache& numbers = cache().numbers;
    auto s = numbers.find(section);
    if (s == numbers.end()) s = numbers.try_emplace(std::string(section)).first;
    auto k = s->second.find(key);
    if (k == s->second.end()) {
        std::optional<double> n;
        const engine::Dictionary* d = section_of(t, section);
        const engine::Variant* v = d ? d->find(key) : nullptr;
        if (v && v->is_number()) n = v->as_float();
        // A missing or non-numeric key is stored as well, without the default, so callers passing
        // different defaults for one key each get their own.
        k = s->second.try_emplace(std::string(key), n).first;
    }
    return k->second.value_or(def);
}

int64_t bal_int(std::string_view section, std::string_view key, int64_t def) {
    // Looked up in the table on every call; the stored numbers serve bal_real alone.
    const engine::Dictionary* d = section_of(bal(), section);
    return d ? d->get_int(key, def) : def;
}

}  // namespace sim
