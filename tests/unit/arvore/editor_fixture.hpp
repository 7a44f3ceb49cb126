/*
 * Keeps JSON texts for a small talent tree, its spells, its runes and a tuning table, and loads
 * them into state the whole simulation shares. The texts are tied by id: a node's "magia" or
 * "runa" names an entry in the spell or rune text, so an id renamed on one side must be renamed on
 * the other. usar_catalogo has to run before the code that reads the catalogues, and
 * largar_catalogo when the test is done. The node q1 lies in r2 while portao asks for points in
 * r1, so the walk to portao does not earn them; p1 and p2 do.
 */
#pragma once

#include <string>

#include "engine/core/json.hpp"
#include "engine/core/variant.hpp"
#include "game/sim/sim_const.hpp"
#include "game/sim/spells.hpp"
#include "game/sim/stats.hpp"

namespace arvore_teste {

// A small knight tree:
//   ini_k - p1 - p2 - p3 - marco
//   p1 - {fogo_no, gelo_no, aura_no, runa_a_no, runa_b_no, runa_c_no, runa_d_no}
//   ini_k - {fd, ff, fa2, fr3}   (the four unlock flags)
//   ini_k - q1 - portao (needs 2 points of "r1") - alem
//   ilha (no edges);  ini_s (the sorcerer's start)
inline const char* ARVORE = R"({
  "nos": {
    "ini_k": {"tipo": "inicio", "classe": "knight", "nome": "Cavaleiro", "regiao": "centro", "pos": [0, 0]},
    "p1": {"tipo": "menor", "nome": "Forca I", "regiao": "r1", "stats": {"forca": 5}, "pos": [100, 0]},
    "p2": {"tipo": "menor", "nome": "Forca II", "regiao": "r1", "pos": [200, 0]},
    "p3": {"tipo": "menor", "nome": "Forca III", "regiao": "r1", "pos": [300, 0]},
    "marco": {"tipo": "keystone", "nome": "Furia", "regiao": "r1", "pos": [400, 0]},
    "fogo_no": {"tipo": "magia", "magia": "fogo", "nome": "Bola de Fogo", "regiao": "r1", "pos": [100, 100]},
    "gelo_no": {"tipo": "magia", "magia": "gelo", "nome": "Gelo", "regiao": "r1", "pos": [150, 100]},
    "aura_no": {"tipo": "magia", "magia": "aura_x", "nome": "Aura X", "regiao": "r1", "pos": [50, 100]},
    "runa_a_no": {"tipo": "runa", "runa": "runa_a", "nome": "Runa A", "regiao": "r1", "pos": [100, -100]},
    "runa_b_no": {"tipo": "runa", "runa": "runa_b", "nome": "Runa B", "regiao": "r1", "pos": [150, -100]},
    "runa_c_no": {"tipo": "runa", "runa": "runa_c", "nome": "Runa C", "regiao": "r1", "pos": [200, -100]},
    "runa_d_no": {"tipo": "runa", "runa": "runa_d", "nome": "Runa D", "regiao": "r1", "pos": [250, -100]},
    "fd": {"tipo": "notavel", "nome": "Quinto", "regiao": "centro", "stats": {"flag_slot_d": 1}, "pos": [0, 100]},
    "ff": {"tipo": "notavel", "nome": "Sexto", "regiao": "centro", "stats": {"flag_slot_f": 1}, "pos": [0, 150]},
    "fa2": {"tipo": "notavel", "nome": "Segunda Aura", "regiao": "centro", "stats": {"flag_aura2": 1}, "pos": [0, -100]},
    "fr3": {"tipo": "notavel", "nome": "Terceira Runa", "regiao": "centro", "stats": {"flag_runa3": 1}, "pos": [0, -150]},
    "q1": {"tipo": "menor", "nome": "Passo", "regiao": "r2", "pos": [-100, 0]},
    "portao": {"tipo": "notavel", "nome": "Portao", "regiao": "r1", "coroa": 2, "pos": [-200, 0]},
    "alem": {"tipo": "menor", "nome": "Alem", "regiao": "r1", "pos": [-300, 0]},
    "ilha": {"tipo": "menor", "nome": "Ilha", "regiao": "r2", "pos": [0, 400]},
    "ini_s": {"tipo": "inicio", "classe": "sorcerer", "nome": "Feiticeiro", "regiao": "centro", "pos": [600, 0]}
  },
  "arestas": [["ini_k", "p1"], ["p1", "p2"], ["p2", "p3"], ["p3", "marco"],
              ["p1", "fogo_no"], ["p1", "gelo_no"], ["p1", "aura_no"],
              ["p1", "runa_a_no"], ["p1", "runa_b_no"], ["p1", "runa_c_no"], ["p1", "runa_d_no"],
              ["ini_k", "fd"], ["ini_k", "ff"], ["ini_k", "fa2"], ["ini_k", "fr3"],
              ["ini_k", "q1"], ["q1", "portao"], ["portao", "alem"]],
  "regioes": {"r1": {"nome": "Regiao Um", "centro": [200, 0]}}
})";

// Each entry differs in what it leaves out. Only aura_x names a slot. No node of the tree teaches
// sem_no, and it has no "desc" either, so it stands for a spell that exists but cannot be reached
// through the tree.
inline const char* MAGIAS = R"({
  "fogo": {"nome": "Bola de Fogo", "tags": ["fogo", "projetil"], "desc": "Uma bola de fogo."},
  "gelo": {"nome": "Gelo", "tags": ["gelo"], "desc": "Frio."},
  "aura_x": {"nome": "Aura X", "slot": "aura", "tags": ["aura"], "desc": "Protege."},
  "sem_no": {"nome": "Perdida", "tags": ["morte", "golpe", "area"]}
})";

// The runes cover the forms "tags_aceitas" can take against the spells above: "*" in runa_a, a tag
// only fogo carries in runa_b, a tag no spell here carries in runa_c, and no list at all in
// runa_d. Adding the tag "eco" to a spell would take away the rune that fits nothing.
inline const char* RUNAS = R"({
  "runa_a": {"nome": "Runa A", "desc": "Mais dano.", "tags_aceitas": ["*"]},
  "runa_b": {"nome": "Runa B", "desc": "Mais projeteis.", "tags_aceitas": ["projetil"]},
  "runa_c": {"nome": "Runa C", "desc": "Nada serve.", "tags_aceitas": ["eco"]},
  "runa_d": {"nome": "Runa D", "desc": "Qualquer uma."}
})";

// The sorcerer has an entry of its own for skill 1 only, and the knight has none. Skills 2 to 4 of
// the sorcerer, and all four of the knight, are named only in the shared "skills" table.
inline const char* BALANCO = R"({
  "skills": {"1": {"name": "Golpe Giratorio"}, "2": {"name": "Investida"},
             "3": {"name": "Grito de Guerra"}, "4": {"name": "Corrente de Ferro"}},
  "classes": {"knight": {"nome": "Cavaleiro"}, "sorcerer": {"nome": "Feiticeiro",
              "skills": {"1": {"name": "Raio em Cadeia", "kind": "single"}}}}
})";

// Puts the small tree, its spells and runes and a tuning table in place.
inline void usar_catalogo() {
    sim::Stats::set_tree(engine::json_parse(ARVORE).value.as_dict());
    // Spells come first and runes second. Both arguments are dictionaries, so swapping them would
    // still compile.
    sim::Spells::set_catalog(engine::json_parse(MAGIAS).value.as_dict(),
                             engine::json_parse(RUNAS).value.as_dict());
    sim::set_balance(engine::json_parse(BALANCO).value.as_dict());
}

// Leaves empty catalogues behind, so no test sees another's.
inline void largar_catalogo() {
    // The setters replace what is there, so empty values undo usar_catalogo. All three are needed,
    // since each call there filled a different store.
    sim::Stats::set_tree({});
    sim::Spells::set_catalog();
    sim::set_balance({});
}

// Lets a test write a dictionary as JSON text. The value is returned by value, so it does not
// depend on the text afterwards.
inline engine::Dictionary json(const std::string& t) {
    return engine::json_parse(t).value.as_dict();
}

}  // namespace arvore_teste
