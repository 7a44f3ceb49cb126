/*
 * Exercises the menu opened on another player with simulated mouse and keyboard input. Mundo
 * stands in for the game behind it and records the events that the menu lets through, while a
 * signal spy records the chosen action and player name. The menu frees itself on a choice, an
 * outside press or Escape, so tests follow it through a node reference and build a new one when it
 * is gone. A step is needed after placing the menu, and after input before asking whether it is
 * gone.
 */
#include "game/hud/player_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/input/key_codes.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "game/input/input2.hpp"
#include "social_fixture.hpp"
#include "support/scene_harness.hpp"
#include "unit/autoload/pasta_usuario.hpp"
#include "unit/engine_ui/ui_fixture.hpp"

using engine::Vector2;
using hud::PlayerMenu;

namespace {

// What the match screen would see in the late pass: every event that reaches it.
class Mundo : public engine::Node {
  public:
    // The late pass has to be switched on for the node, or on_unhandled_input is not called and
    // the list stays empty.
    Mundo() : engine::Node("Mundo") { set_process_unhandled_input(true); }
    std::vector<engine::InputEvent> vistos;

  protected:
    bool on_unhandled_input(const engine::InputEvent& ev) override {
        vistos.push_back(ev);
        return true;
    }
};

class Menu : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size({1280, 720});
        add<input::Input2>();
        mundo = add<Mundo>();
        menu = &add<PlayerMenu>()->setup("Bia");
        ref = menu->ref();
        // The signal belongs to one menu, so each new menu needs its own spy.
        acoes = std::make_unique<Spy>(menu->acao);
        menu->posicionar({300, 200}, {1280, 720});
        h.step();
    }
    using Spy = testing_support::SignalSpy<const std::string&, const std::string&>;

    // Compares the whole visible text and gives null when no button has it.
    engine::Button* botao(const std::string& texto) {
        std::vector<engine::Button*> bs;
        social_test::todos(menu, bs);
        for (auto* b : bs)
            if (b->text() == texto) return b;
        return nullptr;
    }
    Vector2 meio(engine::Control* c) {
        engine::Rect2 r = c->global_rect();
        return r.position + r.size / 2.0f;
    }

    autoload_teste::PastaUsuario pasta{"menu"};
    Mundo* mundo = nullptr;
    PlayerMenu* menu = nullptr;
    // Can be asked whether the node is still alive after it was freed, which the raw menu pointer
    // cannot.
    engine::NodeRef ref;
    std::unique_ptr<Spy> acoes;
};

TEST_F(Menu, ShowsTheNameAndFiveButtonsInOrder) {
    std::vector<engine::Label*> ls;
    social_test::todos(menu, ls);
    ASSERT_FALSE(ls.empty());
    EXPECT_EQ(ls[0]->text(), "Bia");
    std::vector<engine::Button*> bs;
    social_test::todos(menu, bs);
    std::vector<std::string> textos;
    for (auto* b : bs) textos.push_back(b->text());
    EXPECT_EQ(textos, (std::vector<std::string>{"Seguir", "Convidar para grupo", "Trocar",
                                                "Adicionar VIP", "Fechar"}));
    EXPECT_EQ(menu->jogador(), "Bia");
}

TEST_F(Menu, EachChoiceTellsItsActionAndCloses) {
    const std::pair<const char*, const char*> casos[] = {{"Seguir", "seguir"},
                                                         {"Convidar para grupo", "grupo"},
                                                         {"Trocar", "trade"},
                                                         {"Adicionar VIP", "vip"},
                                                         {"Fechar", ""}};
    for (auto [texto, acao] : casos) {
        SCOPED_TRACE(texto);
        // The first pass uses the menu from SetUp; later passes find it closed by the previous
        // choice and build another.
        if (!ref.alive()) {
            menu = &add<PlayerMenu>()->setup("Bia");
            ref = menu->ref();
            acoes = std::make_unique<Spy>(menu->acao);
            menu->posicionar({300, 200}, {1280, 720});
            h.step();
        }
        click(meio(botao(texto)));
        h.step();
        EXPECT_FALSE(ref.alive());
        // An empty action marks the plain close button, which must emit nothing.
        if (*acao) {
            ASSERT_EQ(acoes->count(), 1u);
            EXPECT_EQ(acoes->calls[0], std::make_tuple(std::string(acao), std::string("Bia")));
        } else {
            EXPECT_EQ(acoes->count(), 0u);
        }
        // The list is not cleared between passes, so this covers the clicks of the earlier choices
        // too.
        EXPECT_TRUE(mundo->vistos.empty());
    }
}

TEST_F(Menu, PlacedBesideThePointAndInsideTheScreen) {
    Vector2 tam = menu->size();
    ASSERT_GT(tam.x, 100);
    ASSERT_GT(tam.y, 100);
    struct Caso {
        const char* nome;
        Vector2 ponto, tela, canto;
    };
    // The corner is the point plus 8 on both axes, kept 4 from the screen's edges: 300 + 8 = 308,
    // and at the right 1280 - 4 = 1276 less the menu's width. From -50 the sum is -42, so 4 is
    // used. When the menu does not fit at all, the top left margin wins over the bottom right one.
    const Caso casos[] = {
        {"room around", {300, 200}, {1280, 720}, {308, 208}},
        {"near the right and bottom", {1270, 715}, {1280, 720}, {1276 - tam.x, 716 - tam.y}},
        {"off the top left", {-50, -90}, {1280, 720}, {4, 4}},
        {"screen smaller than the menu", {10, 10}, {60, 40}, {4, 4}},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        EXPECT_EQ(PlayerMenu::canto(c.ponto, tam, c.tela), c.canto);
    }
    EXPECT_EQ(menu->position(), (Vector2{308, 208}));
    // The place is taken one frame after the call.
    menu->posicionar({1270, 715}, {1280, 720});
    EXPECT_EQ(menu->position(), (Vector2{308, 208}));
    h.step();
    EXPECT_EQ(menu->position(), (Vector2{1276 - tam.x, 716 - tam.y}));
}

TEST_F(Menu, APressOutsideClosesItAndStillReachesTheGame) {
    for (int botao_mouse : {1, 2}) {
        SCOPED_TRACE(botao_mouse);
        if (!ref.alive()) {
            menu = &add<PlayerMenu>()->setup("Bia");
            ref = menu->ref();
            h.step();
        }
        // Drops what the previous pass left, so the count below is of this press alone.
        mundo->vistos.clear();
        press({900, 600}, botao_mouse);
        h.step();
        EXPECT_FALSE(ref.alive());
        ASSERT_EQ(mundo->vistos.size(), 1u);
        EXPECT_TRUE(std::holds_alternative<engine::MouseButtonEvent>(mundo->vistos[0]));
        // Lets the button go again so the next pass starts with none held down.
        release({900, 600}, botao_mouse);
    }
}

TEST_F(Menu, APressOnTheMenuLeavesItOpen) {
    engine::Label* titulo = dynamic_cast<engine::Label*>(menu->find_child("Titulo", true));
    ASSERT_NE(titulo, nullptr);
    press(meio(titulo));
    release(meio(titulo));
    h.step();
    EXPECT_TRUE(ref.alive());
}

TEST_F(Menu, TheMenuActionClosesItAndIsConsumed) {
    key(engine::keys::A);
    key(engine::keys::A, false);
    EXPECT_TRUE(ref.alive());
    // The A key is not the menu's and may have been recorded, so the Escape check compares with
    // the count at this point and not with zero.
    size_t antes = mundo->vistos.size();
    key(engine::keys::ESCAPE);
    h.step();
    EXPECT_FALSE(ref.alive());
    EXPECT_EQ(mundo->vistos.size(), antes);
    // With the menu gone, the next Escape is the game's.
    key(engine::keys::ESCAPE);
    EXPECT_EQ(mundo->vistos.size(), antes + 1);
}

}  // namespace
