/*
 * Takes the social window from a typed name to the message the player reads. SetUp() connects,
 * waits for a first social state and only then makes the window. pedir() sets the server's rule
 * for an operation, lets convidar() send real input events through the tree, and waits for the
 * message line to change. An answer only sets that line; the lists follow the SOCIAL states that
 * srv_ pushes.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/input/key_codes.hpp"
#include "engine/ui/gui.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/v_box_container.hpp"
#include "game/hud/social_window.hpp"
#include "game/sim/entity.hpp"
#include "net_rede.hpp"
#include "unit/autoload/pasta_usuario.hpp"

using engine::Array;
using engine::Dictionary;
using Regra = devserver::ServidorJogoCompleto::Regra;

namespace {

// The social window sending through the real connection service to the test
// game server on loopback, which answers each operation by its rule.
class SocialRede : public net_test::NetRede {
  protected:
    void SetUp() override {
        NetRede::SetUp();
        engine::Gui::of(h_.tree()).set_viewport_size({1280, 1000});
        ASSERT_TRUE(conectar());
        // The state must not be empty, since the wait below takes a filled social_estado as the
        // sign that it has arrived.
        srv_.enviar(srv_.primeiro(), net::Protocolo::SOCIAL,
                    Dictionary{{"vip", Array{Dictionary{{"nome", "Lia"}, {"online", false}}}}});
        ASSERT_TRUE(ate([&] { return !net_->social_estado.empty(); }));
        janela_ = h_.root()->add(std::make_unique<hud::SocialWindow>());
        janela_->set_position({20, 20});
        // From y = 20 the window ends at 920, inside the 1000 high viewport, so clicks on its
        // fields land on screen.
        janela_->set_size({hud::SocialWindow::LARGURA, 900});
        janela_->setup(net_, eu_);
        frame();
    }

    // Types the name into the tab's name field and presses Enter, as a player would.
    void convidar(const std::string& nome) {
        engine::LineEdit* campo = janela_->campo_nome();
        ASSERT_NE(campo, nullptr);
        engine::Rect2 r = campo->global_rect();
        engine::MouseButtonEvent m;
        m.button = 1;
        m.position = r.position + r.size / 2.0f;
        m.pressed = true;
        h_.tree().dispatch_input(m);
        m.pressed = false;
        h_.tree().dispatch_input(m);
        // The text event names no target, so the click above must have focused the field first.
        h_.tree().dispatch_input(engine::TextInputEvent{nome});
        engine::KeyEvent k;
        k.physical = k.keycode = engine::keys::RETURN;
        k.pressed = true;
        h_.tree().dispatch_input(k);
    }
    // Sends a name, waits for the answer and gives the message line.
    std::string pedir(const std::string& op, const std::string& nome, bool aceito) {
        Regra regra;
        regra.ok = aceito;
        regra.erro = aceito ? "" : (op == "grupo.convidar" ? "alvo_em_grupo" : "ja_vip");
        srv_.regra(op, regra);
        // An operation may be asked twice in one test, so the check is for one request more than
        // before, not for exactly one.
        size_t antes = srv_.requisicoes_de(op).size();
        // A message that an accepted answer must clear.
        janela_->mensagem()->set_text("...");
        convidar(nome);
        // Either outcome replaces the "...": acceptance with an empty text, refusal with its
        // reason.
        bool chegou = ate([&] { return janela_->mensagem()->text() != "..."; });
        EXPECT_TRUE(chegou);
        auto reqs = srv_.requisicoes_de(op);
        EXPECT_EQ(reqs.size(), antes + 1);
        // A failed EXPECT does not stop the function, and back() on an empty list would be
        // undefined.
        if (!reqs.empty()) {
            EXPECT_EQ(reqs.back().args, (Dictionary{{"nome", nome}}));
        }
        return janela_->mensagem()->text();
    }

    autoload_teste::PastaUsuario pasta_{"social_rede"};
    std::shared_ptr<sim::Entity> eu_ = std::make_shared<sim::Entity>();
    hud::SocialWindow* janela_ = nullptr;
};

// No tab is opened here: the window starts on the one with the invitation field.
TEST_F(SocialRede, AGroupInvitationAcceptedAndRefused) {
    EXPECT_EQ(pedir("grupo.convidar", "Bia", true), "");
    EXPECT_EQ(pedir("grupo.convidar", "Caio", false), "Ele ja esta em outro grupo.");
}

TEST_F(SocialRede, AFriendAddedAcceptedAndRefusedAndTheNewListShown) {
    // campo_nome() gives the field of the open tab, so the tab must be chosen before pedir()
    // types.
    janela_->abrir_aba("vip");
    EXPECT_EQ(pedir("vip.adicionar", "Eva", false), "Ele ja esta na sua lista VIP.");
    EXPECT_EQ(pedir("vip.adicionar", "Eva", true), "");
    // The outcome reaches the window only with the server's next state.
    srv_.enviar(srv_.primeiro(), net::Protocolo::SOCIAL,
                Dictionary{{"vip", Array{Dictionary{{"nome", "Lia"}, {"online", false}},
                                         Dictionary{{"nome", "Eva"}, {"online", true}}}}});
    ASSERT_TRUE(ate([&] { return janela_->estado().get_array("vip").size() == 2; }));
    std::vector<std::string> textos;
    std::vector<engine::Node*> fila{janela_->corpo()};
    // Walks the whole tree under the body with a stack; the order of the texts does not matter to
    // the search below.
    while (!fila.empty()) {
        engine::Node* n = fila.back();
        fila.pop_back();
        if (auto* l = dynamic_cast<engine::Label*>(n)) textos.push_back(l->text());
        for (engine::Node* f : n->children()) fila.push_back(f);
    }
    // Name and status share one label, with three spaces between them.
    EXPECT_NE(std::find(textos.begin(), textos.end(), "Eva   online"), textos.end());
}

}  // namespace
