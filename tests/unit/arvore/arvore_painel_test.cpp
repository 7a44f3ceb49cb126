/*
 * Runs the tree editor's side panel inside a real screen and checks the text, state and effect of
 * its widgets. The tests write a class record into the test account, open the screen and act on it
 * by canvas signal, button or direct call. A selected node flows from the canvas into the panel's
 * labels and buttons; a press flows back into the edit state and the toast. The record has to be
 * written before abrir(), since the screen loads it on opening. The builds tests also mount a
 * folder in the shared GameData instance, which has to be unmounted again.
 */
#include "scenes/arvore/arvore_painel.hpp"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/core/file_source.hpp"
#include "engine/core/game_data.hpp"
#include "engine/ui/v_box_container.hpp"
#include "scenes/arvore/previa_magia.hpp"
#include "tela_fixture.hpp"

using arvore_teste::json;
using arvore_teste::TelaTest;
using scenes::ArvoreEdicao;
using scenes::ArvorePainel;
using Ids = ArvoreEdicao::Ids;
using IdSet = scenes::TreeCanvas::IdSet;

namespace {

// A preview that records what it was asked to show.
class PreviaFalsa : public engine::Control, public scenes::PreviaMagia {
  public:
    // Holds copies, so an entry still shows what was passed at that call after the panel's own
    // lists have changed.
    struct Pedido {
        std::string cls, spell;
        Ids nos, runas;
    };
    // The log is borrowed. Once plugged in, the fake belongs to the panel, so the test reads the
    // requests through its own vector, which has to outlive the calls to show_spell.
    explicit PreviaFalsa(std::vector<Pedido>* log) : engine::Control("PreviaFalsa"), log_(log) {}
    // Appends one entry per call: the size of the log counts the requests and back() is the latest
    // one.
    void show_spell(const std::string& cls, const std::string& spell, const Ids& nos,
                    const Ids& runas) override {
        log_->push_back({cls, spell, nos, runas});
    }

  private:
    std::vector<Pedido>* log_;
};

// Looks widgets up by name on each call and keeps no pointers, so a test can press a button and
// then read the row as it stands afterwards.
class ArvorePainelTest : public TelaTest {
  protected:
    ArvorePainel& painel() { return *tela->painel(); }
    // The loadout row of a slot key ("Q".."F", "A1", "A2").
    engine::Node* linha(const std::string& k) {
        // The prefix goes in front of the whole key: "A1" gives "AuraA1" and "Q" gives "SlotQ".
        std::string nome = (k[0] == 'A' ? "Aura" : "Slot") + k;
        return painel().equipadas()->find_child(nome);
    }
    // Expects the row itself to exist. A Nome that is absent or no label gives "?", which equals
    // no expected name, so the comparison fails with a readable message.
    std::string nome_na_linha(const std::string& k) {
        auto* l = dynamic_cast<engine::Label*>(linha(k)->find_child("Nome"));
        return l ? l->text() : "?";
    }
    // Gives nullptr when the selected node does not offer that slot, and the tests use this as the
    // sign of absence. A locked slot is different: its button exists but is disabled.
    engine::Button* equipar(const std::string& k) {
        return dynamic_cast<engine::Button*>(painel().equipar()->find_child(k, true));
    }
    // Emits the canvas signal directly, so the node's position and the current zoom play no part.
    // The 1 stands for a left tap.
    void selecionar(const std::string& id) { tela->canvas()->node_clicked.emit(id, 1); }

    // A builds file of the test's own over the game data.
    void builds(const std::string& texto) {
        // A non-empty dir_ also tells TearDown that something was mounted.
        dir_ = pasta.dir() / "dados";
        std::filesystem::create_directories(dir_ / "data/arvore");
        // The temporary stream closes at the end of this statement, so the whole text is on disk
        // before the folder is mounted.
        std::ofstream(dir_ / "data/arvore/builds.json") << texto;
        engine::GameData::instance().mount(std::make_shared<engine::DirectorySource>(dir_));
    }
    // GameData is one shared instance: a folder left mounted would carry this test's builds into
    // later tests.
    void TearDown() override {
        if (!dir_.empty()) engine::GameData::instance().unmount_all();
        TelaTest::TearDown();
    }
    std::filesystem::path dir_;
};

// The knight build comes second so that listing the class first needs a real reordering. It costs
// more than the test's points, puts an aura in a spell slot and asks for a rune without listing a
// rune node, so one record exercises several checks.
const char* BUILDS = R"([
  {"nome": "Mago Torto", "classe": "sorcerer", "pontos": 3, "nos": ["s1"], "slots": {}, "auras": ["", ""], "runas": {}},
  {"nome": "Chamas", "classe": "knight", "pontos": 6, "keystone": "Furia",
   "nos": ["p1", "fogo_no", "gelo_no", "fd", "p2"],
   "slots": {"1": "fogo", "5": "gelo", "2": "aura_x"}, "auras": ["", ""], "runas": {"fogo": ["runa_a"]}},
  {"nome": "Sem nos", "classe": "knight"}
])";

}  // namespace

TEST_F(ArvorePainelTest, NodeDetailsAndTheirButton) {
    conta->classe("knight", 3, 0, {"p1"});
    abrir();
    selecionar("ini_k");
    EXPECT_EQ(achar(&painel(), "Aceitar"), nullptr);  // a start node has no button
    EXPECT_EQ(achar(&painel(), "Remover"), nullptr);
    selecionar("p1");
    auto* sub = achar<engine::Label>(painel().no(), "Sub");
    ASSERT_NE(sub, nullptr);
    EXPECT_EQ(sub->text(), "Passiva  |  r1");
    ASSERT_NE(achar(&painel(), "Remover"), nullptr);
    EXPECT_FALSE(achar(&painel(), "Remover")->is_disabled());
    apertar(achar(&painel(), "Remover"));
    // The start node is not part of nos(), so taking p1 out leaves the list empty.
    EXPECT_TRUE(ed().nos().empty());
    // The node is no longer active: now it offers to be accepted.
    auto* aceitar = achar(&painel(), "Aceitar");
    ASSERT_NE(aceitar, nullptr);
    EXPECT_EQ(aceitar->text(), "Aceitar (1 pt)");
    apertar(aceitar);
    EXPECT_EQ(ed().nos(), (Ids{"p1"}));
    // ilha gets a button without a price, and a disabled one, whereas p1 above was one step away
    // and priced at 1 pt.
    selecionar("ilha");
    EXPECT_EQ(achar(&painel(), "Aceitar")->text(), "Aceitar");
    EXPECT_TRUE(achar(&painel(), "Aceitar")->is_disabled());
}

TEST_F(ArvorePainelTest, EquipRowMovesTheSpellAndNamesWhatItReplaced) {
    // Slot numbers in the record follow the order of the keys: "1" is Q, "2" is W and "6" is F.
    conta->classe("knight", 10, 0, {"p1", "fogo_no", "gelo_no"},
                  json(R"({"slots": {"1": "fogo", "2": "gelo"}})"));
    abrir();
    selecionar("fogo_no");
    ASSERT_NE(equipar("Q"), nullptr);
    EXPECT_EQ(equipar("Q")->tooltip_text(),
              "Equipada aqui - clique para voltar a habilidade original");
    EXPECT_EQ(equipar("W")->tooltip_text(), "Equipar em W - substitui: Gelo");
    EXPECT_TRUE(equipar("D")->is_disabled());
    EXPECT_EQ(equipar("D")->tooltip_text(), "Slot ainda bloqueado (precisa de um no da arvore)");
    EXPECT_EQ(equipar("A1"), nullptr);  // an active spell offers no aura

    // This is a move, not a swap: fogo goes from slot 1 to slot 2 and gelo drops out of the
    // loadout. Slot 1 is left empty, and an empty slot falls back to the class's own ability, so
    // row Q reads Golpe Giratorio.
    apertar(equipar("W"));
    EXPECT_EQ(toast(), "Bola de Fogo substitui Gelo no slot W");
    EXPECT_EQ(ed().slot(1), "");
    EXPECT_EQ(ed().slot(2), "fogo");
    EXPECT_EQ(nome_na_linha("Q"), "Golpe Giratorio");
    EXPECT_EQ(nome_na_linha("W"), "Bola de Fogo");
    // The same button now acts as a toggle: fogo already sits in W, so the press takes it out and
    // the class's Investida returns.
    apertar(equipar("W"));
    EXPECT_EQ(toast(), "Bola de Fogo saiu do slot W - voltou: Investida");
    EXPECT_EQ(nome_na_linha("W"), "Investida");
    EXPECT_EQ(nome_na_linha("D"), "(bloqueado)");
    EXPECT_EQ(nome_na_linha("A2"), "(bloqueado)");
    EXPECT_EQ(nome_na_linha("A1"), "(sem aura)");
    // An unallocated spell node shows no equip row.
    tela->remover_no("gelo_no");
    selecionar("gelo_no");
    EXPECT_EQ(equipar("Q"), nullptr);
}

TEST_F(ArvorePainelTest, AuraSpellsOfferOnlyTheAuraSlots) {
    conta->classe("knight", 10, 0, {"p1", "aura_no"});
    abrir();
    selecionar("aura_no");
    // The mirror of the previous test: an aura gets no spell-slot button, and of the aura slots
    // only the unlocked one can be pressed.
    EXPECT_EQ(equipar("Q"), nullptr);
    ASSERT_NE(equipar("A1"), nullptr);
    EXPECT_TRUE(equipar("A2")->is_disabled());
    apertar(equipar("A1"));
    // Aura indices start at 0, so key A1 is index 0, while spell slots count from 1.
    EXPECT_EQ(ed().aura(0), "aura_x");
    EXPECT_EQ(nome_na_linha("A1"), "Aura X");
    EXPECT_EQ(nome_na_linha("A2"), "(bloqueado)");
}

TEST_F(ArvorePainelTest, LoadoutRowsClearAndView) {
    conta->classe("knight", 10, 0, {"p1", "fogo_no", "gelo_no", "ff", "runa_a_no"},
                  json(R"({"slots": {"1": "fogo", "6": "gelo"}, "runas": {"fogo": ["runa_a"]}})"));
    abrir();
    EXPECT_EQ(nome_na_linha("E"), "Grito de Guerra");
    EXPECT_EQ(nome_na_linha("D"), "(bloqueado)");
    auto* runas = achar<engine::Label>(linha("Q"), "Runas");
    ASSERT_NE(runas, nullptr);
    EXPECT_EQ(runas->text(), "1R");
    auto* original = achar(linha("Q"), "Limpar");
    // The wording depends on what lies behind the slot. Q has a class ability to return to, so the
    // button says Original; F has none, so it says Limpar and clearing it leaves "(vazio)".
    EXPECT_EQ(original->text(), "Original");
    EXPECT_EQ(original->tooltip_text(), "Volta a habilidade da classe: Golpe Giratorio");
    EXPECT_EQ(achar(linha("F"), "Limpar")->text(), "Limpar");

    // No node has been selected in this test: Ver sets the focus spell by itself, and that is
    // enough to open the preview.
    apertar(achar(linha("F"), "Ver"));
    EXPECT_EQ(ed().focus_spell, "gelo");
    EXPECT_TRUE(painel().previa()->is_visible());
    EXPECT_EQ(painel().previa_titulo()->text(), "PREVIA: Gelo");

    // The preview box pushed the loadout down, out of the panel's view.
    achar(linha("F"), "Limpar")->pressed.emit();
    EXPECT_EQ(toast(), "Slot F: (vazio)");
    EXPECT_EQ(nome_na_linha("F"), "(vazio)");
    achar(linha("Q"), "Limpar")->pressed.emit();
    EXPECT_EQ(toast(), "Slot Q: Golpe Giratorio");
    EXPECT_EQ(ed().slot(1), "");
}

TEST_F(ArvorePainelTest, RuneButtonsFollowFitAndMaximum) {
    conta->classe("knight", 20, 0,
                  {"p1", "fogo_no", "runa_a_no", "runa_b_no", "runa_c_no", "runa_d_no"},
                  json(R"({"runas": {"fogo": ["runa_a", "runa_b"]}})"));
    abrir();
    selecionar("fogo_no");
    auto* titulo = achar<engine::Label>(painel().runas(), "Secao");
    ASSERT_NE(titulo, nullptr);
    EXPECT_EQ(titulo->text(), "Runas de Bola de Fogo (2/2)");
    std::vector<engine::Button*> bs = botoes(painel().runas(), "Runa");
    ASSERT_EQ(bs.size(), 4u);
    EXPECT_EQ(bs[0]->text(), "Runa A  -  Mais dano.");
    // Collected into one vector so that a failure prints the whole pattern and not a single
    // button.
    std::vector<bool> desligado;
    for (auto* b : bs) desligado.push_back(b->is_disabled());
    // On it: a and b; c never fits; d is one too many.
    EXPECT_EQ(desligado, (std::vector<bool>{false, false, true, true}));
    // Pressing a mounted rune takes it off: {a, b} becomes {b}, one of two, which makes room for d
    // below.
    apertar(bs[0]);
    EXPECT_EQ(ed().runas_de("fogo"), (Ids{"runa_b"}));
    // Fetched again, so the test does not rely on the old button pointers outliving the change.
    bs = botoes(painel().runas(), "Runa");
    bs[3]->pressed.emit();  // below the panel's view
    EXPECT_EQ(ed().runas_de("fogo"), (Ids{"runa_b", "runa_d"}));

    // Without any rune node there is only the hint.
    tela->queue_free();
    conta->classe("knight", 20, 0, {"p1", "gelo_no"});
    abrir();
    selecionar("gelo_no");
    EXPECT_TRUE(botoes(painel().runas(), "Runa").empty());
    ASSERT_GE(painel().runas()->child_count(), 2);
}

TEST_F(ArvorePainelTest, ThePreviewFollowsTheFocusSpell) {
    conta->classe("knight", 10, 0, {"p1", "fogo_no", "runa_a_no"},
                  json(R"({"runas": {"fogo": ["runa_a"]}})"));
    abrir();
    std::vector<PreviaFalsa::Pedido> pedidos;
    painel().plug_previa(std::make_unique<PreviaFalsa>(&pedidos));
    // Plugging a preview in shows nothing yet. There is no focus spell, and p1, which names no
    // spell, causes no request either.
    EXPECT_FALSE(painel().previa()->is_visible());
    selecionar("p1");
    EXPECT_TRUE(pedidos.empty());
    // Any node naming a spell focuses it, allocated or not.
    selecionar("gelo_no");
    ASSERT_EQ(pedidos.size(), 1u);
    EXPECT_EQ(pedidos[0].spell, "gelo");
    EXPECT_EQ(painel().previa_titulo()->text(), "PREVIA: Gelo");
    selecionar("fogo_no");
    // The request carries the full allocated list, not just the nodes tied to the spell, plus the
    // runes mounted on that spell.
    ASSERT_EQ(pedidos.size(), 2u);
    EXPECT_EQ(pedidos[1].cls, "knight");
    EXPECT_EQ(pedidos[1].nos, (Ids{"p1", "fogo_no", "runa_a_no"}));
    EXPECT_EQ(pedidos[1].runas, (Ids{"runa_a"}));
    // Every change restarts it with the current nodes.
    tela->aceitar_no("p2");
    EXPECT_EQ(pedidos.back().nos, (Ids{"p1", "fogo_no", "runa_a_no", "p2"}));
    selecionar("fd");
    EXPECT_FALSE(painel().previa()->is_visible());
}

TEST_F(ArvorePainelTest, BuildsListTheClassFirstAndApplyValidated) {
    builds(BUILDS);
    // Level 4 gives 3 points, too few for the five nodes of the build.
    conta->classe("knight", 4, 0);
    abrir();
    apertar(barra("Builds"));
    ASSERT_NE(tela->dialogo(), nullptr);
    std::vector<engine::Label*> titulos;
    for (engine::Node* n : tela->dialogo()->find_child("Lista", true)->children())
        titulos.push_back(achar<engine::Label>(n, "Titulo"));
    ASSERT_EQ(titulos.size(), 2u);  // the record without its fields is left out
    EXPECT_EQ(titulos[0]->text(), "Chamas  (Cavaleiro, 6 pts)");
    EXPECT_EQ(titulos[1]->text(), "Mago Torto  (Feiticeiro, 3 pts)");
    auto aplicar = botoes(tela->dialogo(), "Aplicar");
    ASSERT_EQ(aplicar.size(), 2u);
    EXPECT_FALSE(aplicar[0]->is_disabled());
    EXPECT_TRUE(aplicar[1]->is_disabled());
    EXPECT_EQ(aplicar[1]->tooltip_text(), "Build de outra classe: so para ver");
    // The first label found belongs to the first record. Its spells appear in slot order 1, 2, 5,
    // although the JSON writes 1, 5, 2, and they come from the record as written, before anything
    // is validated.
    EXPECT_EQ(achar<engine::Label>(tela->dialogo(), "Magias")->text(),
              "Magias: Bola de Fogo, Aura X, Gelo  |  Marco: Furia");

    // Nodes are taken one at a time while points last. fd and p1 are open at first and fd is the
    // smaller id; p1 follows and opens fogo_no, which sorts ahead of gelo_no and p2 and uses the
    // third point.
    apertar(aplicar[0]);
    EXPECT_EQ(tela->dialogo(), nullptr);
    // 3 points: fd, p1, fogo_no (ascending ids among the reachable ones).
    EXPECT_EQ(ed().nos(), (Ids{"fd", "p1", "fogo_no"}));
    EXPECT_EQ(toast(), "Build aplicada: 3 de 5 nos (confirme para salvar)");
    EXPECT_EQ(ed().slot(1), "fogo");
    EXPECT_EQ(ed().slot(2), "");  // an aura is no spell-slot spell
    EXPECT_EQ(ed().slot(5), "");  // gelo was not reached
    // The record asks for runa_a on fogo, but the build has no runa_a_no among its nodes, so no
    // rune is mounted.
    EXPECT_EQ(ed().runas_de("fogo"), Ids{});
    // One flash for each node that was actually taken.
    EXPECT_EQ(canvas().flashes(), 3u);

    apertar(barra("Builds"));
    // Viewing is not bound by points: all five nodes are highlighted, including the two that could
    // not be afforded.
    apertar(botoes(tela->dialogo(), "Ver")[0]);
    EXPECT_EQ(tela->dialogo(), nullptr);
    EXPECT_EQ(canvas().path_preview(), (IdSet{"p1", "fogo_no", "gelo_no", "fd", "p2"}));
    EXPECT_EQ(toast(), "Build destacada (passe o mouse em outro no para limpar)");
    EXPECT_TRUE(canvas().centering());
}

TEST_F(ArvorePainelTest, ABuildsFileThatIsNoListGivesAnEmptyDialog) {
    // Valid JSON of the wrong shape and text that does not parse have to end alike: the dialog
    // opens with no rows and can still be closed.
    for (const char* texto : {"{\"nome\": \"x\"}", "nao e json", ""}) {
        SCOPED_TRACE(texto);
        builds(texto);
        conta->classe("knight", 4, 0);
        abrir();
        tela->abrir_builds();
        ASSERT_NE(tela->dialogo(), nullptr);
        EXPECT_EQ(tela->dialogo()->find_child("Lista", true)->child_count(), 0);
        EXPECT_NE(achar(tela->dialogo(), "Fechar"), nullptr);
        apertar(achar(tela->dialogo(), "Fechar"));
        EXPECT_EQ(tela->dialogo(), nullptr);
        // Each round needs its own screen and its own mount, so both are removed here before the
        // next text is written.
        tela->queue_free();
        engine::GameData::instance().unmount_all();
    }
}

TEST_F(ArvorePainelTest, TheGrimoireCountsUnconfirmedSpellsAndGoesToTheirNode) {
    conta->conta.grimorio.set("magias", engine::Array{"gelo"});
    conta->classe("knight", 10, 0, {"p1"});
    abrir();
    // Left unconfirmed on purpose. The count joins the account's gelo with the fogo of this edit:
    // 2 of 4, or 50%.
    tela->aceitar_no("fogo_no");
    apertar(barra("Grimorio"));
    ASSERT_NE(tela->dialogo(), nullptr);
    EXPECT_EQ(achar<engine::Label>(tela->dialogo(), "Titulo")->text(),
              "GRIMORIO  2 / 4 magias  (50%)");
    auto* desconhecida = achar(tela->dialogo(), "sem_no");
    ASSERT_NE(desconhecida, nullptr);
    EXPECT_EQ(desconhecida->text(), "  ???  (morte, golpe)");
    EXPECT_EQ(desconhecida->tooltip_text(), "Magia ainda nao descoberta. Dica: morte, golpe, area");
    apertar(desconhecida);
    EXPECT_NE(tela->dialogo(), nullptr);  // nothing happens

    auto* gelo = achar(tela->dialogo(), "gelo");
    EXPECT_EQ(gelo->text(), "  Gelo");
    EXPECT_EQ(gelo->tooltip_text(), "Frio.");
    // Lets the centring from the opening run out, so centering() below can only come from the
    // press.
    h.step(0.5, 2);
    apertar(gelo);
    EXPECT_EQ(tela->dialogo(), nullptr);
    EXPECT_EQ(ed().selected, "gelo_no");
    EXPECT_TRUE(canvas().centering());

    // A known spell whose node is not in the tree closes without moving.
    conta->conta.grimorio.set("magias", engine::Array{"sem_no"});
    h.step(0.5, 2);
    tela->abrir_grimorio();
    // sem_no is known this time, so the press closes the dialog, unlike the press on the same
    // entry while it was undiscovered.
    apertar(achar(tela->dialogo(), "sem_no"));
    EXPECT_EQ(tela->dialogo(), nullptr);
    EXPECT_FALSE(canvas().centering());
    EXPECT_EQ(ed().selected, "gelo_no");
}
