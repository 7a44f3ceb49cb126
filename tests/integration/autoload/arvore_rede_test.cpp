/*
 * Confirms edits in the tree editor against a game server on loopback, then compares three views
 * of the result: the request the server received, the account's stored tree and gold, and the
 * screen's own state. The fixture connects first, seeds a knight with node p1 and 100 gold, and
 * then opens the screen on that record. A confirm spans several frames, so the tests pump frames
 * until the answer has been handled before they look at anything.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "autoload/chars.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "game/sim/tree_logic.hpp"
#include "net_rede.hpp"
#include "scenes/arvore/arvore_screen.hpp"
#include "unit/arvore/editor_fixture.hpp"
#include "unit/autoload/pasta_usuario.hpp"

using Regra = devserver::ServidorJogoCompleto::Regra;
using scenes::ArvoreScreen;
using Ids = sim::TreeLogic::Ids;

namespace {

// The tree editor storing through the real account and connection services
// to the test game server on loopback.
class ArvoreRede : public net_test::NetRede {
  protected:
    // The record, the selection and the tutorial flag are in place before the screen is added, so
    // the first frames already load the knight.
    void SetUp() override {
        NetRede::SetUp();
        arvore_teste::usar_catalogo();
        engine::Gui::of(h_.tree()).set_viewport_size({1280, 720});
        chars_ = h_.root()->add(std::make_unique<autoload::Chars>());
        ASSERT_TRUE(conectar());
        ASSERT_TRUE(chars_->modo_online());
        world::ClasseRecord r = chars_->info("knight");
        r.set("level", 10);
        r.set("gold", 100);
        r.set("arvore", engine::Dictionary{{"nos", engine::Array{"p1"}}});
        chars_->data().set("knight", r);
        chars_->selected() = "knight";
        chars_->grimorio().set("tutorial_arvore", true);
        tela_ = h_.root()->add(std::make_unique<ArvoreScreen>());
        tela_->aplicado.connect([this] { ++aplicou_; });
        frame(2);
        ASSERT_TRUE(tela_->carregado());
    }
    void TearDown() override { arvore_teste::largar_catalogo(); }

    // Reads the account's copy of the tree, apart from the one being edited in tela_->edicao().
    Ids guardados() const { return sim::TreeLogic::ids_of(chars_->tree_of("knight")); }

    autoload_teste::PastaUsuario pasta_{"arvore_rede"};
    // Both pointers are borrowed: the root owns the nodes, so tela_ is dead once the screen has
    // been freed.
    autoload::Chars* chars_ = nullptr;
    ArvoreScreen* tela_ = nullptr;
    int aplicou_ = 0;
};

}  // namespace

TEST_F(ArvoreRede, AcceptedConfirmIsStoredInTheAccount) {
    tela_->aceitar_no("p2");
    tela_->confirmar();
    ASSERT_TRUE(ate([&] { return !tela_->confirming(); }));
    auto reqs = srv_.requisicoes_de("arvore.salvar");
    ASSERT_EQ(reqs.size(), 1u);
    EXPECT_EQ(reqs[0].args.get_string("cls"), "knight");
    EXPECT_EQ(sim::TreeLogic::ids_of(reqs[0].args.get("arvore")), (Ids{"p1", "p2"}));
    EXPECT_EQ(aplicou_, 1);
    EXPECT_EQ(guardados(), (Ids{"p1", "p2"}));
    EXPECT_FALSE(tela_->edicao().sujo());
    // The server sent no gold: neither the screen nor the account charged any.
    EXPECT_EQ(tela_->edicao().gold, 100);
    EXPECT_EQ(chars_->info("knight").get_int("gold"), 100);
    EXPECT_EQ(tela_->toast_label().text(), "Arvore salva!");
}

TEST_F(ArvoreRede, RefusedConfirmRollsBack) {
    Regra recusa;
    recusa.ok = false;
    recusa.erro = "pontos";
    srv_.regra("arvore.salvar", recusa);
    // The edit goes from {p1} to {fd}; after the refusal the editor and the account must both read
    // {p1} again.
    tela_->remover_no("p1");
    tela_->aceitar_no("fd");
    tela_->confirmar();
    ASSERT_TRUE(ate([&] { return !tela_->confirming(); }));
    EXPECT_EQ(tela_->toast_label().text(), "Arvore recusada: Pontos de talento insuficientes");
    EXPECT_EQ(tela_->edicao().nos(), (Ids{"p1"}));
    EXPECT_EQ(guardados(), (Ids{"p1"}));
    EXPECT_EQ(aplicou_, 0);
    EXPECT_EQ(chars_->info("knight").get_int("gold"), 100);
}

TEST_F(ArvoreRede, TheAccountStoresAnAcceptedTreeAfterTheScreenIsGone) {
    Regra devagar;
    // The answer takes 100 ms, so the screen is gone before it arrives. Gold 60 differs from the
    // seeded 100, which makes it the mark that the account handled the answer.
    devagar.dados = engine::Dictionary{{"gold", 60}};
    devagar.atraso_ms = 100;
    srv_.regra("arvore.salvar", devagar);
    tela_->remover_no("p1");
    tela_->aceitar_no("fd");
    tela_->confirmar();
    ASSERT_TRUE(tela_->confirming());
    tela_->queue_free();
    frame();
    ASSERT_TRUE(ate([&] { return chars_->info("knight").get_int("gold") == 60; }));
    EXPECT_EQ(guardados(), (Ids{"fd"}));
    EXPECT_EQ(aplicou_, 0);
}
