/*
 * Edits a talent tree in memory as two records, the saved one and a working copy that every change
 * goes to. Loading fills both, and comparing them tells whether there are unsaved changes and what
 * the respec costs. Rules on nodes, paths and points come from TreeLogic, while the extra slots,
 * second aura and third rune come from stats computed on a temporary entity. Adding or removing a
 * node ends in a prune that drops equipped choices the new node set no longer supports, so node
 * changes must be written before it runs.
 */
#include "scenes/arvore/arvore_edicao.hpp"

#include <fmt/printf.h>

#include <algorithm>
#include <map>

#include "engine/core/json.hpp"
#include "game/sim/entity.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/spells.hpp"
#include "game/sim/stats.hpp"

namespace scenes {

using engine::Array;
using engine::Dictionary;
using engine::Variant;
using sim::TreeLogic;

namespace {

bool no_existe(const std::string& id) {
    return !id.empty() && sim::Stats::tree().get_dict("nos").has(id);
}

bool contem(const ArvoreEdicao::Ids& v, const std::string& id) {
    return std::find(v.begin(), v.end(), id) != v.end();
}

Array como_array(const ArvoreEdicao::Ids& ids) {
    Array a;
    for (const std::string& id : ids) a.push_back(id);
    return a;
}

// Rebuilds a value with its dictionary keys sorted, at every depth. Arrays keep their order, since
// there the position carries meaning: {"b":1,"a":2} and {"a":2,"b":1} come out equal, but
// ["a","b"] and ["b","a"] do not.
Variant ordenado(const Variant& v) {
    if (v.is_dict()) {
        std::map<std::string, Variant> m;
        for (const auto& [k, x] : v.as_dict()) m[k.as_string()] = ordenado(x);
        Dictionary d;
        for (auto& [k, x] : m) d.set(k, std::move(x));
        return d;
    }
    if (v.is_array()) {
        Array a;
        for (const Variant& x : v.as_array()) a.push_back(ordenado(x));
        return a;
    }
    return v;
}

}  // namespace

// --- Loading ---

world::ArvoreRecord ArvoreEdicao::sem_nos_perdidos(world::ArvoreRecord t) {
    // Drops node ids that the loaded tree data does not have, leaving the record's other keys
    // alone. The record is taken by value, so the caller's copy keeps its list.
    Ids validos;
    for (const std::string& id : TreeLogic::ids_of(t)) {
        if (no_existe(id)) validos.push_back(id);
    }
    t.set("nos", como_array(validos));
    return t;
}

// The filtered tree becomes the saved side too, so losing an unknown node on load does not count
// as an edit in sujo().
void ArvoreEdicao::carregar(const world::ArvoreRecord& t) {
    saved = sem_nos_perdidos(t);
    work = saved;
    selected.clear();
    focus_spell.clear();
}

// --- Derived values ---

ArvoreEdicao::IdSet ArvoreEdicao::ativos() const {
    return TreeLogic::active_set(nos(), cls);
}

// Clamped at zero, so a tree that spends more than its level grants reads as having no points
// rather than a negative number.
int64_t ArvoreEdicao::livres() const {
    return std::max<int64_t>(
        0, TreeLogic::points_free(level, work.get_int("pontos_extra"), nos(), cls));
}

// With no free points nothing is reachable, even next to an active node; aceitar() and
// aplicar_build() rely on this to stop.
ArvoreEdicao::IdSet ArvoreEdicao::alcancaveis() const {
    if (livres() <= 0) return {};
    return TreeLogic::reachable(nos(), cls);
}

int64_t ArvoreEdicao::custo() const {
    return TreeLogic::respec_cost(saved, work, level);
}

// Compares text with sorted keys, because rewriting a dictionary can change its key order without
// changing the choices.
bool ArvoreEdicao::sujo() const {
    return canonico(work) != canonico(saved);
}

std::string ArvoreEdicao::canonico(const Variant& v) {
    return engine::json_stringify(ordenado(v));
}

// Puts the class and working nodes on a throwaway entity and lets the stat code work out the
// flags. Each call repeats that refresh, so code needing several flags should keep the result, as
// podar() does.
ArvoreEdicao::Flags ArvoreEdicao::flags() const {
    sim::Entity e;
    e.type = cls;
    e.arvore_nos = nos();
    sim::Stats::refresh(e);
    return {sim::Stats::g(e, "flag_slot_d") > 0, sim::Stats::g(e, "flag_slot_f") > 0,
            sim::Stats::g(e, "flag_aura2") > 0, sim::Stats::g(e, "flag_runa3") > 0};
}

bool ArvoreEdicao::alocado(const std::string& id) const {
    return contem(nos(), id);
}

void ArvoreEdicao::set_nos(const Ids& ids) {
    work.set("nos", como_array(ids));
}

// --- Allocation and removal ---

ArvoreEdicao::Alocacao ArvoreEdicao::aceitar(const std::string& id) {
    // The order of the checks matters: an unknown id gives a default result, an active node only a
    // refresh, and a reachable one skips the path search. Only then is a whole path looked for.
    if (!no_existe(id)) return {};
    if (ativos().count(id)) return {Desfecho::REFRESH, {}, ""};
    if (alcancaveis().count(id)) return alocar_caminho({id});
    Ids path = TreeLogic::path_to(nos(), id, cls);
    if (path.empty()) return {Desfecho::ERRO, {}, "Esse no ainda nao pode ser alcancado"};
    // Counts one point per node on the path: with 3 nodes to take and 2 points free, nothing is
    // allocated, not even the first two.
    if (static_cast<int64_t>(path.size()) > livres())
        return {Desfecho::ERRO, {}, fmt::sprintf("Faltam pontos: o caminho custa %d", path.size())};
    return alocar_caminho(path);
}

// Adds the nodes alloc_path() grants to the current list. An empty grant leaves the working tree
// untouched, and the message then depends on whether points ran out.
ArvoreEdicao::Alocacao ArvoreEdicao::alocar_caminho(const Ids& path) {
    Ids feitos = TreeLogic::alloc_path(nos(), path, cls, level, work.get_int("pontos_extra"));
    if (feitos.empty()) {
        return {
            Desfecho::ERRO, {}, livres() <= 0 ? "Sem pontos de talento" : "Requisito nao cumprido"};
    }
    Ids todos = nos();
    todos.insert(todos.end(), feitos.begin(), feitos.end());
    set_nos(todos);
    sim::NoArvore ultimo = sim::Stats::node(feitos.back());
    // When the path ends in a spell node, that spell takes the focus; other node types leave the
    // focus where it was.
    if (ultimo.get_string("tipo") == "magia") focus_spell = ultimo.get_string("magia");
    podar();
    return {Desfecho::ALOCOU, feitos, ""};
}

// An empty return means the node was removed or was not allocated at all; text means the removal
// was refused because other nodes depend on it.
std::string ArvoreEdicao::remover(const std::string& id) {
    Ids atuais = nos();
    if (!contem(atuais, id)) return "";
    if (!TreeLogic::can_remove(atuais, id, cls)) return "Remova primeiro os nos que dependem deste";
    atuais.erase(std::find(atuais.begin(), atuais.end(), id));
    set_nos(atuais);
    podar();
    return "";
}

// Rebuilds slots, auras and runes from what the current nodes unlock. It reads the nodes from the
// working tree, so set_nos() has to come first.
void ArvoreEdicao::podar() {
    const Ids n = nos();
    const Ids magias = TreeLogic::unlocked_spells(n);
    const Ids runas = TreeLogic::unlocked_runas(n);
    const Flags f = flags();
    const int64_t max = f.runa3 ? 3 : 2;

    Dictionary slots;
    for (const auto& [k, v] : work.get_dict("slots")) {
        std::string spell = v.as_string();
        std::string chave = k.as_string();
        if (!spell.empty() && !contem(magias, spell)) continue;
        // Slots 5 and 6 exist only while their flags are on, so their entries go even if the spell
        // itself is still unlocked.
        if ((chave == "5" && !f.slot_d) || (chave == "6" && !f.slot_f)) continue;
        slots.set(k, v);
    }
    work.set("slots", slots);

    for (int i = 0; i < 2; ++i) {
        std::string a = aura(i);
        if ((!a.empty() && !contem(magias, a)) || (i == 1 && !f.aura2)) set_aura(i, "");
    }

    // A list longer than the maximum (the node of the third rune removed) is
    // cut back, since the server refuses such a tree.
    Dictionary novas;
    for (const auto& [spell, lista] : work.get_dict("runas")) {
        Array kept;
        for (const Variant& r : lista.as_array()) {
            // The limit counts runes already kept, not positions in the list: with a maximum of 2
            // and [a, b, c] where a is no longer unlocked, b and c both stay.
            if (r.is_string() && contem(runas, r.as_string()) &&
                static_cast<int64_t>(kept.size()) < max)
                kept.push_back(r);
        }
        novas.set(spell, kept);
    }
    work.set("runas", novas);
}

// Goes back to the last loaded state and clears the selection, but leaves the focused spell as it
// is.
void ArvoreEdicao::desfazer() {
    work = saved;
    selected.clear();
}

// --- Loadout ---

std::string ArvoreEdicao::slot(int n) const {
    return work.get_dict("slots").get_string(std::to_string(n));
}

std::string ArvoreEdicao::aura(int i) const {
    return work.get_array("auras").at_or_nil(static_cast<size_t>(i)).as_string();
}

ArvoreEdicao::Ids ArvoreEdicao::runas_de(const std::string& spell) const {
    return TreeLogic::ids_of(work.get_dict("runas").get(spell));
}

bool ArvoreEdicao::slot_aberto(int n) const {
    if (n == 5) return flags().slot_d;
    if (n == 6) return flags().slot_f;
    return n >= 1 && n <= 4;
}

bool ArvoreEdicao::aura_aberta(int i) const {
    return i == 0 || (i == 1 && flags().aura2);
}

void ArvoreEdicao::set_slot(int n, const std::string& spell) {
    Dictionary slots = work.get_dict("slots");
    if (spell.empty()) {
        slots.erase(std::to_string(n));
    } else {
        slots.set(std::to_string(n), spell);
    }
    work.set("slots", slots);
}

// Writes both auras back each time, so the stored list has two entries whichever index changes.
// The index must be 0 or 1.
void ArvoreEdicao::set_aura(int i, const std::string& spell) {
    Array a{aura(0), aura(1)};
    a.set(static_cast<size_t>(i), spell);
    work.set("auras", a);
}

// Slots 1 to 4 fall back to the class skill of the same number; 5 and 6 have none and show as
// empty.
std::string ArvoreEdicao::fallback(int n) const {
    return n <= 4 ? nome_classe_skill(cls, n) : "(vazio)";
}

std::string ArvoreEdicao::conteudo(int n) const {
    std::string s = slot(n);
    return s.empty() ? fallback(n) : nome_magia(s);
}

// Works as a toggle: equipping a spell in the slot it already holds takes it out. A closed slot or
// an aura spell changes nothing and returns an empty message.
std::string ArvoreEdicao::equipar_slot(const std::string& spell, int n) {
    if (!slot_aberto(n) || eh_aura(spell)) return "";
    const char* key = SLOT_KEYS[static_cast<size_t>(n - 1)];
    std::string toast;
    if (slot(n) == spell) {
        set_slot(n, "");
        toast =
            fmt::sprintf("%s saiu do slot %s - voltou: %s", nome_magia(spell), key, fallback(n));
    } else {
        // The message is built before any slot changes, because conteudo() must still see what is
        // being replaced.
        toast = fmt::sprintf("%s substitui %s no slot %s", nome_magia(spell), conteudo(n), key);
        // Keeps a spell in one slot at most: moving it from slot 2 to slot 4 empties slot 2 first.
        for (int i = 1; i <= 6; ++i) {
            if (i != n && slot(i) == spell) set_slot(i, "");
        }
        set_slot(n, spell);
    }
    focus_spell = spell;
    return toast;
}

void ArvoreEdicao::equipar_aura(const std::string& spell, int i) {
    if (!aura_aberta(i) || !eh_aura(spell)) return;
    if (aura(i) == spell) {
        set_aura(i, "");
    } else {
        for (int j = 0; j < 2; ++j) {
            if (aura(j) == spell) set_aura(j, "");
        }
        set_aura(i, spell);
    }
    focus_spell = spell;
}

// The slot number must be 1 to 6, as it indexes the key labels without a check here.
std::string ArvoreEdicao::limpar_slot(int n) {
    set_slot(n, "");
    return fmt::sprintf("Slot %s: %s", SLOT_KEYS[static_cast<size_t>(n - 1)], fallback(n));
}

bool ArvoreEdicao::runa_disponivel(const std::string& runa, const std::string& spell) const {
    if (!runa_cabe(runa, spell)) return false;
    Ids atuais = runas_de(spell);
    // A rune already on the spell counts as available even when the list is full, so that it can
    // still be switched off.
    return contem(atuais, runa) || static_cast<int64_t>(atuais.size()) < max_runas();
}

void ArvoreEdicao::alternar_runa(const std::string& runa, const std::string& spell) {
    if (spell.empty()) return;
    Ids atuais = runas_de(spell);
    // Removal is tried first and skips the fit and maximum tests, which apply only when adding.
    if (auto it = std::find(atuais.begin(), atuais.end(), runa); it != atuais.end()) {
        atuais.erase(it);
    } else if (runa_disponivel(runa, spell)) {
        atuais.push_back(runa);
    } else {
        return;
    }
    Dictionary r = work.get_dict("runas");
    r.set(spell, como_array(atuais));
    work.set("runas", r);
}

// --- Suggested builds ---

ArvoreEdicao::Aplicacao ArvoreEdicao::aplicar_build(const Dictionary& build) {
    const Ids lista = TreeLogic::ids_of(build.get("nos"));
    const IdSet alvo(lista.begin(), lista.end());
    work.set("nos", Array());
    work.set("slots", Dictionary());
    work.set("auras", Array{"", ""});
    work.set("runas", Dictionary());

    Ids feitos;
    // Takes one node per round and writes it back at once, since livres() and alcancaveis() read
    // the working tree and each node can open others. For targets a, b and c in a chain with 2
    // points, a and b are taken and the loop ends. It also ends when no target is reachable.
    for (int rodada = 0; rodada < RODADAS_BUILD && livres() > 0; ++rodada) {
        IdSet alc = alcancaveis();
        auto it = std::find_if(alc.begin(), alc.end(),
                               [&](const std::string& id) { return alvo.count(id) > 0; });
        if (it == alc.end()) break;
        feitos.push_back(*it);
        set_nos(feitos);
    }

    // The build's choices pass the checks of the equip buttons and the rune
    // list: slot kind, open slots, one place per spell, rune fit and maximum.
    const Ids magias = TreeLogic::unlocked_spells(feitos);
    const Ids runas = TreeLogic::unlocked_runas(feitos);
    const Flags f = flags();
    for (const auto& [k, v] : build.get_dict("slots")) {
        std::string spell = v.as_string();
        // A key that is not a number parses as 0 and is refused by the range check below.
        int n = static_cast<int>(std::strtol(k.as_string().c_str(), nullptr, 10));
        if (spell.empty() || !contem(magias, spell) || eh_aura(spell)) continue;
        if (n < 1 || n > 6 || (n == 5 && !f.slot_d) || (n == 6 && !f.slot_f)) continue;
        // The first slot to claim a spell keeps it; a later entry with the same spell is skipped.
        bool ja = false;
        for (int i = 1; i <= 6; ++i) ja = ja || slot(i) == spell;
        if (!ja) set_slot(n, spell);
    }
    const Array auras = build.get_array("auras");
    for (int i = 0; i < 2; ++i) {
        std::string spell = auras.at_or_nil(static_cast<size_t>(i)).as_string();
        if (spell.empty() || !contem(magias, spell) || !eh_aura(spell)) continue;
        // The auras were reset above, so the comparison with the first one matters only for the
        // second, where it refuses a duplicate.
        if ((i == 1 && !f.aura2) || aura(0) == spell) continue;
        set_aura(i, spell);
    }
    const int64_t max = f.runa3 ? 3 : 2;
    Dictionary rr;
    for (const auto& [spell, l] : build.get_dict("runas")) {
        Array kept;
        for (const std::string& r : TreeLogic::ids_of(l)) {
            // Runes that are locked, do not fit or repeat are skipped before the maximum is
            // tested, so they use up no place.
            if (!contem(runas, r) || !runa_cabe(r, spell.as_string()) || kept.has(r)) continue;
            if (static_cast<int64_t>(kept.size()) >= max) break;
            kept.push_back(r);
        }
        rr.set(spell, kept);
    }
    work.set("runas", rr);
    selected.clear();
    return {feitos, TreeLogic::points_spent(feitos, cls), TreeLogic::points_spent(lista, cls)};
}

// --- Catalogue reads ---

std::string ArvoreEdicao::nome_magia(const std::string& spell) {
    return sim::Spells::base(spell).get_string("nome", spell);
}

// Knight skills sit in their own top-level section; the other classes keep theirs under their
// class entry.
std::string ArvoreEdicao::nome_classe_skill(const std::string& cls, int n) {
    const std::string i = std::to_string(n);
    if (cls == "knight")
        return sim::bal_section("skills").get_dict(i).get_string("name", "Habilidade");
    return sim::bal_section("classes").get_dict(cls).get_dict("skills").get_dict(i).get_string(
        "name", "Habilidade da classe");
}

// A spell without a slot kind counts as active, not as an aura.
bool ArvoreEdicao::eh_aura(const std::string& spell) {
    return sim::Spells::base(spell).get_string("slot", "ativa") == "aura";
}

// One shared tag is enough, and "*" accepts any spell. A missing list accepts everything, whereas
// an empty one accepts nothing.
bool ArvoreEdicao::runa_cabe(const std::string& runa, const std::string& spell) {
    const Dictionary def = sim::Spells::runas().get_dict(runa);
    const Variant* aceitas = def.find("tags_aceitas");
    const Array tags = sim::Spells::base(spell).get_array("tags");
    if (!aceitas || !aceitas->is_array()) return true;  // default ["*"]
    for (const Variant& t : aceitas->as_array()) {
        if (t.is_string() && (t.as_string() == "*" || tags.has(t))) return true;
    }
    return false;
}

}  // namespace scenes
