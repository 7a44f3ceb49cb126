/*
 * Turns the balance tables into levels and player values, and keeps those in step with experience.
 * All lasting state sits in the entity, and the curve is read from the table again on each call.
 * grant_xp adds experience, asks level_for_xp for the level reached and climbs to it through
 * apply_stats, which joins class values, stats and equipment.
 */
#include "game/sim/progression.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/rounding.hpp"
#include "game/sim/equipment.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/stats.hpp"

namespace sim {

// Entry 0 belongs to level 1, so c[level] is where the next level starts.
std::vector<int64_t> Progression::curve() {
    std::vector<int64_t> out;
    for (const engine::Variant& v : bal().get_array("xp_curve")) out.push_back(v.as_int());
    // A present but empty curve would leave no entry for level 1.
    if (out.empty()) out.push_back(0);
    return out;
}

int64_t Progression::max_level() {
    return bal_int("player", "max_level", 30);
}

// Levels outside the curve read its nearest end: 0 gives level 1, and one past the end gives the
// last entry.
int64_t Progression::xp_at_level(int64_t level) {
    std::vector<int64_t> c = curve();
    int64_t i = std::clamp<int64_t>(level, 1, static_cast<int64_t>(c.size()));
    return c[static_cast<size_t>(i - 1)];
}

// With a curve of 0, 100, 250, an xp of 120 gives level 2 and exactly 250 gives level 3. The
// shorter of curve and max_level sets the cap, which also keeps the index in range.
int64_t Progression::level_for_xp(int64_t xp) {
    std::vector<int64_t> c = curve();
    int64_t top = std::min(max_level(), static_cast<int64_t>(c.size()));
    int64_t level = 1;
    while (level < top && xp >= c[static_cast<size_t>(level)]) ++level;
    return level;
}

int64_t Progression::xp_to_next(const Entity& p) {
    int64_t top = std::min(max_level(), static_cast<int64_t>(curve().size()));
    if (p.level >= top) return 0;
    return std::max<int64_t>(0, xp_at_level(p.level + 1) - p.xp);
}

// An unknown class falls back to the "player" section. Growth starts after level 1: base 100 and
// 10 per level give 140 at level 5.
Progression::ClassValues Progression::stats_for(int64_t level, const std::string& cls) {
    const engine::Variant* def = bal_section("classes").find(cls);
    ClassDef c = def && def->is_dict() ? def->as_dict() : bal_section("player");
    engine::Dictionary base = c.get_dict("base");
    engine::Dictionary per = c.get_dict("per_level");
    double n = static_cast<double>(level - 1);
    auto value = [&](const char* k) { return base.get_float(k) + per.get_float(k) * n; };
    return {value("hp"), value("mana"), value("atk"), value("def")};
}

double Progression::mana_regen(int64_t level) {
    return bal_real("player", "mana_regen_base") +
           bal_real("player", "mana_regen_per_level") * static_cast<double>(level);
}

// Stale stats are refreshed first, since the values below read them. Flat bonuses go in before
// percentages: 100 health with hp_flat 20 and hp_pct 10 gives 132.
void Progression::apply_stats(Entity& p, bool full_heal) {
    if (p.stats_dirty) Stats::refresh(p);
    ClassValues s = stats_for(p.level, p.type);
    // Health stats have no lower limit; a maximum of 0 or less would leave a
    // player that is dead the moment it is made.
    p.hp_max =
        std::max(1.0, (s.hp + Stats::g(p, "hp_flat")) * (1.0 + Stats::g(p, "hp_pct") / 100.0));
    p.mana_max = s.mana;
    Equipment::Bonus b = Equipment::bonus(p);
    p.atk = (s.atk + b.atk + Stats::g(p, "atk_flat")) * (1.0 + Stats::g(p, "inc_atk_pct") / 100.0);
    p.def = (s.def + b.def + Stats::g(p, "def_flat")) * (1.0 + Stats::g(p, "def_pct") / 100.0);
    if (full_heal) {
        p.hp = p.hp_max;
        p.mana = p.mana_max;
    } else {
        // Without a full heal the current values are only cut to the new maximum; a higher maximum
        // does not fill them.
        p.hp = std::min(p.hp, p.hp_max);
        p.mana = std::min(p.mana, p.mana_max);
    }
}

void Progression::grant_xp(Entity& p, int64_t amount, EventList& ev) {
    if (amount <= 0 || !p.is_player()) return;
    // The bonus is applied before the event, which thus reports what was really added: 50 with
    // inc_xp 25 is 62.5 and becomes 63.
    amount = engine::round_half_away(static_cast<double>(amount) *
                                     (1.0 + Stats::g(p, "inc_xp") / 100.0));
    p.xp += amount;
    ev.push_back(SimEvent{{"t", "xp"}, {"alvo", p.id}, {"valor", amount}, {"total", p.xp}});
    int64_t target = level_for_xp(p.xp);
    // Climbs one level at a time so that each gets its own event. A level already above the target
    // is left alone.
    while (p.level < target) {
        p.level += 1;
        apply_stats(p, true);
        ev.push_back(
            SimEvent{{"t", "levelup"}, {"alvo", p.id}, {"nivel", p.level}, {"pos", p.pos}});
    }
}

// Only experience above the level's start is at stake: with a start of 100, an xp of 180 and a
// rate of 0.1, the loss is 8. The level holds as long as the rate is at most 1.
int64_t Progression::death_penalty(Entity& p) {
    double earned = static_cast<double>(p.xp - xp_at_level(p.level));
    // Account data whose experience lies below its level's start would make
    // the loss negative, and dying would then add experience.
    int64_t loss = std::max<int64_t>(
        0, engine::saturate_to_int(std::floor(earned * bal_real("player", "death_xp_loss"))));
    p.xp -= loss;
    return loss;
}

std::vector<std::string> Progression::classes() {
    std::vector<std::string> out;
    for (const auto& [id, def] : bal_section("classes")) out.push_back(id.as_string());
    return out;
}

}  // namespace sim
