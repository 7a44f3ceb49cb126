/*
 * Turns a spell id, an entity's tree nodes and a list of runes into one finished record with its
 * bonuses worked in. resolve copies the catalogue entry, patches the copy through nodes, runes and
 * evolutions, settles the element, and only then lets scale and aim_fields work on it. Two kinds
 * of change travel separately: patches edit the record's fields at once, while percentage stats
 * are summed in `ls` and used once by scale. resolve_legacy sends class skills down a shorter path
 * without runes, evolutions, affinity or aim fields. The catalogues are a single static store,
 * read on first use or replaced by set_catalog.
 */
#include "game/sim/spells.hpp"

#include <algorithm>
#include <cmath>

#include "engine/core/rounding.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/stats.hpp"

namespace sim {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

struct Catalogues {
    bool loaded = false;
    Dictionary magias;
    Dictionary runas;
};

// Built on the first call, so it does not depend on the order in which other static objects are
// initialised.
Catalogues& cat() {
    static Catalogues c;
    return c;
}

// Both catalogue accessors call this first, so nobody has to load anything beforehand. The flag
// covers both tables together.
void load() {
    Catalogues& c = cat();
    if (c.loaded) return;
    // Marked first: a failed read is not retried during the run.
    c.loaded = true;
    c.magias = read_data_object(Spells::MAGIAS_PATH);
    c.runas = read_data_object(Spells::RUNAS_PATH);
}

// An integer when the value it replaces was one (or missing) and the result
// is whole, else a real.
Variant store_number(double r, bool was_int) {
    // The checks come before the cast because converting NaN, infinity or a value beyond the
    // 64-bit range is undefined. An integer 3 times 2 is stored as the integer 6; times 1.5 it
    // becomes the real 4.5.
    if (was_int && std::isfinite(r) && r == std::floor(r) && std::fabs(r) < 9.0e18)
        return static_cast<int64_t>(r);
    return r;
}

void append_effects(Dictionary& rec, const Array& adds) {
    Variant& slot = rec["efeitos"];
    // A missing or wrongly typed "efeitos" becomes an empty list first; additions always go after
    // the effects already there.
    if (!slot.is_array()) slot = Array();
    Array* list = slot.get_if_mut<Array>();
    for (const Variant& e : adds) list->push_back(e);
}

// Sources add up instead of replacing each other: 10 from a node and 15 from a rune make 25.
// Values that are not numbers are skipped.
void add_numbers(Dictionary& ls, const Dictionary& m) {
    for (const auto& [k, v] : m) {
        if (!v.is_number()) continue;
        ls.set(k, ls.get_float(k) + v.as_float());
    }
}

std::vector<std::string> strings_of(const Array& a) {
    std::vector<std::string> out;
    for (const Variant& v : a) {
        if (v.is_string()) out.push_back(v.as_string());
    }
    return out;
}

bool contains(const std::vector<std::string>& list, const std::string& s) {
    return std::find(list.begin(), list.end(), s) != list.end();
}

Array to_array(const std::vector<std::string>& list) {
    Array a;
    for (const std::string& s : list) a.push_back(s);
    return a;
}

// The ids of the player's modifier nodes of a spell id, in ascending order.
std::vector<NoArvore> modifier_nodes(const Entity& p, const std::string& id) {
    std::vector<std::string> ids = p.arvore_nos;
    // Sorting makes the result independent of the order in which the nodes were taken. That
    // matters because patches do not commute: on a value of 2, adding 1 and then doubling gives 6,
    // the reverse gives 5.
    std::sort(ids.begin(), ids.end());
    std::vector<NoArvore> out;
    for (const std::string& nid : ids) {
        NoArvore n = Stats::node(nid);
        if (n.get_string("tipo") == "mod_magia" && n.get_string("magia") == id)
            out.push_back(std::move(n));
    }
    return out;
}

// Drops the fraction, so a bonus of 1.9 projectiles counts as 1.
int64_t whole(double v) {
    return engine::trunc_to_int(v);
}

// The object or list stored under k, for writing in place; none when k is
// missing or holds another kind (nothing is inserted).
Dictionary* dict_at(Dictionary& rec, const char* k) {
    if (!rec.has(k)) return nullptr;
    return rec[k].get_if_mut<Dictionary>();
}

Array* array_at(Dictionary& rec, const char* k) {
    if (!rec.has(k)) return nullptr;
    return rec[k].get_if_mut<Array>();
}

// Multiplies every number of m by x; keys are copied first because writing
// may detach the shared storage being walked.
void scale_numbers(Dictionary& m, double x, bool keep_int) {
    for (const Variant& k : m.keys()) {
        const Variant& v = m.get(k);
        // With keep_int a whole result stays an integer if the field held one; without it every
        // number becomes a real.
        if (v.is_number())
            m.set(k, keep_int ? store_number(v.as_float() * x, v.is_int())
                              : Variant(v.as_float() * x));
    }
}

}  // namespace

const Dictionary& Spells::magias() {
    load();
    return cat().magias;
}

const Dictionary& Spells::runas() {
    load();
    return cat().runas;
}

// An unknown id, or an entry that is not an object, gives a shared empty record, so the reference
// is always valid. It points into the catalogue and must not be kept across set_catalog.
const MagiaDef& Spells::base(std::string_view id) {
    static const MagiaDef NONE;
    const Variant* v = magias().find(std::string(id));
    if (!v) return NONE;
    const Dictionary* d = v->get_if<Dictionary>();
    return d ? *d : NONE;
}

void Spells::set_catalog(Dictionary magias, Dictionary runas) {
    Catalogues& c = cat();
    c.magias = std::move(magias);
    c.runas = std::move(runas);
    // Marks the tables as loaded, or the next accessor would read the files over them.
    c.loaded = true;
}

// Patches by spell id in the form apply_mods takes. For "lobos_espirituais" that means one more in
// "count" and a quarter more in "atk_mult" and "hp_pct", while a plain value such as "cura_pct_s"
// is simply set.
const Dictionary& Spells::evolucoes() {
    static const Dictionary table{
        {"chuva_meteoros",
         Dictionary{{"strike_field",
                     Dictionary{{"radius", 1.2}, {"pulses", 4}, {"every", 0.5}, {"mult", 0.25}}}}},
        {"colera_deuses", Dictionary{{"efeitos_add", Array{Dictionary{{"t", "execute"},
                                                                      {"hp_pct", 30},
                                                                      {"mult_extra", 1.0},
                                                                      {"boss_mult_extra", 0.2}}}}}},
        {"floresta_viva", Dictionary{{"duration", Dictionary{{"mult", 2.0}}}, {"cura_pct_s", 3}}},
        {"furacao_laminas",
         Dictionary{{"efeitos_add", Array{Dictionary{{"t", "pull"}, {"dist", 0.6}}}}}},
        {"ira_zhorvalis",
         Dictionary{{"efeitos_add",
                     Array{Dictionary{{"t", "on_kill"},
                                      {"explode", Dictionary{{"radius", 2.0}, {"mult", 0.6}}}}}}}},
        {"lobos_espirituais", Dictionary{{"count", Dictionary{{"add", 1}}},
                                         {"atk_mult", Dictionary{{"mult", 1.25}}},
                                         {"hp_pct", Dictionary{{"mult", 1.25}}}}},
        {"nevasca_eterna",
         Dictionary{
             {"efeitos_add", Array{Dictionary{{"t", "freeze"}, {"chance", 100}, {"dur", 2.0}}}}}},
        {"tempestade_flechas", Dictionary{{"fork", Dictionary{{"n", 2}, {"chance", 100}}}}},
    };
    return table;
}

// Decides whether an object in a patch is arithmetic or data. {"mult": 2.0} is an operation, while
// {"n": 2, "chance": 100} is data, and so is an empty object. One key besides "add" and "mult" is
// enough to make it data.
bool Spells::is_operation(const Variant& v) {
    const Dictionary* d = v.get_if<Dictionary>();
    if (!d || d->empty()) return false;
    for (const auto& [k, _] : *d) {
        std::string key = k.as_string();
        if (key != "add" && key != "mult") return false;
    }
    return true;
}

// Edits rec in place. "efeitos_add" holding a list and "mods_mult" are handled apart; any other
// key is a path to the field to change.
void Spells::apply_mods(Dictionary& rec, const Dictionary& mods) {
    for (const auto& [kv, v] : mods) {
        std::string k = kv.as_string();
        if (k == "efeitos_add" && v.is_array()) {
            append_effects(rec, v.as_array());
            continue;
        }
        if (k == "mods_mult") {
            double x = 1.0;
            // The factor may be written as {"mult": 1.5} or as a bare 1.5.
            if (const Dictionary* o = v.get_if<Dictionary>(); o && o->has("mult")) {
                x = o->get_float("mult", 1.0);
            } else {
                x = v.as_float(1.0);
            }
            // Only scales a "mods" object that exists; none is created.
            if (Dictionary* md = dict_at(rec, "mods")) scale_numbers(*md, x, true);
            continue;
        }
        // A dotted path: every part but the last names an object, made when
        // missing or of another kind.
        Dictionary* cur = &rec;
        size_t start = 0;
        // For "explode.radius" the loop steps into "explode" and leaves "radius" as the last part;
        // a key without dots skips the loop and is used whole.
        for (size_t dot = k.find('.'); dot != std::string::npos; dot = k.find('.', start)) {
            Variant& part = (*cur)[k.substr(start, dot - start)];
            if (!part.is_dict()) part = Dictionary();
            cur = part.get_if_mut<Dictionary>();
            start = dot + 1;
        }
        Variant& target = (*cur)[k.substr(start)];
        if (is_operation(v)) {
            // Missing (or not a number) starts from the integer 0.
            bool was_int = target.is_int() || !target.is_number();
            double r = target.as_float(0.0);
            const Dictionary& op = *v.get_if<Dictionary>();
            // Adds before multiplying, whatever order the patch lists them in: 2 with add 1 and
            // mult 2 gives 6.
            if (const Variant* a = op.find("add")) r += a->as_float(0.0);
            if (const Variant* m = op.find("mult")) r *= m->as_float(1.0);
            target = store_number(r, was_int);
        } else if (v.is_dict() && target.is_dict()) {
            Dictionary* into = target.get_if_mut<Dictionary>();
            // Merges one level deep: keys of the patch win, other keys of the record stay, and a
            // nested object is replaced whole.
            for (const auto& [mk, mv] : *v.get_if<Dictionary>()) into->set(mk, mv);
        } else {
            target = v;
        }
    }
}

// Returns the damage factor and the cooldown factor. The first listed class has no penalty, other
// listed classes deal 0.9 of the damage, and unlisted ones deal 0.8 with cooldowns 1.1 times as
// long. A spell without classes suits everyone.
std::array<double, 2> Spells::affinity(const Entity& p, const Dictionary& spell) {
    if (Stats::g(p, "flag_sem_penalidade_classe") > 0.0) return {1.0, 1.0};
    std::vector<std::string> classes = strings_of(spell.get_array("classes"));
    if (classes.empty() || classes.front() == p.type) return {1.0, 1.0};
    if (contains(classes, p.type)) return {0.9, 1.0};
    return {0.8, 1.1};
}

// A node's "mods" and "efeitos_add" change the record now, while its "stats" only go into ls and
// wait for scale.
void Spells::apply_nodes(const Entity& p, const std::string& id, ResolvedSpell& rec,
                         Dictionary& ls) {
    for (const NoArvore& n : modifier_nodes(p, id)) {
        apply_mods(rec, n.get_dict("mods"));
        if (const Variant* adds = n.find("efeitos_add"); adds && adds->is_array())
            append_effects(rec, adds->as_array());
        add_numbers(ls, n.get_dict("stats"));
    }
}

// The last conversion decides the element, but every element passed through is added as a tag. A
// "fisico" spell converted to "fogo" and then "gelo" ends as "gelo" and carries both tags, so
// scale counts the bonuses of both. The values stored beside the element names are not read.
void Spells::convert(ResolvedSpell& rec, const std::vector<Dictionary>& convs,
                     std::vector<std::string>& tags) {
    std::string elem = rec.get_string("elem", "fisico");
    for (const Dictionary& c : convs) {
        for (const auto& [k, _] : c) {
            elem = k.as_string();
            if (!contains(tags, elem)) tags.push_back(elem);
        }
    }
    rec.set("elem", elem);
    rec.set("tags", to_array(tags));
}

ResolvedSpell Spells::resolve(const Entity& p, std::string_view id_view,
                              const std::vector<std::string>& runas_ids) {
    std::string id(id_view);
    if (!magias().has(id)) return {};
    ResolvedSpell rec = base(id);
    rec.set("id", id);
    // The count must exist before any patch runs: an operation on a missing number starts from 0,
    // so doubling it would leave 0 projectiles instead of 2.
    if (rec.get_string("forma") == "proj" && !rec.has("count")) rec.set("count", 1);
    Dictionary ls;

    apply_nodes(p, id, rec, ls);
    // Read after the nodes, so a tag added by a node can let a rune in. All runes are matched
    // against this one list, which convert later extends and writes back.
    std::vector<std::string> tags = strings_of(rec.get_array("tags"));
    std::vector<Dictionary> convs;

    size_t limit = Stats::g(p, "flag_runa3") > 0.0 ? 3 : 2;
    std::vector<std::string> accepted;
    for (const std::string& rid : runas_ids) {
        // Only accepted runes use up a place; unknown or unsuited ones are passed over and a later
        // rune can still fit.
        if (accepted.size() >= limit) break;
        const Variant* rv = runas().find(rid);
        const Dictionary* rune = rv ? rv->get_if<Dictionary>() : nullptr;
        if (!rune) continue;
        // A rune without "tags_aceitas" fits every spell, while one with an empty list fits none.
        std::vector<std::string> aceitas = rune->has("tags_aceitas")
                                               ? strings_of(rune->get_array("tags_aceitas"))
                                               : std::vector<std::string>{"*"};
        bool ok = contains(aceitas, "*") ||
                  std::any_of(tags.begin(), tags.end(),
                              [&](const std::string& t) { return contains(aceitas, t); });
        if (!ok) continue;
        accepted.push_back(rid);
        add_numbers(ls, rune->get_dict("mods"));
        apply_mods(rec, rune->get_dict("forma_mods"));
        if (const Variant* adds = rune->find("efeitos_add"); adds && adds->is_array())
            append_effects(rec, adds->as_array());
        Dictionary conv = rune->get_dict("conv");
        if (!conv.empty()) convs.push_back(std::move(conv));
    }
    // The record's own conversion goes last, so its element wins over those of the runes.
    if (Dictionary own = rec.get_dict("conv"); !own.empty()) convs.push_back(std::move(own));

    for (const std::string& nid : p.arvore_nos) {
        NoArvore n = Stats::node(nid);
        if (n.get_string("tipo") != "evolucao" || n.get_string("magia") != id) continue;
        // An evolution needs its node and also the matching rune among those accepted above. It is
        // applied after the runes, so its operations work on the values they left.
        if (!contains(accepted, n.get_string("runa")) || !evolucoes().has(id)) continue;
        apply_mods(rec, evolucoes().get_dict(id));
        rec.set("evoluida", n.get_string("nome"));
    }

    // The order is needed: scale looks up bonuses by the tags convert completes, and aim_fields
    // runs last so that the defaults it fills in are not enlarged by area bonuses.
    convert(rec, convs, tags);
    rec.set("ls", ls);
    scale(p, rec, ls, affinity(p, rec));
    aim_fields(rec);
    return rec;
}

// Gives an empty record when n is outside 1 to 4, when no modifier node touches the skill, or when
// the skill has no entry.
ResolvedSpell Spells::resolve_legacy(const Entity& p, int64_t n) {
    if (n < 1 || n > 4) return {};
    std::string id = p.type + "_" + std::to_string(n);
    if (modifier_nodes(p, id).empty()) return {};
    Dictionary cls = bal().get_dict("classes").get_dict(p.type);
    // A class with its own "skills" table uses only that one; the common table is not consulted
    // for slots it lacks.
    Dictionary table = cls.has("skills") ? cls.get_dict("skills") : bal().get_dict("skills");
    const Variant* sv = table.find(std::to_string(n));
    // The key may be stored as text or as an integer, so both are tried.
    if (!sv) sv = table.find(n);
    if (!sv || !sv->is_dict()) return {};
    ResolvedSpell rec = sv->as_dict();
    rec.set("id", id);
    Dictionary ls;
    apply_nodes(p, id, rec, ls);
    std::vector<std::string> tags = strings_of(rec.get_array("tags"));
    std::vector<Dictionary> convs;
    if (Dictionary own = rec.get_dict("conv"); !own.empty()) convs.push_back(std::move(own));
    convert(rec, convs, tags);
    rec.set("ls", ls);
    // Class skills have no affinity penalty, hence the two neutral factors.
    scale(p, rec, ls, {1.0, 1.0});
    return rec;
}

// Multiplies fields in place, so it must run once per record; a second run would apply every bonus
// again.
void Spells::scale(const Entity& p, ResolvedSpell& rec, const Dictionary& ls,
                   std::array<double, 2> aff) {
    auto both = [&](const std::string& k) { return Stats::g(p, k) + ls.get_float(k); };
    std::vector<std::string> tags = strings_of(rec.get_array("tags"));
    const std::string forma = rec.get_string("forma");

    double inc = both("inc_dano");
    double crit_dano = Stats::g(p, "inc_dano_critico");
    for (const std::string& t : tags) {
        inc += both("inc_dano_" + t);
        crit_dano += Stats::g(p, "crit_dano_" + t);
    }
    double more =
        (1.0 + Stats::g(p, "more_dano") / 100.0) * (1.0 + ls.get_float("more_dano") / 100.0);
    // "inc" bonuses are summed before use, while the "more" bonuses of the entity and of ls
    // multiply. With 20 general and 30 from a tag, 10 "more" from each side and an affinity of
    // 0.9, the factor is 1.5 * 1.21 * 0.9, about 1.63.
    rec.set("fator", (1.0 + inc / 100.0) * more * aff[0]);
    rec.set("afin", aff[0]);

    // A total of 60 counts as 40, so a cooldown of 10 becomes 6, or 6.6 with the 1.1 affinity
    // factor. COOLDOWN_MIN is applied after all of that.
    double cdr = std::clamp(both("cdr"), -50.0, 40.0);
    rec.set("cooldown",
            std::max(COOLDOWN_MIN, rec.get_float("cooldown", 1.0) * (1.0 - cdr / 100.0) * aff[1]));

    double area = std::min(both("inc_area"), 60.0);
    // The bonus is meant for the surface, so lengths grow by its square root: 44% more area makes
    // a radius 1.2 times as long. The lower limit of 0.1 keeps the root real when penalties are
    // large.
    double af = std::sqrt(std::max(0.1, 1.0 + area / 100.0));
    for (const char* k : {"radius", "inner", "half_width", "pulse_radius", "strike_radius"}) {
        if (const Variant* v = rec.find(k); v && v->is_number()) rec.set(k, v->as_float() * af);
    }
    if (Dictionary* d = dict_at(rec, "explode")) d->set("radius", d->get_float("radius", 1.0) * af);

    double df = std::max(DURATION_FACTOR_MIN, 1.0 + both("inc_dur") / 100.0);
    for (const char* k : {"duration", "life"}) {
        if (const Variant* v = rec.find(k); v && v->is_number()) rec.set(k, v->as_float() * df);
    }
    // Longer ground spells get more pulses, 4 becoming 6 at a factor of 1.5; shorter ones keep
    // their count.
    if (forma == "ground" && df > 1.0) {
        if (const Variant* v = rec.find("pulses"); v && v->is_number())
            rec.set("pulses", engine::round_half_away(v->as_float() * df));
    }
    if (Array* ef = array_at(rec, "efeitos")) {
        for (Variant& e : ef->mut_items()) {
            Dictionary* d = e.get_if_mut<Dictionary>();
            // Effects aimed at the caster keep their own duration.
            if (!d || d->get_string("alvo") == "self") continue;
            if (const Variant* dur = d->find("dur"); dur && dur->is_number())
                d->set("dur", dur->as_float() * df);
        }
    }

    if (forma == "proj") {
        rec.set("count", rec.get_int("count", 1) + whole(both("proj_extra")));
        int64_t pierce = rec.get_int("pierce", 0);
        // A negative pierce never ends, so extras are not added to it: -1 plus 1 would be 0, which
        // ends at the first hit.
        if (pierce >= 0) pierce += whole(both("pierce_extra"));
        rec.set("pierce", pierce);
    }
    if (Dictionary* d = dict_at(rec, "chain"))
        d->set("jumps", d->get_int("jumps", 0) + whole(both("chain_extra")));
    if (forma == "trap")
        rec.set("charges", rec.get_int("charges", 1) + whole(both("charges_extra")));

    rec.set("inc_inv", 1.0 + both("inc_invocacao") / 100.0);
    double inc_aura = Stats::g(p, "inc_aura");
    if (forma == "aura" && inc_aura != 0.0) {
        // Uses only the entity's own aura bonus; nothing from ls enters here.
        if (Dictionary* d = dict_at(rec, "mods")) scale_numbers(*d, 1.0 + inc_aura / 100.0, false);
    }
    rec.set("crit_extra", ls.get_float("crit_chance"));
    // The tag-specific critical damage summed above joins the spell's own bonus here.
    rec.set("crit_mult_extra", ls.get_float("crit_mult") + crit_dano);
    rec.set("leech_extra", ls.get_float("leech"));
}

// Derives "kind" from "forma" and always overwrites it, while numeric fields are mostly filled
// only where the record has none.
void Spells::aim_fields(ResolvedSpell& rec) {
    const std::string forma = rec.get_string("forma");
    // key = the first of the candidates that holds a number, else def.
    auto fill = [&](const char* k, std::initializer_list<const char*> from, double def) {
        if (rec.get(k).is_number()) return;
        for (const char* f : from) {
            if (const Variant& v = rec.get(f); v.is_number()) {
                rec.set(k, v);
                return;
            }
        }
        rec.set(k, def);
    };
    if (forma == "proj" || forma == "linha" || forma == "beam" || forma == "hook") {
        rec.set("kind", "pierce");
        fill("half_width", {"radius_hit"}, 0.5);
        fill("range", {}, 7.0);
    } else if (forma == "cone") {
        rec.set("kind", "wave");
    } else if (forma == "single" || forma == "chain") {
        rec.set("kind", "single");
    } else if (forma == "nova") {
        rec.set("kind", "burst");
        // Without a radius of its own, a nova takes that of its largest wave: waves of 1.5 and 3
        // give 3.
        if (!rec.has("radius") && rec.has("waves")) {
            double r = 0.0;
            bool any = false;
            for (const Variant& w : rec.get_array("waves")) {
                double wr = w.as_dict().get_float("radius", 0.0);
                r = any ? std::max(r, wr) : wr;
                any = true;
            }
            rec.set("radius", r);
        }
    } else if (forma == "orbit") {
        rec.set("kind", "burst");
    } else if (forma == "ground" || forma == "curse" || forma == "trap") {
        fill("radius", {}, 2.0);
        // Filled before the test below, so a missing range becomes 6 and gives "rain", while an
        // explicit 0 survives and gives "burst".
        fill("range", {}, 6.0);
        rec.set("kind", rec.get_float("range") <= 0.0 ? "burst" : "rain");
    } else if (forma == "move" && rec.get_string("modo") == "leap") {
        rec.set("kind", "rain");
        fill("radius", {"hit_radius"}, 2.0);
        // The leap's reach is its distance, whatever range the record holds.
        rec.set("range", rec.get("distance").is_number() ? rec.get("distance") : Variant(6.0));
    } else if (forma == "move") {
        rec.set("kind", "dash");
        fill("hit_radius", {}, 0.6);
    } else {
        // Takes every remaining form, "aura" among them.
        rec.set("kind", "buff");
    }
}

}  // namespace sim
