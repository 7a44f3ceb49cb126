/*
 * Checks the text the character screen derives from a skill's definition: number formatting, the
 * lines for each kind of skill, and the hint on how to use it. The functions under test are
 * static, so no screen is built; definitions come from short JSON texts or from the shipped
 * balance data. The written cases fix exact wording and line order, while the pass over the
 * shipped data makes sure that each class skill has a known kind and shows numbers for it.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/json.hpp"
#include "scenes/personagem/personagem_screen.hpp"
#include "support/shipped_data.hpp"

namespace {

using scenes::PersonagemScreen;

// A parse error is recorded as a failure naming the text, and the test goes on with an empty
// dictionary, so the remaining cases still run.
engine::Dictionary def(const std::string& json) {
    engine::JsonResult r = engine::json_parse(json);
    EXPECT_TRUE(r.ok) << json;
    return r.ok ? r.value.as_dict() : engine::Dictionary();
}

TEST(SkillNumbers, NumbersAreWholeNearWholeElseOneDecimalWithComma) {
    // A value 0.009 off a whole number prints as whole, so 2.009 gives "2", but 3.96 is too far
    // off and keeps its decimal as "4,0". A half in the second decimal rounds up here: 0.25 gives
    // "0,3".
    const std::vector<std::pair<double, std::string>> casos = {
        {2.0, "2"},    {2.995, "3"}, {1.5, "1,5"}, {2.42, "2,4"},  {2.009, "2"},
        {0.25, "0,3"}, {0.0, "0"},   {14.0, "14"}, {-0.5, "-0,5"}, {3.96, "4,0"},
    };
    for (const auto& [n, texto] : casos) EXPECT_EQ(PersonagemScreen::numero(n), texto) << n;
}

TEST(SkillNumbers, LinesByKind) {
    // nome is printed when a case fails; json goes in, and linhas is the complete expected text,
    // with line breaks but none at the end.
    struct Caso {
        const char* nome;
        const char* json;
        const char* linhas;
    };
    // The cooldown comes first, the lines of the kind follow, and the skill's own damage closes
    // the text. Factors print as percentages: a mult of 1.35 reads 135%, and a decay of 0.85 reads
    // as a loss of 15% per jump. A mult of 0.0 that is present still prints "0%", while a missing
    // mult gives no line; a root or slow of 0 is left out like a missing one. The explosion of a
    // pull uses its own delay if it has one, else the skill's.
    const std::vector<Caso> casos = {
        {"rain pulses",
         R"({"kind": "rain", "cooldown": 12, "range": 8, "radius": 2.5, "pulses": 4, "mult": 0.5})",
         "Recarga: 12 s\nAlcance: ate 8 tiles; area de 2,5 tiles\n4 pulsos de dano\n"
         "Dano por pulso: 50% do seu ataque"},
        {"freeze, one pulse by default, slowing",
         R"({"kind": "freeze", "cooldown": 13, "range": 7, "radius": 2.5, "slow": 2, "mult": 1.35})",
         "Recarga: 13 s\nAlcance: ate 7 tiles; area de 2,5 tiles\n1 pulsos de dano\n"
         "Monstros lentos por 2 s\nDano: 135% do seu ataque"},
        {"spin", R"({"kind": "spin", "cooldown": 4.0, "radius": 2.0, "mult": 1.3})",
         "Recarga: 4 s\nAlcance: 2 tiles ao redor\nDano: 130% do seu ataque"},
        {"dash with a rooting shot",
         R"({"kind": "dash", "cooldown": 7, "distance": 3.5, "mult": 0.0, "shot": {"range": 7, "mult": 1.1, "root": 0.6}})",
         "Recarga: 7 s\nDistancia: 3,5 tiles\nTiro a frente: 7 tiles, dano 110%\n"
         "Prende no chao por 0,6 s\nDano: 0% do seu ataque"},
        {"dash, shot without root",
         R"({"kind": "dash", "cooldown": 6, "distance": 4, "shot": {"range": 5, "mult": 0.8, "root": 0}})",
         "Recarga: 6 s\nDistancia: 4 tiles\nTiro a frente: 5 tiles, dano 80%"},
        {"dash without shot", R"({"kind": "dash", "cooldown": 6, "distance": 5})",
         "Recarga: 6 s\nDistancia: 5 tiles"},
        {"pierce", R"({"kind": "pierce", "cooldown": 4, "range": 8, "mult": 1.4})",
         "Recarga: 4 s\nLinha de 8 tiles - atinge TODOS\nDano: 140% do seu ataque"},
        {"single with chain",
         R"({"kind": "single", "cooldown": 4, "range": 7, "chain": {"jumps": 3, "range": 3.5, "decay": 0.85}})",
         "Recarga: 4 s\nAlcance: 7 tiles\n"
         "Salta ate 3 vezes entre monstros a 3,5 tiles (dano -15% por salto)"},
        {"single with root, spill and slow",
         R"({"kind": "single", "cooldown": 6, "range": 8, "root": 2, "spill": {"range": 3, "mult": 0.6}, "slow": 1.5})",
         "Recarga: 6 s\nAlcance: 8 tiles\nEnraiza o 1o alvo por 2 s\n"
         "O dano passa para os de tras (60%, 3 tiles)\nMonstros lentos por 1,5 s"},
        {"wave without slow", R"({"kind": "wave", "cooldown": 7, "range": 4, "slow": 0})",
         "Recarga: 7 s\nAlcance: 4 tiles"},
        {"warcry",
         R"({"kind": "warcry", "cooldown": 12, "radius": 5, "def_bonus": 0.3, "duration": 4})",
         "Recarga: 12 s\nAlcance: 5 tiles\nDefesa +30% por 4 s"},
        {"heal around", R"({"kind": "heal", "cooldown": 14, "heal_pct": 0.2, "radius": 5})",
         "Recarga: 14 s\nCura: 20% da vida maxima\nCura voce e aliados num raio de 5 tiles"},
        {"heal of oneself", R"({"kind": "heal", "cooldown": 10, "heal_pct": 0.3, "radius": 0})",
         "Recarga: 10 s\nCura: 30% da vida maxima"},
        {"pull with its explosion's own delay",
         R"({"kind": "pull", "cooldown": 14, "radius": 4, "hold": 2, "mult": 0.6, "def_bonus": 0.3, "duration": 3, "explode": {"radius": 2.5, "delay": 0.6, "mult": 1.2}})",
         "Recarga: 14 s\nPuxa em 4 tiles e prende por 2 s\n"
         "Explode apos 0,6 s: 2,5 tiles, dano 120% do ataque\nDefesa +30% por 3 s\n"
         "Dano: 60% do seu ataque"},
        {"pull: hold 3 by default, the skill's delay",
         R"({"kind": "pull", "cooldown": 9, "radius": 3, "delay": 1, "explode": {"radius": 2, "mult": 1}})",
         "Recarga: 9 s\nPuxa em 3 tiles e prende por 3 s\nExplode apos 1 s: 2 tiles, dano 100% do "
         "ataque"},
        {"burst", R"({"kind": "burst", "cooldown": 8, "radius": 3, "mult": 1.2})",
         "Recarga: 8 s\nAlcance: 3 tiles ao redor (todos os quadrados)\nDano: 120% do seu ataque"},
        {"a kind without lines", R"({"kind": "aura", "cooldown": 2.42, "mult": 1})",
         "Recarga: 2,4 s\nDano: 100% do seu ataque"},
        // Lines whose numbers are missing are left out, not shown as 0.
        {"no cooldown, no range", R"({"kind": "single"})", ""},
        {"a flag for a bonus",
         R"({"kind": "warcry", "cooldown": 12, "radius": 5, "def_bonus": true, "duration": 4})",
         "Recarga: 12 s\nAlcance: 5 tiles"},
        {"chain without its range",
         R"({"kind": "single", "cooldown": 4, "range": 7, "chain": {"jumps": 3}})",
         "Recarga: 4 s\nAlcance: 7 tiles"},
    };
    // Whole texts are compared, so an extra, missing or reordered line fails the case.
    for (const Caso& c : casos)
        EXPECT_EQ(PersonagemScreen::skill_numbers(def(c.json)), c.linhas) << c.nome;
}

TEST(SkillNumbers, EveryShippedClassSkillShowsItsKindsNumbers) {
    engine::Dictionary classes = support::shipped_dict("game/sim/balance.json").get_dict("classes");
    // Without this check an empty table would skip the loop and pass.
    ASSERT_FALSE(classes.empty());
    for (const auto& [cls, c] : classes) {
        for (int i = 1; i <= 4; ++i) {
            // The skills are keyed by the texts "1" to "4", not by integers.
            engine::Dictionary d = c.as_dict().get_dict("skills").get_dict(std::to_string(i));
            SCOPED_TRACE(cls.as_string() + " " + std::to_string(i));
            std::string kind = d.get_string("kind");
            // A skill of a new kind stops the test here until KIND_TXT has an entry for it.
            ASSERT_TRUE(PersonagemScreen::KIND_TXT().count(kind)) << kind;
            std::string linhas = PersonagemScreen::skill_numbers(d);
            // The cooldown, then at least one line of the kind.
            EXPECT_EQ(linhas.rfind("Recarga: ", 0), 0u) << linhas;
            // A line break means that a second line follows the cooldown; a kind that
            // skill_numbers() does not know could still get here through its damage line alone.
            EXPECT_NE(linhas.find('\n'), std::string::npos) << linhas;
            // This ties the test to the shipped bonus of 0.3: changing def_bonus in the balance
            // data for one of these skills means changing this text as well.
            if (kind == "warcry" || (kind == "pull" && d.has("def_bonus"))) {
                EXPECT_NE(linhas.find("Defesa +30% por"), std::string::npos) << linhas;
            }
        }
    }
}

TEST(SkillNumbers, HintByKind) {
    // These kinds are aimed: the key is held and released. The key's label is put into the text,
    // as "Q" here.
    for (const char* k :
         {"single", "pierce", "dash", "wave", "spin", "pull", "burst", "rain", "freeze"})
        EXPECT_EQ(PersonagemScreen::dica(k, "Q"),
                  "Segure Q para mirar (a mira segue o mouse) e solte para lancar. Clique esquerdo "
                  "cancela. Com um alvo marcado, sai direto nele.")
            << k;
    // Heal and warcry need no aim, and an empty or unknown kind gets the same plain hint instead
    // of aiming instructions.
    for (const char* k : {"heal", "warcry", "", "aura"})
        EXPECT_EQ(PersonagemScreen::dica(k, "E"), "Aperte E para usar.") << k;
}

}  // namespace
