/*
 * Turns node records into the texts, icon numbers and colours shown to the player, with fixed
 * tables for names and icons and the catalogues for the rest. Stat lines, icon and colour walk the
 * keys in sorted order, so the result does not hang on the dictionary's order. Element names at
 * the end of a key are tried before the general tables. A full description is put together from
 * the stat lines followed by the node's own text and its requirements.
 */
#include "scenes/arvore/stats_text.hpp"

#include <fmt/format.h>
#include <fmt/printf.h>

#include <algorithm>
#include <cmath>
#include <utility>

#include "engine/core/utf8.hpp"
#include "game/sim/spells.hpp"

namespace scenes {

namespace {

using Par = std::pair<std::string_view, std::string_view>;

// A type with no row here is shown by its raw id; the region table below falls back in the same
// way.
constexpr std::array<Par, 8> TIPO_NOME = {{
    {"inicio", "Inicio"},
    {"menor", "Passiva"},
    {"notavel", "Notavel"},
    {"keystone", "Marco (keystone)"},
    {"magia", "Magia"},
    {"mod_magia", "Aprimoramento de magia"},
    {"runa", "Runa"},
    {"evolucao", "Evolucao"},
}};

constexpr std::array<Par, 9> REGIAO_NOME = {{
    {"centro", "Coracao do Destino"},
    {"knight", "Bastiao (Knight)"},
    {"paladin", "Vigilia (Paladin)"},
    {"sorcerer", "Arcano (Sorcerer)"},
    {"druid", "Bosque (Druid)"},
    {"kp", "Arsenal (Knight-Paladin)"},
    {"ps", "Tempestade (Paladin-Sorcerer)"},
    {"sd", "Elementos (Sorcerer-Druid)"},
    {"dk", "Terra Viva (Druid-Knight)"},
}};

// Matched against the whole key, once the element prefixes in `icone_of` have found nothing. The
// row count is written out: too small does not compile, too large leaves rows with an empty key.
constexpr std::array<std::pair<std::string_view, int>, 51> ICONE_CHAVE = {{
    {"hp_pct", 1},
    {"regen_hp", 2},
    {"leech", 3},
    {"inc_pocao", 4},
    {"def_pct", 5},
    {"res_todos", 6},
    {"dano_recebido_pct", 7},
    {"cdr", 8},
    {"inc_vel_atq", 9},
    {"inc_vel_mov", 10},
    {"crit_chance", 11},
    {"crit_mult", 12},
    {"inc_area", 13},
    {"inc_dur", 14},
    {"inc_dano", 15},
    {"exec_pct", 16},
    {"inc_xp", 17},
    {"inc_gold", 18},
    {"inc_aura", 19},
    {"inc_invocacao", 20},
    {"flag_slot_d", 21},
    {"flag_slot_f", 22},
    {"flag_aura2", 23},
    {"inc_dano_critico", 24},
    {"inc_dano_veneno", 38},
    {"inc_dano_sangramento", 39},
    {"inc_dano_execucao", 49},
    {"inc_dano_maldicao", 50},
    {"inc_dano_area", 61},
    {"inc_dano_nova", 62},
    {"inc_dano_zona", 63},
    {"inc_dano_projetil", 64},
    {"inc_dano_linha", 65},
    {"inc_dano_controle", 66},
    {"inc_dano_golpe", 67},
    {"inc_dano_ultimate", 68},
    {"inc_dano_aura", 69},
    {"inc_dano_invocacao", 70},
    {"inc_dano_corrente", 71},
    {"inc_dano_escudo", 72},
    {"inc_dano_buff", 73},
    {"inc_dano_orbita", 74},
    {"inc_dano_duracao", 75},
    {"inc_dano_marca", 76},
    {"inc_dano_canal", 77},
    {"inc_dano_totem", 78},
    {"inc_dano_armadilha", 79},
    {"inc_dano_reflexo", 80},
    {"inc_dano_grupo", 81},
    {"inc_dano_movimento", 82},
    {"inc_dano_cura", 83},
}};

// The result points into the table itself, which lives as long as the program; null means no row.
template <class T, size_t N>
const T* find_key(const std::array<std::pair<std::string_view, T>, N>& table, std::string_view k) {
    for (const auto& [key, value] : table)
        if (key == k) return &value;
    return nullptr;
}

// `substr` stops at the end of `s`, so a text shorter than the prefix just compares unequal.
bool begins(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

bool contains(std::string_view s, std::string_view part) {
    return s.find(part) != std::string_view::npos;
}

// The search goes on after the inserted text, so a `to` that contains `from` is not replaced
// again. `from` must not be empty, since that matches everywhere and the loop would not end.
void replace_all(std::string& s, std::string_view from, std::string_view to) {
    for (size_t at = s.find(from); at != std::string::npos; at = s.find(from, at + to.size()))
        s.replace(at, from.size(), to);
}

// Whole numbers print without decimals; the tolerance is relative, with 1 as
// its floor so that values near zero are not all "whole".
std::string number_text(double v) {
    // 2.999999 is within the tolerance and prints "3"; 2.46 prints "2.5".
    double r = std::round(v);
    if (std::fabs(v - r) <= 1e-5 * std::max(1.0, std::fabs(v)))
        return fmt::format("{}", static_cast<long long>(r));
    return fmt::sprintf("%.1f", v);
}

std::string name_or_id(const engine::Dictionary& rec, const std::string& id) {
    std::string n = rec.get_string("nome");
    return n.empty() ? id : n;
}

}  // namespace

// Several rows share a name, so just the first of each is kept. The pointers refer to the static
// table and need no freeing.
std::vector<const StatsText::Tema*> StatsText::temas_legenda() {
    std::vector<const Tema*> out;
    for (const Tema& t : TEMAS) {
        bool seen =
            std::any_of(out.begin(), out.end(), [&](const Tema* o) { return o->nome == t.nome; });
        if (!seen) out.push_back(&t);
    }
    return out;
}

// "res_fogo" belongs to "fogo", but "fogo" alone does not. The key must be strictly longer than
// the name, which also keeps the index of the "_" test from going below zero.
const StatsText::Elem* StatsText::elem_of(std::string_view key) {
    for (const Elem& e : ELEM) {
        if (key.size() > e.nome.size() && key.substr(key.size() - e.nome.size()) == e.nome &&
            key[key.size() - e.nome.size() - 1] == '_')
            return &e;
    }
    return nullptr;
}

std::vector<std::string> StatsText::sorted_keys(const engine::Dictionary& stats) {
    std::vector<std::string> keys;
    keys.reserve(stats.size());
    for (const auto& [k, v] : stats) keys.push_back(k.as_string());
    std::sort(keys.begin(), keys.end());
    return keys;
}

// The stat's "txt" is a template in which {v} stands for the value; without one the key itself is
// shown before the number.
std::string StatsText::stat_line(std::string_view key, double v) {
    std::string tpl = sim::Stats::stat_def(key).get_string("txt");
    if (tpl.empty()) tpl = std::string(key) + " {v}";
    // Must come before the value goes in: "+{v}%" with -5 would otherwise read "+-5%" and now
    // reads "-5%".
    if (v < 0) replace_all(tpl, "+{v}", "{v}");
    replace_all(tpl, "{v}", number_text(v));
    return tpl;
}

std::vector<std::string> StatsText::lines_of(const engine::Dictionary& stats) {
    std::vector<std::string> out;
    for (const std::string& k : sorted_keys(stats)) {
        // A flag without a text would show its raw key and a number, so it is left out.
        if (begins(k, "flag_") && sim::Stats::stat_def(k).get_string("txt").empty()) continue;
        out.push_back(stat_line(k, stats.get(k).as_float()));
    }
    return out;
}

std::string StatsText::tipo_nome(const sim::NoArvore& node) {
    std::string tipo = node.get_string("tipo");
    const std::string_view* n = find_key(TIPO_NOME, tipo);
    return n ? std::string(*n) : tipo;
}

std::string StatsText::regiao_nome(std::string_view regiao) {
    const std::string_view* n = find_key(REGIAO_NOME, regiao);
    return std::string(n ? *n : regiao);
}

// The type decides first, then the first sorted stat key that has an icon, and last a default.
int StatsText::icone_of(const sim::NoArvore& node) {
    std::string tipo = node.get_string("tipo");
    if (tipo == "magia") return 90;
    if (tipo == "runa") return 85;
    if (tipo == "mod_magia") return 86;
    if (tipo == "evolucao") return 87;
    if (tipo == "keystone") return 88;
    if (tipo == "inicio") {
        std::string c = node.get_string("classe");
        if (c == "knight") return 25;
        if (c == "paladin") return 26;
        if (c == "sorcerer") return 27;
        if (c == "druid") return 28;
        return 29;
    }
    // "inc_dano_gelo" gives 31 + 1 = 32 and "res_gelo" gives 51 + 1 = 52. An element key with none
    // of these prefixes goes on to the exact table.
    for (const std::string& k : sorted_keys(node.get_dict("stats"))) {
        if (const Elem* e = elem_of(k)) {
            if (begins(k, "inc_dano_")) return 31 + e->icone;
            if (begins(k, "pen_")) return 41 + e->icone;
            if (begins(k, "res_")) return 51 + e->icone;
            if (begins(k, "crit_dano_")) return 48;
        }
        if (const int* n = find_key(ICONE_CHAVE, k)) return *n;
        // Reached by critical damage keys that name no element.
        if (begins(k, "crit_dano_")) return 48;
    }
    return tipo == "notavel" ? 89 : 15;
}

// Any element among the keys wins over every theme, even when a key sorted before it would match a
// theme.
engine::Color StatsText::cor_of(const sim::NoArvore& node) {
    std::vector<std::string> keys = sorted_keys(node.get_dict("stats"));
    for (const std::string& k : keys)
        if (const Elem* e = elem_of(k)) return e->cor;
    // The table is the outer loop, so its row order decides and not the keys: with "dano_x" and
    // "hp_pct" the node takes the colour of "hp_", whose row comes before "dano".
    for (const Tema& t : TEMAS)
        for (const std::string& k : keys)
            if (contains(k, t.sub)) return t.cor;
    return engine::Color(0, 0, 0, 0);
}

// Lines come in a fixed order: stats, own text, spell or rune text, then requirements. An unknown
// id, or an entry that is not a record, gives an empty list.
std::vector<std::string> StatsText::describe(std::string_view id) {
    std::vector<std::string> out;
    const engine::Variant* found = sim::Stats::tree().get_dict("nos").find(id);
    if (!found || !found->is_dict()) return out;
    sim::NoArvore node = found->as_dict();
    if (const engine::Variant* s = node.find("stats"); s && s->is_dict())
        out = lines_of(s->as_dict());
    if (std::string txt = node.get_string("txt"); !txt.empty()) out.push_back(txt);
    std::string tipo = node.get_string("tipo");
    if (tipo == "magia") {
        const engine::Variant* m = sim::Spells::magias().find(node.get_string("magia"));
        if (m && m->is_dict()) out.push_back(m->as_dict().get_string("desc"));
    }
    if (tipo == "runa") {
        std::string desc =
            sim::Spells::runas().get_dict(node.get_string("runa")).get_string("desc");
        if (!desc.empty()) out.push_back(desc);
    }
    if (node.has("coroa")) {
        out.push_back(fmt::sprintf("Exige %d pontos gastos na regiao %s.",
                                   static_cast<long long>(node.get_int("coroa")),
                                   regiao_nome(node.get_string("regiao"))));
    }
    if (tipo == "evolucao") {
        engine::Dictionary req = node.get_dict("req");
        std::string m = req.get_string("magia"), r = req.get_string("runa");
        out.push_back(fmt::sprintf("Exige a magia %s alocada e a runa %s encaixada nela.",
                                   name_or_id(sim::Spells::base(m), m),
                                   name_or_id(sim::Spells::runas().get_dict(r), r)));
    }
    return out;
}

// Names and texts are lowered here, while stat keys and spell tags are compared as stored, so an
// upper-case letter in those would not be found.
bool StatsText::matches(std::string_view id, std::string_view q) {
    if (q.empty()) return false;
    const engine::Variant* found = sim::Stats::tree().get_dict("nos").find(id);
    if (!found || !found->is_dict()) return false;
    sim::NoArvore node = found->as_dict();
    if (contains(engine::utf8_lower(node.get_string("nome")), q)) return true;
    if (contains(engine::utf8_lower(node.get_string("txt")), q)) return true;
    for (const auto& [k, v] : node.get_dict("stats")) {
        std::string key = k.as_string();
        if (contains(key, q)) return true;
        // The 1 just fills the template, so the node's real value is not searched.
        if (contains(engine::utf8_lower(stat_line(key, 1.0)), q)) return true;
    }
    // Lets a spell node be found by its spell's tags, which are not part of the node's own record.
    if (const engine::Variant* m = node.find("magia"); m && m->is_string()) {
        for (const engine::Variant& tag : sim::Spells::base(m->as_string()).get_array("tags"))
            if (contains(tag.as_string(), q)) return true;
    }
    return false;
}

}  // namespace scenes
