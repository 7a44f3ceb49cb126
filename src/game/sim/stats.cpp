/*
 * Sums an entity's talent nodes and buffs into one map of stats, and reads that map back with
 * caps. The node tree and stat definitions are loaded on first use or put in by set_tree. Adding a
 * buff or losing one to time marks the entity dirty, and refresh rebuilds the whole map and clears
 * the mark, so stats read before the refresh are still the old ones.
 */
#include "game/sim/stats.hpp"

#include <algorithm>

#include "game/sim/sim_const.hpp"

namespace sim {

namespace {

struct Catalogues {
    bool tree_loaded = false;
    bool defs_loaded = false;
    engine::Dictionary tree;
    engine::Dictionary defs;
    uint64_t version = 0;
};

Catalogues& cat() {
    static Catalogues c;
    return c;
}

void load_tree() {
    Catalogues& c = cat();
    if (c.tree_loaded) return;
    // Set before the read, so a failed load leaves an empty tree and is not tried again.
    c.tree_loaded = true;
    c.tree = read_data_object(Stats::TREE_PATH);
    ++c.version;
}

void load_defs() {
    Catalogues& c = cat();
    if (c.defs_loaded) return;
    c.defs_loaded = true;
    c.defs = read_data_object(Stats::DEFS_PATH);
}

void add_map(std::map<std::string, double>& out, const engine::Dictionary& m) {
    for (const auto& [k, v] : m) {
        if (!v.is_number()) continue;
        std::string key = k.as_string();
        // Flags do not add up: two nodes with the same flag still give 1, while two nodes with 10
        // of a plain stat give 20.
        if (key.starts_with("flag_")) {
            out[key] = 1.0;
        } else {
            out[key] += v.as_float();
        }
    }
}

}  // namespace

const engine::Dictionary& Stats::tree() {
    load_tree();
    return cat().tree;
}

NoArvore Stats::node(std::string_view id) {
    return tree().get_dict("nos").get_dict(id);
}

StatDef Stats::stat_def(std::string_view key) {
    load_defs();
    return cat().defs.get_dict(key);
}

void Stats::set_tree(engine::Dictionary t, engine::Dictionary defs) {
    Catalogues& c = cat();
    c.tree = std::move(t);
    c.defs = std::move(defs);
    c.tree_loaded = true;
    c.defs_loaded = true;
    ++c.version;
}

uint64_t Stats::tree_version() {
    // Loading first keeps a later lazy load from changing a number the caller has already stored.
    load_tree();
    return cat().version;
}

double Stats::g(const Entity& p, std::string_view key, double d) {
    auto it = p.stats.find(std::string(key));
    double v = it == p.stats.end() ? d : it->second;
    for (const auto& [k, cap] : CAPS) {
        // The cap also limits the default d.
        if (k == key) return std::min(v, cap);
    }
    return v;
}

void Stats::refresh(Entity& p) {
    std::map<std::string, double> out;
    std::vector<std::string> ids = p.arvore_nos;
    // Floating-point sums depend on order; sorting a copy gives the same totals whatever order the
    // nodes were taken in.
    std::sort(ids.begin(), ids.end());
    for (const std::string& id : ids) {
        NoArvore n = node(id);
        if (const engine::Variant* s = n.find("stats"); s && s->is_dict())
            add_map(out, s->as_dict());
    }
    for (const BuffEntry& b : p.buffs) add_map(out, b.get_dict("mods"));
    p.stats = std::move(out);
    p.stats_dirty = false;
}

double Stats::dmg_factor(const Entity& p, const std::vector<std::string>& tags) {
    if (p.stats.empty()) return 1.0;
    // General and per-tag increases add up, then "more" multiplies: 20 + 30 increased and 10 more
    // give 1.5 * 1.1 = 1.65. A tag listed twice counts twice.
    double inc = g(p, "inc_dano");
    for (const std::string& t : tags) inc += g(p, "inc_dano_" + t);
    return (1.0 + inc / 100.0) * (1.0 + g(p, "more_dano") / 100.0);
}

double Stats::attack_speed_divisor(const Entity& p) {
    return std::max(0.1, 1.0 + g(p, "inc_vel_atq") / 100.0);
}

void Stats::add_buff(Entity& p, const std::string& key, const engine::Dictionary& mods,
                     int64_t ticks, int64_t src) {
    p.stats_dirty = true;
    for (BuffEntry& b : p.buffs) {
        if (b.get_string("key") == key) {
            // A known key is renewed, not stacked, and the new time wins even when shorter.
            b.set("tk", ticks);
            b.set("mods", mods);
            return;
        }
    }
    p.buffs.push_back(BuffEntry{{"key", key}, {"mods", mods}, {"tk", ticks}, {"src", src}});
}

void Stats::tick_buffs(Entity& p) {
    if (p.buffs.empty()) return;
    std::vector<BuffEntry> kept;
    kept.reserve(p.buffs.size());
    for (BuffEntry& b : p.buffs) {
        int64_t t = b.get_int("tk");
        if (t < 0) {
            kept.push_back(std::move(b));
            continue;
        }
        --t;
        if (t > 0) {
            b.set("tk", t);
            kept.push_back(std::move(b));
        } else {
            // A buff at 1 tick ends here, and its mods stay in the stats until the next refresh.
            p.stats_dirty = true;
        }
    }
    p.buffs = std::move(kept);
}

}  // namespace sim
