#include "scenes/arvore/arvore_edicao.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor_fixture.hpp"

using arvore_teste::json;
using engine::Array;
using engine::Dictionary;
using scenes::ArvoreEdicao;
using Ids = ArvoreEdicao::Ids;
using Desfecho = ArvoreEdicao::Desfecho;

namespace {

class ArvoreEdicaoTest : public ::testing::Test {
  protected:
    void SetUp() override {
        arvore_teste::usar_catalogo();
        e.cls = "knight";
    }
    void TearDown() override { arvore_teste::largar_catalogo(); }

    // Loads a saved tree with these nodes at this level.
    void carregar(Ids nos, int64_t level, Dictionary extra = {}) {
        Array a;
        for (auto& n : nos) a.push_back(n);
        Dictionary t{{"nos", a},
                     {"slots", Dictionary{}},
                     {"auras", Array{"", ""}},
                     {"runas", Dictionary{}},
                     {"pontos_extra", 0},
                     {"maestria", Dictionary{}}};
        t.merge(extra);
        e.level = level;
        e.carregar(t);
    }

    ArvoreEdicao e;
};

}  // namespace

TEST_F(ArvoreEdicaoTest, AcceptingANodeAllocatesItsPathOnlyWhenThePointsCoverIt) {
    carregar({}, 3);  // 2 free points, p3 is 3 steps away
    ArvoreEdicao::Alocacao a = e.aceitar("p3");
    EXPECT_EQ(a.desfecho, Desfecho::ERRO);
    EXPECT_EQ(a.erro, "Faltam pontos: o caminho custa 3");
    EXPECT_TRUE(e.nos().empty());
    EXPECT_FALSE(e.sujo());

    carregar({}, 4);
    a = e.aceitar("p3");
    EXPECT_EQ(a.desfecho, Desfecho::ALOCOU);
    EXPECT_EQ(a.feitos, (Ids{"p1", "p2", "p3"}));
    EXPECT_EQ(e.nos(), (Ids{"p1", "p2", "p3"}));
    EXPECT_EQ(e.livres(), 0);
    EXPECT_TRUE(e.alcancaveis().empty());  // no point left, nothing to reach
    EXPECT_TRUE(e.sujo());
    EXPECT_EQ(e.custo(), 0);

    // An allocated node (or the start) only refreshes; an unknown id does nothing.
    EXPECT_EQ(e.aceitar("p2").desfecho, Desfecho::REFRESH);
    EXPECT_EQ(e.aceitar("ini_k").desfecho, Desfecho::REFRESH);
    EXPECT_EQ(e.aceitar("nao_existe").desfecho, Desfecho::NADA);
    EXPECT_EQ(e.aceitar("").desfecho, Desfecho::NADA);
}

TEST_F(ArvoreEdicaoTest, AllocationErrors) {
    carregar({}, 10);
    // A node with no path from the class's start.
    EXPECT_EQ(e.aceitar("ilha").erro, "Esse no ainda nao pode ser alcancado");
    EXPECT_EQ(e.aceitar("ini_s").erro, "Esse no ainda nao pode ser alcancado");
    // A path that crosses an unmet region requirement keeps what came before it.
    ArvoreEdicao::Alocacao a = e.aceitar("alem");
    EXPECT_EQ(a.desfecho, Desfecho::ALOCOU);
    EXPECT_EQ(a.feitos, (Ids{"q1"}));
    EXPECT_EQ(e.nos(), (Ids{"q1"}));
    // Its first node blocked: the requirement is named.
    EXPECT_EQ(e.alocar_caminho({"portao", "alem"}).erro, "Requisito nao cumprido");
    // No point at all.
    carregar({}, 1);
    EXPECT_EQ(e.alocar_caminho({"p1"}).erro, "Sem pontos de talento");
    EXPECT_EQ(e.aceitar("p1").erro, "Faltam pontos: o caminho custa 1");
}

TEST_F(ArvoreEdicaoTest, AllocatingASpellNodeFocusesItsSpell) {
    carregar({}, 5);
    e.focus_spell = "gelo";
    e.aceitar("p2");
    EXPECT_EQ(e.focus_spell, "gelo");
    e.aceitar("fogo_no");
    EXPECT_EQ(e.focus_spell, "fogo");
}

TEST_F(ArvoreEdicaoTest, RespecCostCountsSavedNodesMissingFromTheWorkingCopy) {
    carregar({"p1", "p2", "p3"}, 10);
    EXPECT_EQ(e.remover("p3"), "");
    EXPECT_EQ(e.remover("p2"), "");
    EXPECT_EQ(e.custo(), 80);
    e.aceitar("p2");
    EXPECT_EQ(e.custo(), 40);
    e.aceitar("p3");
    EXPECT_EQ(e.custo(), 0);
    EXPECT_FALSE(e.sujo());  // same nodes in the same order

    carregar({"p1", "fogo_no", "p2"}, 10);
    e.remover("fogo_no");
    e.aceitar("fogo_no");
    EXPECT_EQ(e.custo(), 0);
    EXPECT_TRUE(e.sujo());  // the order of the list counts
    e.desfazer();
    EXPECT_FALSE(e.sujo());
    EXPECT_EQ(e.nos(), (Ids{"p1", "fogo_no", "p2"}));
}

TEST_F(ArvoreEdicaoTest, RemovalThatWouldBreakTheBuildIsRefused) {
    carregar({"p1", "p2"}, 10);
    e.selected = "p1";
    EXPECT_EQ(e.remover("p1"), "Remova primeiro os nos que dependem deste");
    EXPECT_EQ(e.nos(), (Ids{"p1", "p2"}));
    // Not allocated, or the start node: nothing.
    EXPECT_EQ(e.remover("p3"), "");
    EXPECT_EQ(e.remover("ini_k"), "");
    EXPECT_EQ(e.nos(), (Ids{"p1", "p2"}));
    EXPECT_FALSE(e.sujo());
}

TEST_F(ArvoreEdicaoTest, SavedNodesTheCatalogueNoLongerHasAreDroppedAndTheirPointsReturned) {
    carregar({"p1", "sumiu", "p2"}, 4);
    EXPECT_EQ(e.saved.get_array("nos"), (Array{"p1", "p2"}));
    EXPECT_EQ(e.nos(), (Ids{"p1", "p2"}));
    EXPECT_EQ(e.livres(), 1);
    EXPECT_FALSE(e.sujo());
    EXPECT_EQ(e.remover("p2"), "");  // the rest stays removable as before
    EXPECT_EQ(e.custo(), 10 + 3 * 4);
}

TEST_F(ArvoreEdicaoTest, PruningFollowsEveryRemoval) {
    struct Caso {
        const char* nome;
        const char* remover;
        const char* antes;   // extra fields of the saved tree
        const char* depois;  // the pruned loadout's fields, as JSON
    };
    const std::vector<Caso> casos = {
        {"spell node empties its slot", "fogo_no",
         R"({"slots": {"1": "fogo", "2": "gelo"}, "runas": {"fogo": ["runa_a"]}})",
         R"({"slots": {"2": "gelo"}, "auras": ["", ""], "runas": {"fogo": ["runa_a"]}})"},
        {"flag node empties D", "fd", R"({"slots": {"5": "fogo", "1": "gelo"}})",
         R"({"slots": {"1": "gelo"}, "auras": ["", ""], "runas": {}})"},
        {"flag node empties F", "ff", R"({"slots": {"6": "gelo"}})",
         R"({"slots": {}, "auras": ["", ""], "runas": {}})"},
        {"flag node empties the second aura", "fa2", R"({"auras": ["", "aura_x"]})",
         R"({"slots": {}, "auras": ["", ""], "runas": {}})"},
        {"spell node empties its aura", "aura_no", R"({"auras": ["aura_x", ""]})",
         R"({"slots": {}, "auras": ["", ""], "runas": {}})"},
        {"rune node leaves every list", "runa_b_no",
         R"({"runas": {"fogo": ["runa_b", "runa_a"], "gelo": ["runa_b"]}})",
         R"({"slots": {}, "auras": ["", ""], "runas": {"fogo": ["runa_a"], "gelo": []}})"},
        {"third-rune node cuts a list back to two", "fr3",
         R"({"runas": {"fogo": ["runa_a", "runa_b", "runa_d"]}})",
         R"({"slots": {}, "auras": ["", ""], "runas": {"fogo": ["runa_a", "runa_b"]}})"},
    };
    const Ids todos = {"p1",        "fogo_no", "gelo_no", "aura_no", "runa_a_no", "runa_b_no",
                       "runa_d_no", "fd",      "ff",      "fa2",     "fr3"};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        Dictionary antes = json(c.antes);
        if (!antes.has("auras")) antes.set("auras", Array{"", ""});
        carregar(todos, 20, antes);
        ASSERT_EQ(e.remover(c.remover), "");
        Dictionary d = json(c.depois);
        EXPECT_EQ(ArvoreEdicao::canonico(e.work.get("slots")),
                  ArvoreEdicao::canonico(d.get("slots")));
        EXPECT_EQ(e.work.get_array("auras"), d.get_array("auras"));
        EXPECT_EQ(ArvoreEdicao::canonico(e.work.get("runas")),
                  ArvoreEdicao::canonico(d.get("runas")));
    }
}

TEST_F(ArvoreEdicaoTest, DirtyComparesRecordsWithSortedKeys) {
    carregar({"p1", "fogo_no", "gelo_no"}, 10, json(R"({"slots": {"1": "fogo", "2": "gelo"}})"));
    e.work.set("slots", json(R"({"2": "gelo", "1": "fogo"})"));
    EXPECT_FALSE(e.sujo());
    e.work.set("slots", json(R"({"2": "fogo", "1": "gelo"})"));
    EXPECT_TRUE(e.sujo());
}

TEST_F(ArvoreEdicaoTest, EquipButtonsMoveASpellBetweenSlots) {
    carregar({"p1", "fogo_no", "gelo_no", "fd", "aura_no"}, 10,
             json(R"({"slots": {"1": "fogo", "2": "gelo"}})"));
    // X in Q, equipped in W: Q falls back to the class skill; W's former content is named.
    EXPECT_EQ(e.equipar_slot("fogo", 2), "Bola de Fogo substitui Gelo no slot W");
    EXPECT_EQ(e.slot(1), "");
    EXPECT_EQ(e.slot(2), "fogo");
    EXPECT_EQ(e.conteudo(1), "Golpe Giratorio");
    EXPECT_EQ(e.focus_spell, "fogo");
    EXPECT_EQ(e.equipar_slot("fogo", 3), "Bola de Fogo substitui Grito de Guerra no slot E");
    // The gold button of the slot holding it empties it and names the fallback.
    EXPECT_EQ(e.equipar_slot("fogo", 3), "Bola de Fogo saiu do slot E - voltou: Grito de Guerra");
    EXPECT_EQ(e.equipar_slot("fogo", 5), "Bola de Fogo substitui (vazio) no slot D");
    EXPECT_EQ(e.equipar_slot("fogo", 5), "Bola de Fogo saiu do slot D - voltou: (vazio)");
    // F is locked; an aura never goes to a spell slot.
    EXPECT_FALSE(e.slot_aberto(6));
    EXPECT_EQ(e.equipar_slot("fogo", 6), "");
    EXPECT_EQ(e.equipar_slot("aura_x", 1), "");
    EXPECT_EQ(e.slot(6), "");
    EXPECT_EQ(e.slot(1), "");
    EXPECT_EQ(e.limpar_slot(2), "Slot W: Investida");
    // Emptied slots leave no key behind, so the record compares clean again.
    e.equipar_slot("gelo", 2);
    e.equipar_slot("fogo", 1);
    EXPECT_FALSE(e.sujo());
}

TEST_F(ArvoreEdicaoTest, AurasKeepASpellInOnePlaceAndTheSecondNeedsItsFlag) {
    carregar({"p1", "aura_no"}, 10);
    EXPECT_FALSE(e.aura_aberta(1));
    e.equipar_aura("aura_x", 1);
    EXPECT_EQ(e.aura(1), "");
    e.equipar_aura("aura_x", 0);
    EXPECT_EQ(e.aura(0), "aura_x");
    e.equipar_aura("fogo", 0);  // an active spell is no aura
    EXPECT_EQ(e.aura(0), "aura_x");
    e.aceitar("fa2");
    e.equipar_aura("aura_x", 1);
    EXPECT_EQ(e.work.get_array("auras"), (Array{"", "aura_x"}));
    e.equipar_aura("aura_x", 1);
    EXPECT_EQ(e.work.get_array("auras"), (Array{"", ""}));
}

TEST_F(ArvoreEdicaoTest, RunesFollowFitAndMaximum) {
    carregar({"p1", "fogo_no", "runa_a_no", "runa_b_no", "runa_c_no", "runa_d_no"}, 20);
    EXPECT_TRUE(ArvoreEdicao::runa_cabe("runa_a", "fogo"));
    EXPECT_TRUE(ArvoreEdicao::runa_cabe("runa_b", "fogo"));
    EXPECT_TRUE(ArvoreEdicao::runa_cabe("runa_d", "fogo"));  // no tags_aceitas: any
    EXPECT_FALSE(ArvoreEdicao::runa_cabe("runa_b", "gelo"));
    EXPECT_FALSE(ArvoreEdicao::runa_cabe("runa_c", "fogo"));

    e.alternar_runa("runa_a", "fogo");
    e.alternar_runa("runa_b", "fogo");
    EXPECT_EQ(e.runas_de("fogo"), (Ids{"runa_a", "runa_b"}));
    // Two runes and no third-rune flag: the others are off; those on it stay on.
    EXPECT_FALSE(e.runa_disponivel("runa_d", "fogo"));
    EXPECT_TRUE(e.runa_disponivel("runa_a", "fogo"));
    EXPECT_FALSE(e.runa_disponivel("runa_c", "fogo"));
    e.alternar_runa("runa_d", "fogo");
    EXPECT_EQ(e.runas_de("fogo"), (Ids{"runa_a", "runa_b"}));
    e.alternar_runa("runa_a", "fogo");
    EXPECT_EQ(e.runas_de("fogo"), (Ids{"runa_b"}));
    e.alternar_runa("runa_c", "fogo");  // never fits
    EXPECT_EQ(e.runas_de("fogo"), (Ids{"runa_b"}));
    e.alternar_runa("runa_a", "fogo");
    EXPECT_EQ(e.runas_de("fogo"), (Ids{"runa_b", "runa_a"}));
    e.aceitar("fr3");
    EXPECT_EQ(e.max_runas(), 3);
    EXPECT_TRUE(e.runa_disponivel("runa_d", "fogo"));
}

TEST_F(ArvoreEdicaoTest, ApplyingABuildAllocatesInIdOrderAndKeepsOnlyValidChoices) {
    carregar({"p1", "p2", "p3"}, 5, json(R"({"pontos_extra": 2, "maestria": {"x": 1},
                                               "slots": {"1": "gelo"}})"));
    // 6 points for 8 nodes: reachable target nodes in ascending id order.
    Dictionary build = json(R"({
        "nome": "Teste", "classe": "knight",
        "nos": ["p1", "fogo_no", "aura_no", "runa_b_no", "runa_c_no", "ff", "fd", "marco"],
        "slots": {"1": "fogo", "2": "aura_x", "5": "fogo", "6": "fogo", "3": "gelo"},
        "auras": ["aura_x", "aura_x"],
        "runas": {"fogo": ["runa_c", "runa_b", "runa_a", "runa_b"], "gelo": ["runa_b"]}
    })");
    ArvoreEdicao::Aplicacao a = e.aplicar_build(build);
    EXPECT_EQ(a.feitos, (Ids{"fd", "ff", "p1", "aura_no", "fogo_no", "runa_b_no"}));
    EXPECT_EQ(a.novos, 6);
    EXPECT_EQ(a.total, 8);
    EXPECT_EQ(e.nos(), a.feitos);
    EXPECT_EQ(e.work.get_int("pontos_extra"), 2);
    EXPECT_EQ(e.work.get_dict("maestria"), json(R"({"x": 1})"));
    // fogo goes to Q only (one slot per spell); an aura in a spell slot, a spell
    // not unlocked and the second aura without its flag are left out.
    EXPECT_EQ(ArvoreEdicao::canonico(e.work.get("slots")), R"({"1":"fogo"})");
    EXPECT_EQ(e.work.get_array("auras"), (Array{"aura_x", ""}));
    // Runes not unlocked, not fitting or repeated are left out.
    EXPECT_EQ(ArvoreEdicao::canonico(e.work.get("runas")), R"({"fogo":["runa_b"],"gelo":[]})");
    EXPECT_EQ(e.custo(), 2 * (10 + 15));  // p2 and p3 are gone
    EXPECT_TRUE(e.selected.empty());
}

TEST_F(ArvoreEdicaoTest, ABuildsFifthSlotNeedsItsFlag) {
    carregar({}, 4);
    Dictionary build =
        json(R"({"nome": "B", "classe": "knight", "nos": ["p1", "fogo_no", "gelo_no"],
        "slots": {"5": "fogo", "1": "gelo"}, "auras": ["", ""], "runas": {}})");
    e.aplicar_build(build);
    EXPECT_EQ(ArvoreEdicao::canonico(e.work.get("slots")), R"({"1":"gelo"})");
}

TEST_F(ArvoreEdicaoTest, ClassSkillNames) {
    EXPECT_EQ(ArvoreEdicao::nome_classe_skill("knight", 2), "Investida");
    EXPECT_EQ(ArvoreEdicao::nome_classe_skill("sorcerer", 1), "Raio em Cadeia");
    EXPECT_EQ(ArvoreEdicao::nome_classe_skill("sorcerer", 2), "Habilidade da classe");
    EXPECT_EQ(ArvoreEdicao::nome_magia("fogo"), "Bola de Fogo");
    EXPECT_EQ(ArvoreEdicao::nome_magia("nenhuma"), "nenhuma");
}
