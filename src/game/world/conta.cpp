/*
 * Holds the account as loose dictionaries and completes them when they are read. from_dict checks
 * little more than the outer shape; info, tree_of and look_of fill in defaults and drop wrongly
 * typed values on each call. apply_to copies a class record onto an entity and store_from writes
 * the entity back, so progress made on the entity reaches the account only through store_from.
 * set_look and set_tree write into that same record, and set_tree also feeds the grimoire, which
 * all classes share. Unlocking is not stored but worked out from the stars in progress and the
 * order of cities and stages in Mundo.
 */
#include "game/world/conta.hpp"

#include <algorithm>
#include <cctype>
#include <cmath>

#include "game/sim/equipment.hpp"
#include "game/sim/progression.hpp"
#include "game/sim/rule_hooks.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/tree_logic.hpp"
#include "game/world/mundo.hpp"
#include "game/world/outfit_looks.hpp"

namespace world {

using engine::Array;
using engine::Dictionary;
using engine::Variant;

namespace {

// Accepts 3 and 3.0 but not 3.5. The finite test is needed because the floor of infinity equals
// infinity and would pass.
bool inteiro(const Variant& v) {
    return v.is_int() || (v.is_float() && std::isfinite(v.as_float()) &&
                          std::floor(v.as_float()) == v.as_float());
}

// A whole number (3 or 3.0; other reals cut toward zero); anything else the default.
int64_t numero_inteiro(const Variant& v, int64_t def) {
    return v.is_number() ? v.as_int(def) : def;
}

// Elements that are not text are dropped and later ones move up: ["a", 3, "b"] gives {"a", "b"},
// so positions in the source list are not kept.
std::vector<std::string> lista(const Variant& v) {
    std::vector<std::string> out;
    for (const Variant& e : v.as_array())
        if (e.is_string()) out.push_back(e.as_string());
    return out;
}

Dictionary textos_por_chave(const Variant& v) {
    Dictionary out;
    for (const auto& [k, e] : v.as_dict())
        if (e.is_string()) out.set(k.as_string(k.to_string()), e.as_string());
    return out;
}

Array ids(const std::vector<std::string>& v) {
    Array out;
    for (const auto& s : v) out.push_back(s);
    return out;
}

Array textos(const Variant& v) {
    return ids(lista(v));
}

// Has no "starter" key on purpose of info: together with the empty "equip" it makes info hand out
// the class's starting equipment.
ClasseRecord padrao() {
    return ClasseRecord{{"level", 1},
                        {"xp", 0},
                        {"gold", 0},
                        {"equip", Dictionary()},
                        {"inventory", Array()},
                        {"potions", Array{0, 5, 5}}};
}

// The record with every known key in its proper kind; unknown keys as they stand.
ClasseRecord saneado(const Dictionary& r) {
    ClasseRecord out = r;
    if (r.has("starter")) out.set("starter", r.get_bool("starter"));
    out.set("level", numero_inteiro(r.get("level"), 1));
    out.set("xp", numero_inteiro(r.get("xp"), 0));
    out.set("gold", numero_inteiro(r.get("gold"), 0));
    out.set("equip", textos_por_chave(r.get("equip")));
    out.set("inventory", textos(r.get("inventory")));
    // Index 0 is always written as 0, and a short or damaged list is completed with 5: [0, 3]
    // becomes [0, 3, 5].
    const Array p = r.get_array("potions");
    out.set("potions",
            Array{0, numero_inteiro(p.at_or_nil(1), 5), numero_inteiro(p.at_or_nil(2), 5)});
    if (r.has("potions_t")) {
        Dictionary t;
        for (const auto& [k, v] : r.get_dict("potions_t"))
            if (v.is_number()) t.set(k.as_string(k.to_string()), v.as_int());
        out.set("potions_t", t);
    }
    // These two keys are optional, so a damaged one is removed rather than replaced by an empty
    // dictionary.
    if (r.has("look") && !r.get("look").is_dict()) out.erase("look");
    if (r.has("arvore") && !r.get("arvore").is_dict()) out.erase("arvore");
    return out;
}

// The cast to unsigned char is required: toupper is undefined for negative values, which a plain
// char may hold for bytes above 127.
std::string capitalizado(std::string s) {
    if (!s.empty()) s[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(s[0])));
    return s;
}

// Only adds, and skips what is already listed, so the grimoire keeps an entry even after the tree
// that unlocked it has changed.
void anexar_novos(Dictionary& grimorio, const char* chave, const std::vector<std::string>& novos) {
    // A missing list counts as empty.
    Array a = grimorio.get_array(chave);
    for (const auto& s : novos)
        if (!a.has(Variant(s))) a.push_back(s);
    grimorio.set(chave, a);
}

}  // namespace

bool Conta::classe_valida(const std::string& cls) {
    return std::any_of(ORDER.begin(), ORDER.end(), [&](const char* c) { return cls == c; });
}

// Text must be exactly one digit from 1 to 6: "3" gives 3, while "03" and "7" give 0. Whole
// numbers such as 3 or 3.0 are accepted too, and both routes end in the entity's own slot check.
int64_t Conta::slot_de(const Variant& chave) {
    int64_t k = 0;
    if (chave.is_string()) {
        const std::string s = chave.as_string();
        if (s.size() != 1 || s[0] < '1' || s[0] > '6') return 0;
        k = s[0] - '0';
    } else if (inteiro(chave)) {
        k = chave.as_int();
    }
    return sim::Entity::valid_slot(k) ? k : 0;
}

ContaDict Conta::to_dict() const {
    return ContaDict{{"selected", selected}, {"chars", data},        {"mundo", progress},
                     {"avatar", avatar},     {"grimorio", grimorio}, {"flags", flags},
                     {"vip", ids(vip)}};
}

// Replaces the whole account state, so a key absent from d resets its field instead of keeping the
// old value. Class records are stored as they come, provided they are dictionaries under text
// keys; their contents are repaired later by info and tree_of.
void Conta::from_dict(const ContaDict& d) {
    selected = d.get_string("selected", "knight");
    if (!classe_valida(selected)) selected = "knight";
    data.clear();
    for (const auto& [k, v] : d.get_dict("chars"))
        if (v.is_dict() && k.is_string()) data.set(k.as_string(), v);
    progress.clear();
    for (const auto& [k, v] : d.get_dict("mundo"))
        if (v.is_dict() && k.is_string()) progress.set(k.as_string(), v);
    avatar = numero_inteiro(d.get("avatar"), -1);
    if (d.get("grimorio").is_dict())
        grimorio = d.get_dict("grimorio");
    else
        grimorio = Dictionary{{"magias", Array()}, {"runas", Array()}};
    flags = d.get_dict("flags");
    vip = lista(d.get("vip"));
}

void Conta::nova_sessao() {
    if (HISTORIA_A_CADA_LOGIN) set_flag("intro_cidade", false);
}

bool Conta::get_flag(const std::string& nome) const {
    return flags.get_bool(nome, false);
}

void Conta::set_flag(const std::string& nome, bool v) {
    flags.set(nome, v);
}

// True means the selection really changed; choosing the class already selected returns false, just
// like an unknown class.
bool Conta::select(const std::string& cls) {
    if (!classe_valida(cls) || cls == selected) return false;
    selected = cls;
    return true;
}

void Conta::set_avatar(int64_t i) {
    avatar = std::clamp<int64_t>(i, -1, AVATAR_MAX);
}

// Saved keys are laid over the class default, so a partial look still comes out complete. A "c"
// that is not an array is skipped and the default colours stay.
LookRecord Conta::look_of(const std::string& cls) const {
    LookRecord l = OutfitLooks::default_look(cls);
    const Dictionary r = data.get_dict(cls);
    if (const auto* salvo = r.get("look").get_if<Dictionary>()) {
        for (const auto& [k, v] : *salvo) {
            if (k == Variant("c") && !v.is_array()) continue;
            l.set(k, v);
        }
    }
    return l;
}

void Conta::set_look(const std::string& cls, const LookRecord& l) {
    // A class without a record starts from info, so its starting equipment is stored along with
    // the look.
    ClasseRecord r = data.get(cls).is_dict() ? data.get_dict(cls) : info(cls);
    r.set("look", l);
    data.set(cls, r);
}

std::string Conta::nome(const std::string& cls) {
    std::string n = sim::bal_section("classes").get_dict(cls).get_string("nome");
    return n.empty() ? capitalizado(cls) : n;
}

// Returns a repaired copy; changing it does not touch the account until it is set back into data.
ClasseRecord Conta::info(const std::string& cls) const {
    const Variant& guardado = data.get(cls);
    ClasseRecord r = guardado.is_dict() ? saneado(guardado.as_dict()) : padrao();
    Dictionary equip = r.get_dict("equip");
    // An empty "equip" means a new character only while "starter" is false. Once it is true the
    // player may have taken everything off, and the items must not be handed out again. This test
    // has to come before the backpack is added, since after that equip is never empty.
    if (!r.get_bool("starter") && equip.empty()) {
        for (const auto& [slot, id] : sim::Equipment::starter(cls)) equip.set(slot, id);
    }
    if (!equip.has("mochila")) equip.set("mochila", "backpack");
    r.set("equip", equip);
    r.set("inventory", ids(sim::Equipment::sem_mochilas(lista(r.get("inventory")))));
    return r;
}

// Gives the same six keys whether or not the class has a saved tree, and "auras" has exactly two
// places whatever the saved length, so callers need not test for missing parts.
ArvoreRecord Conta::tree_of(const std::string& cls) const {
    const Dictionary a = data.get_dict(cls).get_dict("arvore");
    Dictionary slots;
    for (const auto& [k, v] : a.get_dict("slots"))
        if (v.is_string()) slots.set(k, v.as_string());
    const Array au = a.get_array("auras");
    Array auras{au.at_or_nil(0).as_string(), au.at_or_nil(1).as_string()};
    Dictionary runas;
    for (const auto& [k, v] : a.get_dict("runas")) runas.set(k, textos(v));
    return ArvoreRecord{{"nos", textos(a.get("nos"))},
                        {"slots", slots},
                        {"auras", auras},
                        {"runas", runas},
                        {"pontos_extra", numero_inteiro(a.get("pontos_extra"), 0)},
                        {"maestria", a.get_dict("maestria")}};
}

void Conta::set_tree(const std::string& cls, const ArvoreRecord& t) {
    ClasseRecord r = data.get(cls).is_dict() ? data.get_dict(cls) : info(cls);
    r.set("arvore", t);
    data.set(cls, r);
    // The grimoire is updated from the nodes just stored, so every route that changes a tree
    // should go through here rather than write "arvore" directly.
    const sim::TreeLogic::Ids nos = sim::TreeLogic::ids_of(t.get("nos"));
    anexar_novos(grimorio, "magias", sim::TreeLogic::unlocked_spells(nos));
    anexar_novos(grimorio, "runas", sim::TreeLogic::unlocked_runas(nos));
}

// Gives one extra tree point per class and boss. The mark, keyed like "knight:orc-warlord", sits
// in the shared grimoire, so the class must be part of the key or one class's victory would use up
// the point of the others. Returns false, with nothing changed, when the mark exists.
bool Conta::grant_boss_point(const std::string& cls, const std::string& boss) {
    const std::string chave = cls + ":" + boss;
    Dictionary chefes = grimorio.get_dict("chefes");
    if (chefes.has(chave)) return false;
    chefes.set(chave, true);
    grimorio.set("chefes", chefes);
    ArvoreRecord t = tree_of(cls);
    t.set("pontos_extra", t.get_int("pontos_extra") + 1);
    set_tree(cls, t);
    return true;
}

int64_t Conta::pontos_livres(const std::string& cls) const {
    const ArvoreRecord t = tree_of(cls);
    return sim::TreeLogic::points_free(info(cls).get_int("level", 1), t.get_int("pontos_extra"),
                                       lista(t.get("nos")), cls);
}

// The saved slots and auras are only wishes: a spell goes onto the entity when the current nodes
// unlock it, so a loadout left over from an earlier tree gives nothing extra. The loadout and
// auras are rebuilt from empty each time.
void Conta::apply_tree(sim::Entity& e) const {
    const ArvoreRecord t = tree_of(e.type);
    e.arvore_nos = lista(t.get("nos"));
    e.stats_dirty = true;
    const sim::TreeLogic::Ids livres = sim::TreeLogic::unlocked_spells(e.arvore_nos);
    auto aberta = [&](const std::string& id) {
        return std::find(livres.begin(), livres.end(), id) != livres.end();
    };
    const Dictionary runas = t.get_dict("runas");
    e.loadout = Dictionary();
    for (const auto& [k, v] : t.get_dict("slots")) {
        const int64_t slot = slot_de(k);
        const std::string id = v.as_string();
        // A key that names no skill slot is skipped: slot 0 is the basic attack.
        if (slot == 0 || id.empty() || !aberta(id)) continue;
        // Runes are looked up by spell id, not by slot, so a spell moved to another slot keeps its
        // runes.
        e.loadout.set(slot, Dictionary{{"id", id}, {"runas", runas.get_array(id)}});
    }
    e.auras.clear();
    for (const Variant& a : t.get_array("auras")) {
        const std::string id = a.as_string();
        if (!id.empty() && aberta(id)) e.auras.push_back(id);
    }
    sim::RuleHooks::defaults().apply_loadout(nullptr, e);
}

// The entity's type must be set beforehand, as it chooses the record. Level, equipment and tree
// nodes are put in place first, so that apply_stats runs on the loaded values and not on the
// entity's previous ones.
void Conta::apply_to(sim::Entity& e) const {
    const ClasseRecord d = info(e.type);
    e.level = d.get_int("level", 1);
    e.xp = d.get_int("xp");
    e.gold = d.get_int("gold");
    e.equip.clear();
    for (const auto& [slot, id] : d.get_dict("equip")) e.equip[slot.as_string()] = id.as_string();
    e.inventory = lista(d.get("inventory"));
    const Array p = d.get_array("potions");
    e.potions = {0, p.at_or_nil(1).as_int(5), p.at_or_nil(2).as_int(5)};
    e.pocoes_t.clear();
    for (const auto& [k, v] : d.get_dict("potions_t")) e.pocoes_t[k.as_string()] = v.as_int();
    apply_tree(e);
    sim::Progression::apply_stats(e, true);
    sim::RuleHooks::defaults().apply_loadout(nullptr, e);
}

// Builds the record anew from the entity. "starter" becomes true, which tells info that empty
// equipment is now the player's own choice.
void Conta::store_from(const sim::Entity& e) {
    const Dictionary antigo = data.get_dict(e.type);
    Dictionary equip;
    for (const auto& [slot, id] : e.equip) equip.set(slot, id);
    Dictionary tipos;
    for (const auto& [id, n] : e.pocoes_t) tipos.set(id, n);
    ClasseRecord r{{"starter", true},
                   {"level", e.level},
                   {"xp", e.xp},
                   {"gold", e.gold},
                   {"equip", equip},
                   {"inventory", ids(e.inventory)},
                   {"potions", Array{0, e.potions[1], e.potions[2]}},
                   {"potions_t", tipos}};
    // The new record has no look or tree of its own, so both are carried over from the old one;
    // without this each save would erase them.
    for (const char* k : {"look", "arvore"})
        if (const Variant* v = antigo.find(k)) r.set(k, *v);
    data.set(e.type, r);
}

int64_t Conta::stars_of(const std::string& fase_id) const {
    return numero_inteiro(progress.get_dict(fase_id).get("stars"), 0);
}

// The first stage opens with its city; each later one needs at least one star on the stage just
// before it, so the stage at index 2 depends on index 1.
bool Conta::fase_unlocked(const std::string& fase_id) const {
    const FaseRef r = Mundo::achar_fase(fase_id);
    if (r.vazio() || !cidade_unlocked(r.cidade.get_string("id"))) return false;
    if (r.indice == 0) return true;
    const Array fases = r.cidade.get_array("fases");
    return stars_of(
               fases.at_or_nil(static_cast<size_t>(r.indice - 1)).as_dict().get_string("id")) >= 1;
}

bool Conta::cidade_done(const std::string& city_id) const {
    const CidadeDef c = Mundo::cidade(city_id);
    const Array fases = c.get_array("fases");
    // Without this test a city with no stages would count as done, because all_of is true for an
    // empty list, and would open the next city.
    if (c.empty() || fases.empty()) return false;
    return std::all_of(fases.begin(), fases.end(), [&](const Variant& f) {
        return stars_of(f.as_dict().get_string("id")) >= 1;
    });
}

// The first city is open from the start, and city i needs every stage of city i - 1 done. An
// announced city stays closed whatever the progress, and an unknown id is closed too.
bool Conta::cidade_unlocked(const std::string& city_id) const {
    const Array cidades = Mundo::cidades();
    for (size_t i = 0; i < cidades.size(); ++i) {
        const Dictionary c = cidades[i].as_dict();
        if (c.get_string("id") != city_id) continue;
        if (c.get_bool("em_breve")) return false;
        return i == 0 || cidade_done(cidades[i - 1].as_dict().get_string("id"));
    }
    return false;
}

// More stars win, and equal stars win only with a shorter time. With 2 stars in 80 s saved, 3
// stars in 95 s stores 3 stars and keeps 80 s, so the two values may come from different runs; 1
// star in 60 s changes nothing.
bool Conta::register_result(const std::string& fase_id, int64_t stars, double seconds) {
    const int64_t antes = stars_of(fase_id);
    const Variant& b = progress.get_dict(fase_id).get("best");
    const double melhor = b.is_number() ? b.as_float() : SEM_TEMPO;
    const bool better = stars > antes || (stars == antes && seconds < melhor);
    if (better)
        progress.set(fase_id, Dictionary{{"stars", std::max(stars, antes)},
                                         {"best", std::min(seconds, melhor)}});
    return better;
}

}  // namespace world
