/*
 * Checks how tree nodes are turned into what the player reads and sees: stat lines, descriptions,
 * names, icons, theme colours and search hits. Tests on the fixture need the tree, the stat
 * templates and the spell and rune catalogues that SetUp installs, because those functions look
 * things up by id. The icon, colour and legend tests are plain ones, as they work from a node's
 * dictionary or a fixed table alone. Most tests run a table of cases and print the failing input,
 * so a new case is usually one more row.
 */
#include "scenes/arvore/stats_text.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arvore_fixture.hpp"
#include "engine/core/json.hpp"

using engine::Dictionary;
using scenes::StatsText;

namespace {

// Uses EXPECT because the ASSERT macros return without a value and so cannot stand in a function
// that returns one. A typing error in a test's JSON is reported together with the text that
// failed.
Dictionary json(const char* text) {
    engine::JsonResult r = engine::json_parse(text);
    EXPECT_TRUE(r.ok) << text;
    return r.value.as_dict();
}

// A small tree with one node of each kind the texts treat apart.
class StatsTextTest : public arvore_test::ArvoreTest {
  protected:
    void SetUp() override {
        // The second argument maps a stat key to its template, where {v} is the place of the
        // number. The keys res_gelo and flag_runa3 are used by nodes but have no template, which
        // lets the tests reach the fallbacks. The nodes m_sem and ev_ids point at catalogue ids
        // that do not exist or have no name, for the same reason.
        sim::Stats::set_tree(json(R"({"nos": {
            "ini": {"tipo": "inicio", "classe": "knight", "nome": "Cavaleiro"},
            "fogo1": {"tipo": "menor", "nome": "Brasa", "stats": {"res_fogo": 5}},
            "mix": {"tipo": "notavel", "nome": "Misto", "stats": {"inc_vel_atq": 4, "res_gelo": 3}},
            "coroa": {"tipo": "keystone", "nome": "Coroa", "txt": "Texto livre", "regiao": "knight",
                      "coroa": 12, "stats": {"hp_pct": 10, "flag_runa3": 1}},
            "sem_reg": {"tipo": "menor", "coroa": 3, "stats": {"def_pct": 2}},
            "m": {"tipo": "magia", "nome": "Bola", "magia": "bola"},
            "m_sem": {"tipo": "magia", "nome": "Fantasma", "magia": "nada"},
            "r": {"tipo": "runa", "nome": "Runa A", "runa": "ra"},
            "r_vazia": {"tipo": "runa", "nome": "Runa B", "runa": "rb"},
            "ev": {"tipo": "evolucao", "nome": "Evo", "req": {"magia": "bola", "runa": "ra"}},
            "ev_ids": {"tipo": "evolucao", "req": {"magia": "sumida", "runa": "sem_nome"}}
        }})"),
                             json(R"({
            "res_fogo": {"txt": "+{v}% de resistencia a fogo"},
            "hp_pct": {"txt": "+{v}% de vida"},
            "def_pct": {"txt": "+{v}% de defesa"},
            "inc_vel_atq": {"txt": "+{v}% de velocidade de ataque"},
            "flag_slot_d": {"txt": "Libera o slot D"}
        })"));
        // Every gap here is used by a describe case: rb has no "desc", sem_nome has no "nome", and
        // the spells "nada" and "sumida" are absent. Filling one in would change the expected
        // texts.
        sim::Spells::set_catalog(
            json(
                R"({"bola": {"nome": "Bola de Fogo", "desc": "Explode.", "tags": ["fogo", "projetil"]}})"),
            json(
                R"({"ra": {"nome": "Runa Ardente", "desc": "Queima mais."}, "rb": {"nome": "Runa Muda"},
                     "sem_nome": {"desc": "x"}})"));
    }
};

}  // namespace

// The key sem_def has no template, so its line is the key followed by the number. A value close
// enough to a whole number is printed without decimals: 250000.001 is off by 0.001, but that is
// only 4e-9 of its size. 7.04 is not close enough, so it keeps its decimal and reads 7.0. For a
// negative value the template's own plus gives way to the minus.
TEST_F(StatsTextTest, StatLineNumbersAndSigns) {
    struct Case {
        const char* key;
        double v;
        const char* want;
    } cases[] = {
        {"sem_def", 2, "sem_def 2"},
        {"sem_def", 2.26, "sem_def 2.3"},  // one decimal, a point as separator
        {"sem_def", 7.04, "sem_def 7.0"},
        {"sem_def", -1.5, "sem_def -1.5"},
        {"hp_pct", -5, "-5% de vida"},  // the minus stands alone
        {"hp_pct", 5, "+5% de vida"},
        {"hp_pct", 3.0000001, "+3% de vida"},
        {"hp_pct", 0, "+0% de vida"},
        {"hp_pct", 1e-7, "+0% de vida"},
        {"hp_pct", 0.5, "+0.5% de vida"},
        {"hp_pct", 250000.001, "+250000% de vida"},  // relative tolerance
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatsText::stat_line(c.key, c.v), c.want) << c.key << " " << c.v;
    // A tie keeps one decimal whichever way it rounds.
    std::string tie = StatsText::stat_line("sem_def", 2.25);
    // 2.25 is exact in binary, so it is a true tie between 2.2 and 2.3. The length and the first
    // ten characters are fixed, and only the last digit is left open.
    EXPECT_EQ(tie.size(), std::string("sem_def 2.2").size());
    EXPECT_EQ(tie.substr(0, 10), "sem_def 2.");
}

TEST_F(StatsTextTest, LinesOfSortsKeysAndSkipsUntitledFlags) {
    // The lines follow ascending key order, not the order written here: flag_slot_d, hp_pct,
    // res_fogo. flag_runa3 has no template and gives no line at all, unlike sem_def above, which
    // stat_line still prints by its key.
    Dictionary stats{{"res_fogo", 5}, {"flag_runa3", 1}, {"flag_slot_d", 1}, {"hp_pct", 10}};
    std::vector<std::string> want = {"Libera o slot D", "+10% de vida",
                                     "+5% de resistencia a fogo"};
    EXPECT_EQ(StatsText::lines_of(stats), want);
    EXPECT_TRUE(StatsText::lines_of(Dictionary{{"flag_runa3", 1}}).empty());
}

// An unknown type or region is shown as its raw id, and a missing or empty one as an empty string.
// The describe test relies on the latter for a node without a region.
TEST_F(StatsTextTest, TypeAndRegionNames) {
    EXPECT_EQ(StatsText::tipo_nome(Dictionary{{"tipo", "keystone"}}), "Marco (keystone)");
    EXPECT_EQ(StatsText::tipo_nome(Dictionary{{"tipo", "mod_magia"}}), "Aprimoramento de magia");
    EXPECT_EQ(StatsText::tipo_nome(Dictionary{{"tipo", "estranho"}}), "estranho");
    EXPECT_EQ(StatsText::tipo_nome(Dictionary{}), "");
    EXPECT_EQ(StatsText::regiao_nome("centro"), "Coracao do Destino");
    EXPECT_EQ(StatsText::regiao_nome("dk"), "Terra Viva (Druid-Knight)");
    EXPECT_EQ(StatsText::regiao_nome("outra"), "outra");
    EXPECT_EQ(StatsText::regiao_nome(""), "");
}

// The rules run from the type to the stats and back to the type. A magia node gives 90 even with
// hp_pct, while a menor or notavel node is judged by its keys first. Where no key decides, as with
// flag_runa3, notavel gives 89 and the rest 15. With res_gelo and inc_vel_atq the answer is 9,
// since inc_vel_atq sorts first.
TEST(StatsTextIcons, FirstRuleThatApplies) {
    struct Case {
        const char* node;
        int want;
    } cases[] = {
        {R"({"tipo": "magia", "stats": {"hp_pct": 1}})", 90},
        {R"({"tipo": "runa"})", 85},
        {R"({"tipo": "mod_magia"})", 86},
        {R"({"tipo": "evolucao"})", 87},
        {R"({"tipo": "keystone", "stats": {"hp_pct": 1}})", 88},
        {R"({"tipo": "inicio", "classe": "knight"})", 25},
        {R"({"tipo": "inicio", "classe": "paladin"})", 26},
        {R"({"tipo": "inicio", "classe": "sorcerer"})", 27},
        {R"({"tipo": "inicio", "classe": "druid"})", 28},
        {R"({"tipo": "inicio", "classe": "outra"})", 29},
        {R"({"tipo": "menor", "stats": {"inc_dano_fogo": 1}})", 31},
        {R"({"tipo": "menor", "stats": {"inc_dano_fisico": 1}})", 37},
        {R"({"tipo": "menor", "stats": {"pen_gelo": 1}})", 42},
        {R"({"tipo": "menor", "stats": {"res_morte": 1}})", 56},
        {R"({"tipo": "menor", "stats": {"res_fogo": 1}})", 51},
        {R"({"tipo": "menor", "stats": {"crit_dano_terra": 1}})", 48},
        {R"({"tipo": "menor", "stats": {"crit_dano_veneno": 1}})", 48},
        // An element key with another beginning goes on to the key table.
        {R"({"tipo": "menor", "stats": {"dano_fogo": 1, "regen_hp": 1}})", 2},
        // The first key in ascending order decides.
        {R"({"tipo": "menor", "stats": {"res_gelo": 1, "inc_vel_atq": 1}})", 9},
        {R"({"tipo": "menor", "stats": {"res_todos": 1}})", 6},
        {R"({"tipo": "menor", "stats": {"inc_dano_veneno": 1}})", 38},
        {R"({"tipo": "menor", "stats": {"inc_dano_cura": 1}})", 83},
        {R"({"tipo": "menor", "stats": {"flag_runa3": 1}})", 15},
        {R"({"tipo": "notavel", "stats": {"flag_runa3": 1}})", 89},
        {R"({"tipo": "notavel"})", 89},
        {R"({})", 15},
    };
    for (const Case& c : cases) EXPECT_EQ(StatsText::icone_of(json(c.node)), c.want) << c.node;
}

// Unlike the icon, the colour is not settled by the first key. inc_vel_atq sorts before res_gelo,
// yet the ice colour wins because elements are looked for first. Among themes the earlier table
// row wins, so hp_pct beats crit_chance although it sorts later. A node that matches nothing gets
// a fully transparent colour.
TEST(StatsTextColours, ElementsBeforeThemesAndRowOrderBeforeKeyOrder) {
    struct Case {
        const char* node;
        engine::Color want;
    } cases[] = {
        {R"({"stats": {"inc_vel_atq": 1, "res_gelo": 1}})", ui::rgb(0x6fd2f0)},
        {R"({"stats": {"res_fogo": 1}})", ui::rgb(0xef6a2a)},
        {R"({"stats": {"res_todos": 1}})", ui::rgb(0x7fa6d6)},    // "Defesa", row 9
        {R"({"stats": {"inc_vel_mov": 1}})", ui::rgb(0x5fcf6a)},  // "mov" before "vel_atq"
        {R"({"stats": {"crit_chance": 1, "hp_pct": 1}})",
         ui::rgb(0xe04545)},  // "hp_" row 4 beats "crit"
        {R"({"stats": {"inc_xp": 1}})", ui::rgb(0xd6c46a)},
        {R"({"stats": {"inc_invocacao": 1}})", ui::rgb(0x45c9b8)},
        {R"({"stats": {"flag_runa3": 1}})", engine::Color(0, 0, 0, 0)},
        {R"({})", engine::Color(0, 0, 0, 0)},
    };
    for (const Case& c : cases) EXPECT_EQ(StatsText::cor_of(json(c.node)), c.want) << c.node;
}

// A theme name may stand in several table rows but is listed once, which is how "Defesa" can be
// row 9 and still come fourth. Reordering the rows can change both this list and the colours
// above.
TEST(StatsTextLegend, EightThemesInOrderOfFirstAppearance) {
    std::vector<std::string> names;
    for (const StatsText::Tema* t : StatsText::temas_legenda()) names.emplace_back(t->nome);
    std::vector<std::string> want = {"Movimento", "Recarga / ritmo", "Vida",      "Defesa",
                                     "Dano",      "Area / duracao",  "Invocacao", "Ganhos"};
    EXPECT_EQ(names, want);
}

TEST_F(StatsTextTest, DescribeInOrderWithFallbacks) {
    using L = std::vector<std::string>;
    // The order is stat lines, then the free text, then the points demanded. flag_runa3 adds
    // nothing, and the region id "knight" is shown by its display name.
    EXPECT_EQ(
        StatsText::describe("coroa"),
        (L{"+10% de vida", "Texto livre", "Exige 12 pontos gastos na regiao Bastiao (Knight)."}));
    // The node has no region, so its name is empty and the sentence ends in a space and a full
    // stop.
    EXPECT_EQ(StatsText::describe("sem_reg"),
              (L{"+2% de defesa", "Exige 3 pontos gastos na regiao ."}));
    EXPECT_EQ(StatsText::describe("m"), (L{"Explode."}));
    EXPECT_TRUE(StatsText::describe("m_sem").empty());  // the spell does not exist
    EXPECT_EQ(StatsText::describe("r"), (L{"Queima mais."}));
    EXPECT_TRUE(StatsText::describe("r_vazia").empty());
    EXPECT_EQ(StatsText::describe("ev"),
              (L{"Exige a magia Bola de Fogo alocada e a runa Runa Ardente encaixada nela."}));
    // Both ids are shown raw for different reasons: "sumida" is not in the catalogue, while
    // "sem_nome" is there but has no name.
    EXPECT_EQ(StatsText::describe("ev_ids"),
              (L{"Exige a magia sumida alocada e a runa sem_nome encaixada nela."}));
    EXPECT_TRUE(StatsText::describe("nao_existe").empty());
}

// The caller is expected to pass the query in lower case, since names and free text are lowered
// but the query is not. An empty query matches nothing, rather than everything. "mix" fails on
// "fogo" because its only resistance is res_gelo.
TEST_F(StatsTextTest, SearchMatches) {
    struct Case {
        const char* id;
        const char* q;
        bool want;
    } cases[] = {
        {"fogo1", "", false},
        {"fogo1", "fogo", true},  // a key ending in "_fogo"
        {"m", "fogo", true},      // the spell's name and tags
        {"m", "projetil", true},  // only a tag
        {"mix", "fogo", false},
        {"fogo1", "brasa", true},        // the name, lowered
        {"coroa", "texto livre", true},  // the free text, lowered
        {"coroa", "de vida", true},      // the stat line for value 1
        {"coroa", "+1%", true},
        {"coroa", "+10%", false},   // the line is built for 1, not the node's value
        {"mix", "vel_atq", true},   // the key as written
        {"mix", "VEL_ATQ", false},  // keys are not lowered
        {"nao_existe", "fogo", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatsText::matches(c.id, c.q), c.want) << c.id << " " << c.q;
}
