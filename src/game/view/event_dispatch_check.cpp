// Which events the dispatch draws: every key it reads must have the type it
// reads it as, and the keys a kind cannot do without must be there. Events
// come from the server too, so nothing is taken on trust.

#include <array>
#include <cmath>
#include <string>
#include <string_view>

#include "game/sim/sim_event_kinds.hpp"
#include "game/view/event_dispatch.hpp"

namespace view {

using engine::Variant;

namespace {

// Checks an event against a table before anything is drawn from it. well_formed() finds the row
// for the event's "t", then passes each key listed there to fits(), and the first mismatch ends
// the check with a reason in Portuguese. Keys that the table does not list are ignored, so a
// handler that starts to read a new key needs an entry here to have its type checked. Only types
// and finite values are tested; ranges are left to the handlers, which clamp.
enum class Want { NUM, VEC, BOOL, STR, DICT, ARR };

// One key of an event. `required` decides only whether it may be absent: an optional key that is
// present with the wrong type still fails the event.
struct Key {
    std::string_view name;
    Want want;
    bool required = false;
};

// The row of one event kind, matched by `t`. "cast" is the fullest with 15 of the 16 slots, and a
// row with more than 16 would not compile, so the array must grow first.
struct Shape {
    std::string_view t;
    std::array<Key, 16> keys;  // unused entries have an empty name
};

// constexpr, as the table is built at compile time.
constexpr Key REQ(std::string_view n, Want w) {
    return Key{n, w, true};
}
constexpr Key OPT(std::string_view n, Want w) {
    return Key{n, w, false};
}

using W = Want;
// "src" and "alvo" may be -1 (none); "pred" and "conf" are the mirror's marks.
constexpr std::array<Shape, 27> SHAPES = {{
    {"spawn", {REQ("alvo", W::NUM)}},
    {"dano",
     {OPT("src", W::NUM), REQ("alvo", W::NUM), REQ("valor", W::NUM), OPT("crit", W::BOOL),
      OPT("pos", W::VEC), OPT("pz", W::BOOL), OPT("cadeia", W::NUM)}},
    {"cura", {REQ("alvo", W::NUM), REQ("valor", W::NUM), OPT("pos", W::VEC)}},
    {"pocao", {OPT("alvo", W::NUM), OPT("tipo", W::STR), OPT("valor", W::NUM)}},
    {"cast",
     {OPT("src", W::NUM), REQ("pos", W::VEC), OPT("dir", W::VEC), OPT("kind", W::STR),
      OPT("nome", W::STR), OPT("alcance", W::NUM), OPT("arco", W::NUM), OPT("fx", W::DICT),
      OPT("magia", W::STR), OPT("forma", W::STR), OPT("tiro", W::NUM), OPT("back", W::BOOL),
      OPT("dist", W::NUM), OPT("pred", W::BOOL), OPT("conf", W::BOOL)}},
    {"cast_fail", {OPT("src", W::NUM), OPT("motivo", W::STR)}},
    {"fx", {REQ("pos", W::VEC), OPT("kind", W::STR), OPT("radius", W::NUM), OPT("dir", W::VEC)}},
    {"morte",
     {REQ("alvo", W::NUM), OPT("jogador", W::BOOL), OPT("tipo", W::STR), OPT("kind", W::STR),
      REQ("pos", W::VEC)}},
    {"xp", {OPT("alvo", W::NUM), OPT("valor", W::NUM)}},
    {"levelup", {OPT("alvo", W::NUM), OPT("nivel", W::NUM), REQ("pos", W::VEC)}},
    {"loot",
     {OPT("pos", W::VEC), OPT("ouro", W::NUM), OPT("vida", W::NUM), OPT("mana", W::NUM),
      OPT("itens", W::ARR), OPT("equip", W::ARR)}},
    {"fase", {OPT("alvo", W::NUM), OPT("fase", W::NUM), REQ("pos", W::VEC)}},
    {"invocacao", {OPT("posicoes", W::ARR)}},
    {"pulso",
     {OPT("src", W::NUM), REQ("pos", W::VEC), OPT("radius", W::NUM), OPT("zona", W::STR),
      OPT("i", W::NUM), OPT("fx", W::DICT), OPT("dir", W::VEC)}},
    {"corrente",
     {OPT("src", W::NUM), REQ("de", W::VEC), REQ("para", W::VEC), OPT("i", W::NUM),
      OPT("dist0", W::NUM)}},
    {"telegraph",
     {OPT("kind", W::STR), OPT("pos", W::VEC), OPT("radius", W::NUM), OPT("from", W::VEC),
      OPT("to", W::VEC), OPT("width", W::NUM), OPT("time", W::NUM)}},
    {"projetil", {REQ("id", W::NUM), REQ("pos", W::VEC), OPT("dir", W::VEC), OPT("speed", W::NUM)}},
    {"projetil_fim", {REQ("id", W::NUM), OPT("pos", W::VEC), OPT("acertou", W::BOOL)}},
    {"proj_j",
     {REQ("id", W::NUM), REQ("pos", W::VEC), OPT("dir", W::VEC), OPT("speed", W::NUM),
      OPT("fx", W::DICT)}},
    {"proj_j_fim",
     {REQ("id", W::NUM), OPT("pos", W::VEC), OPT("acertou", W::BOOL), OPT("fx", W::DICT)}},
    {"twist", {REQ("nome", W::STR), REQ("pos", W::VEC), OPT("para", W::VEC), OPT("magia", W::STR)}},
    {"invoca", {REQ("pos", W::VEC), OPT("fx", W::DICT)}},
    {"invoca_fim", {REQ("pos", W::VEC)}},
    {"escudo", {REQ("pos", W::VEC)}},
    {"armadilha", {REQ("pos", W::VEC), OPT("radius", W::NUM)}},
    {"respawn", {REQ("alvo", W::NUM), OPT("pos", W::VEC)}},
    {"voltar", {}},
}};

bool finite(double v) {
    return std::isfinite(v);
}

// Whether a value can be read as wanted without surprises in the arithmetic that follows.
bool fits(const Variant& v, Want w) {
    using T = Variant::Type;
    switch (w) {
        case Want::NUM:
            // Integers and floats both pass, but NaN and infinity do not: std::clamp hands a NaN
            // back unchanged, so it would get past the handlers' limits and into loop bounds and
            // int conversions.
            return v.is_number() && finite(v.as_float());
        case Want::VEC:
            // Integer vectors are always finite, so they pass before the component test.
            if (v.type() == T::VECTOR2I) return true;
            if (v.type() != T::VECTOR2) return false;
            return finite(v.as_vector2().x) && finite(v.as_vector2().y);
        case Want::BOOL:
            return v.is_bool();
        case Want::STR:
            return v.is_string();
        case Want::DICT:
            return v.is_dict();
        case Want::ARR:
            return v.is_array();
    }
    // Each enumerator returns inside the switch; a value outside the enum counts as a misfit.
    return false;
}

// The article is part of the phrase because it completes a sentence in well_formed(), such as
// "pos" nao e um vetor.
const char* name_of(Want w) {
    switch (w) {
        case Want::NUM:
            return "um numero";
        case Want::VEC:
            return "um vetor";
        case Want::BOOL:
            return "um booleano";
        case Want::STR:
            return "um texto";
        case Want::DICT:
            return "um dicionario";
        case Want::ARR:
            return "uma lista";
    }
    return "";
}

}  // namespace

// Stops at the first problem in table order, so `why` names one key at most, and it is left as it
// was when the event passes.
bool EventDispatch::well_formed(const sim::SimEvent& ev, std::string* why) {
    // Returns false so that a check can report and leave in one statement. A null `why` just drops
    // the text.
    auto fail = [why](std::string text) {
        if (why) *why = std::move(text);
        return false;
    };
    const Variant* t = ev.find("t");
    // Without a textual "t" no row can be chosen, so this comes before any other test.
    if (!t || !t->is_string()) return fail("sem \"t\"");
    const std::string kind = t->as_string();
    const Shape* shape = nullptr;
    // The loop runs on after a match, which is harmless while each kind has a single row.
    for (const Shape& s : SHAPES)
        if (s.t == kind) shape = &s;
    if (!shape) {
        // Kinds the rules raise that nothing here draws pass untouched.
        if (sim::sim_event_kind(kind)) return true;
        return fail("tipo desconhecido");
    }
    for (const Key& k : shape->keys) {
        // Unused slots at the end of a row are default entries with an empty name.
        if (k.name.empty()) continue;
        const Variant* v = ev.find(std::string(k.name));
        if (!v) {
            // For example, "dano" without "valor" fails here, while "dano" without "src" goes on
            // and the source is read through a default.
            if (k.required) return fail("falta \"" + std::string(k.name) + "\"");
            continue;
        }
        if (!fits(*v, k.want))
            return fail("\"" + std::string(k.name) + "\" nao e " + name_of(k.want));
    }
    return true;
}

}  // namespace view
