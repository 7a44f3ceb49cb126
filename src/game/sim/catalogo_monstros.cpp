/*
 * Turns creature records from the data file into the game's monster numbers. The first access to
 * the records loads them into one process-wide state; `def` converts a record on first request and
 * keeps the result there. The conversion first rates melee and ranged damage, then decides whether
 * the monster fights at range, and derives the other numbers from that and the record's own
 * fields. Replacing or forgetting the records also empties the cache, since converted entries
 * would otherwise outlive their source.
 */
#include "game/sim/catalogo_monstros.hpp"

#include <algorithm>
#include <array>
#include <cmath>
#include <map>
#include <string_view>
#include <utility>

#include "engine/core/rounding.hpp"
#include "game/sim/sim_const.hpp"

namespace sim {

namespace {

// Element names in the file to the names used in `res`; an element not listed here gives no
// resistance entry.
constexpr std::array<std::pair<std::string_view, std::string_view>, 7> ELEM_MAP = {{
    {"physical", "fisico"},
    {"fire", "fogo"},
    {"ice", "gelo"},
    {"energy", "energia"},
    {"earth", "terra"},
    {"holy", "sagrado"},
    {"death", "morte"},
}};

// Wider than the element map: lifedrain, drown and manadrain count as attack damage but have no
// resistance.
constexpr std::array<std::string_view, 10> DAMAGE_TYPES = {
    "physical", "fire",  "ice",       "energy", "earth",
    "holy",     "death", "lifedrain", "drown",  "manadrain",
};

struct State {
    bool loaded = false;
    engine::Dictionary records;
    std::map<std::string, MonsterDef> cache;
};

State& state() {
    static State s;
    return s;
}

const engine::Dictionary& records() {
    State& s = state();
    if (!s.loaded) {
        // Set before the attempt: a missing or broken file is not retried.
        s.loaded = true;
        s.records = read_data_object(CatalogoMonstros::PATH).get_dict("monstros");
    }
    return s.records;
}

// The multiple of step nearest to x, halves up.
double snap(double x, double step) {
    // Negative halves also go up, unlike with std::round: -2.5 steps become -2, not -3.
    return std::floor(x / step + 0.5) * step;
}

bool is_damage_type(const std::string& t) {
    return std::find(DAMAGE_TYPES.begin(), DAMAGE_TYPES.end(), t) != DAMAGE_TYPES.end();
}

std::vector<engine::Dictionary> attacks_of(const MonstroRecord& c) {
    std::vector<engine::Dictionary> out;
    for (const engine::Variant& a : c.get_array("ataques")) {
        if (a.is_dict()) out.push_back(a.as_dict());
    }
    return out;
}

// The larger absolute value of "dano"; 0 unless it is a list of two numbers.
double largest_damage(const engine::Dictionary& a) {
    const engine::Variant& d = a.get("dano");
    if (!d.is_array()) return 0.0;
    const engine::Array& arr = d.as_array();
    if (arr.size() < 2 || !arr[0].is_number() || !arr[1].is_number()) return 0.0;
    // Signs are dropped, so a range written as [0, -120] counts as 120.
    return std::max(std::fabs(arr[0].as_float()), std::fabs(arr[1].as_float()));
}

double number(const engine::Dictionary& d, const char* key, double def) {
    const engine::Variant& v = d.get(key);
    return v.is_number() ? v.as_float() : def;
}

}  // namespace

MonsterDef CatalogoMonstros::def(const std::string& slug) {
    State& s = state();
    const engine::Dictionary& recs = records();
    if (auto it = s.cache.find(slug); it != s.cache.end()) return it->second;
    const engine::Variant& rec = recs.get(slug);
    // An unknown slug is not cached, so it is looked up again on each call.
    if (!rec.is_dict()) return {};
    MonsterDef d = to_game(rec.as_dict());
    s.cache.emplace(slug, d);
    return d;
}

// Refers to the live records: `set_db` and `reset` change what a kept reference shows.
const engine::Dictionary& CatalogoMonstros::db() {
    return records();
}

bool CatalogoMonstros::has(const std::string& slug) {
    return records().has(slug);
}

std::vector<std::string> CatalogoMonstros::slugs() {
    std::vector<std::string> out;
    for (const auto& [k, v] : records()) out.push_back(k.as_string());
    std::sort(out.begin(), out.end());
    return out;
}

MonstroRecord CatalogoMonstros::raw(const std::string& slug) {
    return records().get_dict(slug);
}

double CatalogoMonstros::melee_max(const MonstroRecord& c) {
    double best = 0.0;
    for (const engine::Dictionary& a : attacks_of(c)) {
        if (a.get_string("nome") == "melee") best = std::max(best, largest_damage(a));
    }
    return best;
}

// Damage and reach may come from different attacks: 200 damage at reach 1 and 50 at reach 7 give
// 200 and 7.
double CatalogoMonstros::ranged_max(const MonstroRecord& c, double* reach) {
    double best = 0.0, far = 0.0;
    for (const engine::Dictionary& a : attacks_of(c)) {
        if (a.get_string("nome") == "melee") continue;
        std::string tipo = a.get_string("tipo");
        // An attack without a type still counts; one with a type outside the damage list does not.
        if (!tipo.empty() && !is_damage_type(tipo)) continue;
        double dmg = largest_damage(a);
        if (dmg <= 0.0) continue;
        best = std::max(best, dmg);
        double r = number(a, "alcance", 0.0);
        // The length stands in for the reach when no positive "alcance" is given.
        if (r <= 0.0 && a.has("comprimento")) r = number(a, "comprimento", 0.0);
        far = std::max(far, r);
    }
    if (reach) *reach = far;
    return best;
}

// Takes the richest single coin entry, not the sum: up to 80 gold and up to 3 platinum give 300,
// so the range is [90, 300]. A coin entry without a quantity counts as one coin.
engine::Array CatalogoMonstros::gold_range(const MonstroRecord& c) {
    double m = 0.0;
    for (const engine::Variant& v : c.get_array("loot")) {
        if (!v.is_dict()) continue;
        const engine::Dictionary& e = v.as_dict();
        std::string nome = e.get_string("nome");
        if (nome != "gold coin" && nome != "platinum coin") continue;
        double upper = 1.0;
        const engine::Variant& q = e.get("qtd");
        if (q.is_array() && q.as_array().size() >= 2) upper = q.as_array()[1].as_float(1.0);
        if (nome == "platinum coin") upper *= 100.0;
        m = std::max(m, upper);
    }
    if (m <= 0.0) return engine::Array{int64_t{0}, int64_t{0}};
    return engine::Array{engine::saturate_to_int(std::ceil(0.3 * m)), engine::trunc_to_int(m)};
}

MonsterDef CatalogoMonstros::to_game(const MonstroRecord& c) {
    // A record without life would make a monster that is dead on arrival.
    double hp = number(c, "hp", 1.0);
    // Written as a negation so that NaN also becomes 1.
    if (!(hp > 0.0)) hp = 1.0;
    double mel = melee_max(c);
    double reach = 0.0;
    double rmax = ranged_max(c, &reach);

    std::vector<engine::Dictionary> attacks = attacks_of(c);
    bool missile = std::any_of(attacks.begin(), attacks.end(),
                               [](const engine::Dictionary& a) { return a.has("missil"); });
    // Ranged damage must exceed 1.5 times the melee damage: against a melee of 100, 160 passes and
    // 150 does not. A missile on any attack makes up for a short reach.
    bool ranged = rmax > 0.0 && (reach > 3.0 || missile) && rmax > RANGED_DOMINANCE * mel;
    double ref = mel;
    if (ranged) {
        // With melee 100, a ranged 400 gives 160, while a ranged 160 gives 64 and the melee value
        // stands.
        ref = std::max(mel, 0.4 * rmax);
    } else if (mel <= 0.0) {
        ref = rmax;
    }
    // A "velocidade" of 100 gives 3.5; 0 or less ends at the lower limit of 1.0.
    double speed = std::clamp(SPEED_K * std::sqrt(std::max(number(c, "velocidade", 0.0), 0.0)),
                              SPEED_MIN, SPEED_MAX);
    // The first melee attack sets the pace, in milliseconds: 2000 becomes 2 seconds, and 1.5 after
    // the cooldown factor. Without a melee attack the 2 seconds stay.
    double interval = 2.0;
    for (const engine::Dictionary& a : attacks) {
        if (a.get_string("nome") != "melee") continue;
        interval = number(a, "intervalo", 2000.0) / 1000.0;
        break;
    }
    int64_t xp = engine::trunc_to_int(number(c, "xp", 0.0));

    MonsterDef d;
    d.set("hp", hp);
    d.set("atk", snap(ATK_K * std::sqrt(std::max(ref, 1.0)), 0.01));
    d.set("def", snap(DEF_K * number(c, "armadura", 0.0), 0.01));
    d.set("speed", snap(speed, 0.01));
    // Grows with the logarithm of hp: 1000 hp gives 0.34 + 0.21 = 0.55.
    d.set("radius",
          snap(std::clamp(0.34 + 0.07 * std::log10(std::max(hp, 10.0)), 0.4, 0.75), 0.01));
    d.set("range", hp > 3000.0 ? 1.4 : 1.0);
    d.set("cooldown", snap(std::clamp(interval * CD_FACTOR, 0.8, 2.0), 0.01));
    d.set("xp", xp);
    d.set("gold", gold_range(c));
    // 200 xp gives 0.15; from 600 xp on it stays at 0.25.
    d.set("potion_vida", snap(0.1 + std::min(0.15, static_cast<double>(xp) / 4000.0), 0.01));
    d.set("potion_mana", 0.05);
    engine::Dictionary res;
    for (const auto& [k, v] : c.get_dict("elementos")) {
        if (!v.is_number()) continue;
        std::string name = k.as_string();
        for (const auto& [from, to] : ELEM_MAP) {
            if (from == name) res.set(std::string(to), std::clamp(v.as_float(), RES_MIN, RES_MAX));
        }
    }
    d.set("res", res);
    d.set("ranged", false);
    if (ranged) {
        // Replaces the melee range set above. Reach 7 gives range 6, keep_min 3.3 and hold 4.1, so
        // keep_min < hold < range; a missile user with no stated reach gets range 4.
        double r = std::clamp(reach - 1.0, 4.0, 6.5);
        d.set("ranged", true);
        d.set("range", r);
        d.set("keep_min", snap(r * 0.55, 0.1));
        d.set("hold", snap(r * 0.68, 0.1));
    }
    return d;
}

void CatalogoMonstros::set_db(engine::Dictionary recs) {
    State& s = state();
    // Marks the file as read, or the next access would load it over these records.
    s.loaded = true;
    s.records = std::move(recs);
    s.cache.clear();
}

void CatalogoMonstros::reset() {
    State& s = state();
    s.loaded = false;
    s.records = {};
    s.cache.clear();
}

}  // namespace sim
