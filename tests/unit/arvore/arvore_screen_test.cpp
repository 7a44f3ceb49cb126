/*
 * Tests the tree editor screen from opening to leaving: selection, allocation, removal, undo,
 * confirming, dialogs, search, hover and tutorial. Input arrives as canvas signals, keys, button
 * presses or direct calls, and results are read from the edit state, labels, toasts and recorded
 * sounds. Edits stay local until confirmar(). Offline that stores the tree at once; online it
 * sends the tree and waits until responder() supplies an answer and a frame is stepped. The
 * counters fechou and aplicou record closing and applying; the screen stays alive after a close,
 * so one test can close it repeatedly.
 */
#include "scenes/arvore/arvore_screen.hpp"

#include <gtest/gtest.h>

#include <string>

#include "engine/core/settings_file.hpp"
#include "engine/core/user_data.hpp"
#include "engine/input/key_codes.hpp"
#include "engine/ui/line_edit.hpp"
#include "game/sim/entity.hpp"
#include "tela_fixture.hpp"

using arvore_teste::TelaTest;
namespace keys = engine::keys;
using scenes::ArvoreEdicao;
using scenes::ArvoreScreen;
using Ids = ArvoreEdicao::Ids;
using IdSet = scenes::TreeCanvas::IdSet;

namespace {

// Adds no state; it gives these tests a suite name of their own on top of the shared fixture.
class ArvoreScreenTest : public TelaTest {};

// Builds the answer of a refusing server: not ok, an error code, the message for the toast and no
// data. Accepted answers in the tests fill the same fields with true, two empty texts and a
// dictionary.
ui::ResultadoArvore recusa(const std::string& erro, const std::string& msg) {
    return {false, erro, msg, {}};
}

}  // namespace

TEST_F(ArvoreScreenTest, WithoutTreeDataOnlyLeavingWorks) {
    // Has to come before abrir(), because the screen looks for the tree data while opening.
    sim::Stats::set_tree({});
    abrir();
    EXPECT_EQ(toast(), ArvoreScreen::ERRO_ARVORE);
    EXPECT_TRUE(tocou("ui_error"));
    EXPECT_FALSE(tela->carregado());
    EXPECT_EQ(label("Margem/Coluna/Barra/Itens/Titulo")->text(), "DESTINO");
    EXPECT_EQ(label("Margem/Coluna/Barra/Itens/Pontos")->text(), "Pontos: 0");
    // With no tree loaded both calls are ignored and no dialog appears.
    tela->abrir_builds();
    tela->abrir_grimorio();
    EXPECT_EQ(tela->dialogo(), nullptr);
    key(keys::ESCAPE);
    // The fixture only counts the close and keeps the screen, so Voltar can be tried on the same
    // one.
    EXPECT_EQ(fechou, 1);
    apertar(barra("Voltar"));
    EXPECT_EQ(fechou, 2);
}

TEST_F(ArvoreScreenTest, OpeningLoadsTheSelectedClass) {
    conta->classe("knight", 3, 50, {"p1", "some_no_catalogo"});
    abrir();
    EXPECT_TRUE(tela->carregado());
    EXPECT_EQ(ed().cls, "knight");
    EXPECT_EQ(label("Margem/Coluna/Barra/Itens/Titulo")->text(), "DESTINO  -  CAVALEIRO");
    // The unknown node is gone and its point is free again: 2 points, 1 spent.
    EXPECT_EQ(label("Margem/Coluna/Barra/Itens/Pontos")->text(), "Pontos: 1");
    // Dropping the unknown node does not count as an edit, so there is nothing to confirm or undo.
    EXPECT_TRUE(barra("Confirmar")->is_disabled());
    EXPECT_TRUE(barra("Desfazer")->is_disabled());
    // The canvas set includes the start node ini_k, which ed().nos() leaves out.
    EXPECT_EQ(canvas().alloc(), (IdSet{"ini_k", "p1"}));
    EXPECT_TRUE(canvas().reach().count("p2"));
    EXPECT_TRUE(canvas().centering());

    // With an entity the class, level and gold are the entity's.
    sim::Entity e;
    // The account still has knight selected, so sorcerer can only have come from the entity.
    e.type = "sorcerer";
    e.level = 7;
    e.gold = 12;
    tela->queue_free();
    abrir(&e);
    EXPECT_EQ(ed().cls, "sorcerer");
    EXPECT_EQ(ed().level, 7);
    EXPECT_EQ(ed().gold, 12);
}

TEST_F(ArvoreScreenTest, TapsSelectAndEnterAllocatesAlongThePath) {
    conta->classe("knight", 3, 0);
    abrir();
    canvas().node_clicked.emit("marco", 1);
    EXPECT_EQ(ed().selected, "marco");
    EXPECT_TRUE(tocou("ui_select"));
    EXPECT_EQ(label("Margem/Coluna/Corpo/Painel/Rolagem/Conteudo/No/Nome")->text(), "Furia");
    // 2 points, marco is 4 steps away.
    auto* aceitar = achar(tela->painel(), "Aceitar");
    ASSERT_NE(aceitar, nullptr);
    EXPECT_EQ(aceitar->text(), "Aceitar (4 pt)");
    EXPECT_TRUE(aceitar->is_disabled());
    // Enter takes the whole path or nothing: the cost of 4 exceeds the 2 points, so not even p1 is
    // allocated.
    key(keys::RETURN);
    EXPECT_EQ(toast(), "Faltam pontos: o caminho custa 4");
    EXPECT_TRUE(ed().nos().empty());

    tela->queue_free();
    // Level 5 gives 4 points, exactly the price of the path, so the label reads 0 afterwards.
    conta->classe("knight", 5, 0);
    abrir();
    canvas().node_clicked.emit("marco", 1);
    // Forgets the sounds made so far, so level_up below has to come from the Enter key.
    audio->played.clear();
    key(keys::KP_ENTER);
    // The nodes are appended in walking order from the start, and the last one, marco, decides the
    // toast and the sound.
    EXPECT_EQ(ed().nos(), (Ids{"p1", "p2", "p3", "marco"}));
    EXPECT_EQ(canvas().flashes(), 4u);
    EXPECT_EQ(toast(), "MARCO: Furia");
    EXPECT_TRUE(tocou("level_up"));
    EXPECT_FALSE(barra("Confirmar")->is_disabled());
    EXPECT_EQ(label("Margem/Coluna/Barra/Itens/Pontos")->text(), "Pontos: 0");

    // A left tap on empty space clears the selection; Enter then does nothing.
    canvas().node_clicked.emit("", 1);
    EXPECT_EQ(ed().selected, "");
    EXPECT_EQ(label("Margem/Coluna/Corpo/Painel/Rolagem/Conteudo/No/Secao")->text(),
              "Selecione um no");
}

TEST_F(ArvoreScreenTest, AllocationToastsFollowTheLastNode) {
    struct Caso {
        const char* no;
        const char* som;
        const char* toast;
    };
    const Caso casos[] = {
        {"fogo_no", "talent_point", "MAGIA DESBLOQUEADA: Bola de Fogo"},
        {"runa_a_no", "ui_confirm", "RUNA: Runa A"},
        {"fd", "ui_select", ""},
    };
    // Each case starts from a fresh record and screen. The step at the end lets the freed screen
    // go before the next one opens.
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.no);
        conta->classe("knight", 10, 0, {"p1"});
        abrir();
        audio->played.clear();
        tela->aceitar_no(c.no);
        EXPECT_TRUE(tocou(c.som));
        EXPECT_EQ(toast(), c.toast);
        tela->queue_free();
        h.step();
    }
}

TEST_F(ArvoreScreenTest, RightTapRemovesOrExplainsWhyNot) {
    conta->classe("knight", 10, 100, {"p1", "p2", "fogo_no"},
                  arvore_teste::json(R"({"slots": {"1": "fogo"}})"));
    abrir();
    audio->played.clear();
    // Button 2 is the right tap. p1 holds up p2 and fogo_no, so it stays, but the tap still
    // selects it.
    canvas().node_clicked.emit("p1", 2);
    EXPECT_TRUE(tocou("ui_error"));
    EXPECT_EQ(toast(), "Remova primeiro os nos que dependem deste");
    EXPECT_EQ(ed().selected, "p1");
    EXPECT_EQ(ed().nos(), (Ids{"p1", "p2", "fogo_no"}));

    canvas().node_clicked.emit("fogo_no", 2);
    EXPECT_EQ(ed().nos(), (Ids{"p1", "p2"}));
    EXPECT_EQ(ed().slot(1), "");  // pruned with its node
    EXPECT_EQ(ed().selected, "fogo_no");
    EXPECT_EQ(ed().focus_spell, "fogo");
    // Taking out one node of the stored tree costs 40 gold on confirming; until then the price is
    // only displayed.
    EXPECT_EQ(label("Margem/Coluna/Barra/Itens/Respec")->text(), "Respec: 40 ouro");
    auto* aceitar = achar(tela->painel(), "Aceitar");
    ASSERT_NE(aceitar, nullptr);
    EXPECT_EQ(aceitar->text(), "Aceitar (1 pt)");
    EXPECT_FALSE(aceitar->is_disabled());

    // Undo returns to the stored tree, so the edit is clean again: both buttons are disabled and
    // the respec price disappears.
    apertar(barra("Desfazer"));
    EXPECT_EQ(ed().nos(), (Ids{"p1", "p2", "fogo_no"}));
    EXPECT_EQ(ed().selected, "");
    EXPECT_EQ(ed().focus_spell, "fogo");  // undo keeps the focus spell
    EXPECT_TRUE(barra("Confirmar")->is_disabled());
    EXPECT_TRUE(barra("Desfazer")->is_disabled());
    EXPECT_EQ(label("Margem/Coluna/Barra/Itens/Respec")->text(), "");
}

TEST_F(ArvoreScreenTest, OfflineConfirmChargesTheClassRecordAndStores) {
    conta->classe("knight", 10, 100, {"p1", "p2"});
    abrir();
    tela->remover_no("p2");
    // Only the removal of p2 is charged, the new node is not: 100 - 40 = 60, both on the screen
    // and in the class record.
    tela->aceitar_no("fogo_no");
    apertar(barra("Confirmar"));
    EXPECT_EQ(aplicou, 1);
    EXPECT_EQ(ed().gold, 60);
    EXPECT_EQ(conta->conta.info("knight").get_int("gold"), 60);
    EXPECT_EQ(sim::TreeLogic::ids_of(conta->conta.tree_of("knight")), (Ids{"p1", "fogo_no"}));
    EXPECT_GE(conta->saves, 1);
    // The stored tree becomes the new baseline, which is why the respec price is gone as well.
    EXPECT_FALSE(ed().sujo());
    EXPECT_EQ(toast(), "Nova magia: Bola de Fogo");
    EXPECT_TRUE(tocou("level_up"));
    EXPECT_TRUE(barra("Confirmar")->is_disabled());
    EXPECT_EQ(label("Margem/Coluna/Barra/Itens/Respec")->text(), "");
}

TEST_F(ArvoreScreenTest, ConfirmWithTooLittleGoldStoresNothing) {
    // 39 is one gold short of the price of 40, which pins the limit.
    conta->classe("knight", 10, 39, {"p1", "p2"});
    abrir();
    tela->remover_no("p2");
    tela->confirmar();
    EXPECT_EQ(toast(), "Ouro insuficiente para o respec (40)");
    EXPECT_EQ(aplicou, 0);
    // The check comes before anything is sent or stored: no request goes out and the account keeps
    // its old tree.
    EXPECT_TRUE(conta->enviados.empty());
    EXPECT_EQ(sim::TreeLogic::ids_of(conta->conta.tree_of("knight")), (Ids{"p1", "p2"}));
}

TEST_F(ArvoreScreenTest, OnlineRefusalRollsBackEveryEditEvenThoseMadeWhileWaiting) {
    conta->online = true;
    conta->classe("knight", 10, 100, {"p1"});
    abrir();
    tela->aceitar_no("p2");
    tela->confirmar();
    EXPECT_TRUE(tela->confirming());
    EXPECT_TRUE(barra("Confirmar")->is_disabled());
    tela->aceitar_no("p3");  // an edit while waiting enables the button again...
    EXPECT_FALSE(barra("Confirmar")->is_disabled());
    tela->confirmar();  // ...but a second confirm sends nothing
    EXPECT_EQ(conta->enviados.size(), 1u);
    // The request holds the tree as it was when confirmed, so the later p3 is not in it.
    EXPECT_EQ(sim::TreeLogic::ids_of(conta->enviados[0].second), (Ids{"p1", "p2"}));

    // The refusal is handled on a stepped frame. The screen then returns to the last stored tree,
    // {p1}, and drops both the refused p2 and the p3 added while waiting.
    conta->responder(recusa("pontos", "Pontos de talento insuficientes"));
    h.step();
    EXPECT_FALSE(tela->confirming());
    EXPECT_EQ(toast(), "Arvore recusada: Pontos de talento insuficientes");
    EXPECT_EQ(ed().nos(), (Ids{"p1"}));
    EXPECT_EQ(ed().selected, "");
    EXPECT_FALSE(ed().sujo());
    EXPECT_EQ(aplicou, 0);
}

TEST_F(ArvoreScreenTest, OnlineAcceptanceTakesTheServersGoldAndTree) {
    conta->online = true;
    conta->classe("knight", 10, 100, {"p1", "p2"});
    sim::Entity e;
    e.type = "knight";
    e.level = 10;
    e.gold = 100;
    abrir(&e);
    tela->remover_no("p2");
    // By the displayed respec price this edit would leave 60 gold. The 65 expected below shows
    // that the figure in the answer wins over the local sum.
    tela->aceitar_no("fogo_no");
    tela->confirmar();
    // The server stores another tree than the one sent, and charges 35.
    engine::Dictionary arvore{{"nos", engine::Array{"p1", "gelo_no"}}};
    conta->responder({true, "", "", engine::Dictionary{{"gold", 65}, {"arvore", arvore}}});
    h.step();
    EXPECT_EQ(aplicou, 1);
    EXPECT_EQ(ed().gold, 65);
    EXPECT_EQ(e.gold, 65);
    EXPECT_EQ(e.arvore_nos, (Ids{"p1", "gelo_no"}));
    // Nothing was edited while waiting: the screen shows what was stored, clean.
    EXPECT_EQ(ed().nos(), (Ids{"p1", "gelo_no"}));
    EXPECT_FALSE(ed().sujo());
    // The toast names the spell of the tree that was sent, although the server stored gelo_no in
    // its place.
    EXPECT_EQ(toast(), "Nova magia: Bola de Fogo");

    // Without a gold in the answer, the entity's gold is left as it is.
    tela->remover_no("gelo_no");
    tela->confirmar();
    conta->responder({true, "", "", {}});
    h.step();
    EXPECT_EQ(aplicou, 2);
    EXPECT_EQ(ed().gold, 65);
    EXPECT_EQ(e.gold, 65);
}

TEST_F(ArvoreScreenTest, AnEditWhileWaitingSurvivesTheAcceptance) {
    conta->online = true;
    conta->classe("knight", 10, 100, {"p1"});
    abrir();
    tela->aceitar_no("p2");
    tela->confirmar();
    tela->aceitar_no("p3");
    conta->responder({true, "", "", {}});
    h.step();
    // The baseline becomes the tree that was sent, {p1, p2}. p3 came after it, so it remains as an
    // open edit.
    EXPECT_EQ(sim::TreeLogic::ids_of(ed().saved), (Ids{"p1", "p2"}));
    EXPECT_EQ(ed().nos(), (Ids{"p1", "p2", "p3"}));
    EXPECT_TRUE(ed().sujo());
    // p3 is an addition on top of the stored tree; nothing stored was removed, so there is no
    // respec to pay.
    EXPECT_EQ(ed().custo(), 0);
}

TEST_F(ArvoreScreenTest, FreeingTheScreenWhileAConfirmWaitsIsSafe) {
    conta->online = true;
    conta->classe("knight", 10, 100, {"p1"});
    abrir();
    tela->aceitar_no("p2");
    tela->confirmar();
    tela->queue_free();
    // queue_free() defers the deletion, so a frame has to pass before the screen is really gone.
    // Clearing tela keeps the test from touching it afterwards.
    h.step();
    tela = nullptr;
    conta->responder({true, "", "", engine::Dictionary{{"gold", 90}}});
    // A few frames give a late callback the chance to show itself. No screen is left to report the
    // result, but the account still takes the accepted tree.
    h.step(1.0 / 60, 3);
    EXPECT_EQ(aplicou, 0);
    EXPECT_EQ(sim::TreeLogic::ids_of(conta->conta.tree_of("knight")), (Ids{"p1", "p2"}));
}

TEST_F(ArvoreScreenTest, LeavingAsksOnlyWhenThereAreChanges) {
    conta->classe("knight", 10, 100, {"p1"});
    abrir();
    apertar(barra("Voltar"));
    EXPECT_EQ(fechou, 1);

    // From here there is an unconfirmed change, so leaving opens the prompt and fechou stays where
    // it was.
    tela->aceitar_no("p2");
    apertar(barra("Voltar"));
    EXPECT_EQ(fechou, 1);
    ASSERT_NE(tela->dialogo(), nullptr);
    EXPECT_EQ(tela->dialogo()->name(), "PromptSaida");
    EXPECT_NE(achar<engine::Label>(tela->dialogo(), "Titulo"), nullptr);
    // One dialog at a time.
    tela->abrir_builds();
    EXPECT_EQ(tela->dialogo()->name(), "PromptSaida");
    // Enter does not accept nodes under a dialog; Escape closes it.
    key(keys::ESCAPE);
    EXPECT_EQ(tela->dialogo(), nullptr);
    EXPECT_EQ(fechou, 1);

    key(keys::ESCAPE);  // no dialog: leave, which asks again
    ASSERT_NE(tela->dialogo(), nullptr);
    apertar(achar(tela->dialogo(), "Cancelar"));
    EXPECT_EQ(tela->dialogo(), nullptr);
    EXPECT_EQ(fechou, 1);

    // Cancelar above only closed the prompt; Descartar gives the change up and closes the screen.
    tela->sair();
    apertar(achar(tela->dialogo(), "Descartar"));
    EXPECT_EQ(fechou, 2);
    EXPECT_EQ(tela->dialogo(), nullptr);
}

TEST_F(ArvoreScreenTest, ThePromptsConfirmStoresThenCloses) {
    conta->classe("knight", 10, 39, {"p1", "p2"});
    abrir();
    tela->remover_no("p2");
    tela->sair();
    apertar(achar(tela->dialogo(), "Confirmar"));
    // Too little gold: the prompt is gone, the screen stays with the error.
    EXPECT_EQ(tela->dialogo(), nullptr);
    EXPECT_EQ(toast(), "Ouro insuficiente para o respec (40)");
    EXPECT_EQ(fechou, 0);

    // Putting p2 back cancels the respec, and p3 is a plain addition, so the confirm costs nothing
    // and 39 gold is enough.
    tela->aceitar_no("p2");
    tela->aceitar_no("p3");
    tela->sair();
    apertar(achar(tela->dialogo(), "Confirmar"));
    EXPECT_EQ(aplicou, 1);
    EXPECT_EQ(fechou, 1);

    // Online and refused: rolled back, so no longer dirty, so it closes too.
    conta->online = true;
    tela->aceitar_no("fogo_no");
    tela->sair();
    apertar(achar(tela->dialogo(), "Confirmar"));
    EXPECT_EQ(tela->dialogo(), nullptr);
    // The prompt goes at once, but the close waits for the answer, so fechou moves only after the
    // refusal has been handled.
    EXPECT_TRUE(tela->confirming());
    EXPECT_EQ(fechou, 1);
    conta->responder(recusa("rate", "Muitos pedidos, tente de novo"));
    h.step();
    EXPECT_EQ(fechou, 2);
}

TEST_F(ArvoreScreenTest, SearchHighlightsFromTwoCharacters) {
    conta->classe("knight", 10, 0);
    abrir();
    auto* busca = tela->get_node_as<engine::LineEdit>("Margem/Coluna/Barra/Itens/Busca");
    ASSERT_NE(busca, nullptr);
    busca->set_text("f");
    // The flag tells whether the view should also move: false only highlights the matches, true
    // centres on one of them.
    tela->buscar("f", false);
    EXPECT_TRUE(canvas().highlight().empty());
    // Surrounding blanks and letter case are ignored, so this matches the three Forca nodes.
    tela->buscar("  FOR ", false);
    EXPECT_EQ(canvas().highlight(), (IdSet{"p1", "p2", "p3"}));
    h.step(0.5, 2);  // the opening's centring is over
    tela->buscar("forca", true);
    EXPECT_TRUE(canvas().centering());
    // Steps past the end of the animation, so the final zoom and offset can be compared.
    h.step(0.5, 2);
    EXPECT_NEAR(canvas().zoom(), 0.8f, 1e-3);
    EXPECT_NEAR(canvas().offset().x, 100.0f, 1e-2);  // p1, the smallest id
}

TEST_F(ArvoreScreenTest, HoverShowsATooltipAndThePathPreview) {
    conta->classe("knight", 10, 0);
    abrir();
    // Close to the lower right corner of the 1280 x 720 window, where the tooltip has to be
    // shifted inwards to keep its margin of 8. The half pixel allows for rounding.
    move({1200, 700});
    canvas().node_hovered.emit("p3");
    EXPECT_TRUE(tela->tooltip().is_visible());
    EXPECT_EQ(label("Tooltip/Linhas/Titulo")->text(), "Forca III");
    engine::Rect2 r = tela->tooltip().global_rect();
    EXPECT_LE(r.position.x + r.size.x, 1280 - 8 + 0.5f);
    EXPECT_LE(r.position.y + r.size.y, 720 - 8 + 0.5f);
    EXPECT_EQ(canvas().path_preview(), (IdSet{"p1", "p2", "p3"}));
    canvas().node_hovered.emit("p1");  // reachable: no preview
    EXPECT_TRUE(canvas().path_preview().empty());
    // An empty id means that the pointer has left the nodes.
    canvas().node_hovered.emit("");
    EXPECT_FALSE(tela->tooltip().is_visible());

    tela->queue_free();
    // Built by hand instead of with abrir(), because touch has to be set before the screen enters
    // the tree. Touch suppresses the tooltip but keeps the path preview.
    auto t = std::make_unique<ArvoreScreen>();
    t->touch = true;
    tela = root()->add(std::move(t));
    h.step();
    canvas().node_hovered.emit("p3");
    EXPECT_FALSE(tela->tooltip().is_visible());
    EXPECT_EQ(canvas().path_preview(), (IdSet{"p1", "p2", "p3"}));
}

TEST_F(ArvoreScreenTest, DoubleTapCentresCloser) {
    conta->classe("knight", 10, 0);
    abrir();
    // Lets the opening's own movement finish first, so the values below belong to the double tap.
    // Its zoom of 0.9 is closer than the 0.8 of the search.
    h.step(0.5, 2);
    canvas().node_double.emit("marco");
    h.step(0.5, 2);
    EXPECT_NEAR(canvas().zoom(), 0.9f, 1e-3);
    EXPECT_NEAR(canvas().offset().x, 400.0f, 1e-2);
}

TEST_F(ArvoreScreenTest, TheTutorialIsRememberedPerUser) {
    // The tutorial opens only while this flag is absent from the account.
    conta->conta.grimorio.erase("tutorial_arvore");
    conta->classe("knight", 2, 0);
    abrir();
    ASSERT_NE(tela->tutorial(), nullptr);
    apertar(achar(tela->tutorial(), "Aceitar"));
    EXPECT_EQ(tela->tutorial(), nullptr);
    EXPECT_TRUE(conta->conta.grimorio.get_bool("tutorial_arvore"));
    EXPECT_GE(conta->saves, 1);

    // The server's next account record lacks the flag: the same user is not
    // asked again, another user is.
    conta->conta.grimorio.erase("tutorial_arvore");
    tela->queue_free();
    abrir();
    EXPECT_EQ(tela->tutorial(), nullptr);
    // The memory is tied to the user name: the account still lacks the flag, and only the name
    // differs from the opening before.
    conta->user = "outro";
    tela->queue_free();
    abrir();
    EXPECT_NE(tela->tutorial(), nullptr);
    // The dialogs lie above it.
    tela->abrir_grimorio();
    // Later siblings are drawn on top, so the higher index places the dialog above the tutorial.
    EXPECT_GT(tela->dialogo()->index_in_parent(), tela->tutorial()->index_in_parent());
}
