/*
 * Opens the lobby with a dressed level 12 knight, checks that its parts fit and do not overlap,
 * and saves pictures of it. LobbyShots fills the account before a test calls abrir, so the screen
 * is built from that record. The tests then open one overlay at a time (avatar picker, bag, item
 * cards, story), step a few frames and measure before saving. The pictures are not compared with
 * stored ones; the rectangle checks decide the outcome.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "game/hud/hud_avatar.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/hud/item_card.hpp"
#include "game/intro/intro_cena.hpp"
#include "game/sim/progression.hpp"
#include "lobby_fixture.hpp"
#include "scenes/lobby/avatar_picker.hpp"
#include "scenes/lobby/lobby_slot.hpp"
#include "support/arranjo.hpp"
#include "support/shots.hpp"
#include "ui/med_bar.hpp"
#include "ui/ui_kit.hpp"

namespace {

using engine::Rect2;
using engine::Vector2;
using lobby_teste::LobbyTest;
using scenes::Lobby;

using support::dentro;
using support::separados;

// Names in the equipment and inventory are item ids from the shipped data. The account must be
// filled after the base SetUp, which creates chars.
class LobbyShots : public LobbyTest {
  protected:
    void SetUp() override {
        LobbyTest::SetUp();
        chars->conta.avatar = 14;
        classe("knight", 12,
               engine::Dictionary{{"arma", "mace"},
                                  {"escudo", "plate_shield"},
                                  {"capacete", "brass_helmet"},
                                  {"armadura", "studded_armor"},
                                  {"calca", "brass_legs"},
                                  {"bota", "boots_of_haste"},
                                  {"amuleto", "bronze_amulet"},
                                  {"mochila", "bag"}},
               {"copper_ring", "ring_of_healing", "sword", "plate_legs"}, sim_xp_meio());
    }
    static int64_t sim_xp_meio();
    // Gives null when no part has that name or when it is not a Control, so a renamed part shows
    // up here. tela must already be set by abrir.
    engine::Control* parte(const std::string& nome) const {
        return dynamic_cast<engine::Control*>(tela->find_child(nome, true));
    }
    // The directory is made first, since a fresh checkout may not have it. The ASSERT leaves just
    // this helper, not the calling test, and keeps an empty picture from being written.
    void salvar(const std::string& arquivo, Vector2 px) {
        std::filesystem::create_directories(support::shots_dir());
        engine::Image img = pixels(static_cast<int>(px.x), static_cast<int>(px.y));
        ASSERT_FALSE(img.empty());
        EXPECT_TRUE(img.save_png((support::shots_dir() / arquivo).string()));
    }
    // Everything a player reads or presses lies on the screen, inside its
    // part, and the parts do not overlap.
    void confere_arranjo(Vector2 px) {
        // Covers the whole screen at the given size, so px must match the viewport set before the
        // call.
        const Rect2 ecra{{0, 0}, px};
        for (const char* n : {"Topo", "Card", "Menu"}) {
            ASSERT_NE(parte(n), nullptr) << n;
            EXPECT_TRUE(dentro(ecra, parte(n)->global_rect())) << n;
        }
        // The parts are compared as neighbours, Topo with Card and Card with Menu; Topo and Menu
        // are not compared with each other.
        EXPECT_TRUE(separados(parte("Topo")->global_rect(), parte("Card")->global_rect()));
        EXPECT_TRUE(separados(parte("Card")->global_rect(), parte("Menu")->global_rect()));
        const Rect2 card = parte("Card")->global_rect();
        const Rect2 menu = parte("Menu")->global_rect();
        EXPECT_GE(menu.size.x, Lobby::MENU_MIN_W);
        for (const char* n : Lobby::GRID) {
            // An empty name in GRID marks a cell without a slot, so there is nothing to look up.
            if (!*n) continue;
            const Rect2 r = tela->slot(n)->global_rect();
            EXPECT_TRUE(dentro(card, r)) << n;
            EXPECT_FLOAT_EQ(r.size.x, Lobby::SLOT_PX) << n;
            EXPECT_TRUE(separados(parte("Palco")->global_rect(), r)) << n;
        }
        EXPECT_GE(parte("Palco")->size().x, 240.0f);
        EXPECT_TRUE(dentro(parte("Palco")->global_rect(), tela->botao("Visual")->global_rect()));
        for (const char* t : {"Nome", "Nivel", "Exp"})
            EXPECT_TRUE(dentro(card, tela->label(t)->global_rect())) << t;
        EXPECT_TRUE(dentro(card, tela->xp_bar().global_rect()));
        EXPECT_TRUE(
            separados(tela->label("Nome")->global_rect(), tela->label("Exp")->global_rect()));
        // Walks the lobby's own menu table, so an entry added there is checked without touching
        // this test.
        for (const Lobby::MenuItem& m : Lobby::MENU) {
            const Rect2 b = tela->botao(m.texto)->global_rect();
            EXPECT_TRUE(dentro(menu, b)) << m.texto;
        }
        const Rect2 topo = parte("Topo")->global_rect();
        EXPECT_TRUE(dentro(topo, tela->botao("Rever historia")->global_rect()));
        EXPECT_TRUE(separados(tela->label("Titulo")->global_rect(),
                              tela->botao("Rever historia")->global_rect()));
    }
};

// Halfway between the totals for levels 12 and 13, so the knight stays at level 12 and the
// experience bar is drawn partly filled. With totals of 1000 and 2000, for example, it would be
// 1500.
int64_t LobbyShots::sim_xp_meio() {
    return (sim::Progression::xp_at_level(12) + sim::Progression::xp_at_level(13)) / 2;
}

TEST_F(LobbyShots, Lobby) {
    abrir();
    struct Tamanho {
        Vector2 px;
        const char* arquivo;
    };
    // One open lobby is resized from the first size to the second, so the larger picture also
    // shows that the layout follows a viewport change.
    for (const Tamanho& t :
         {Tamanho{{1280, 720}, "lobby.png"}, Tamanho{{1920, 1080}, "lobby_1080.png"}}) {
        // Adds the file name to failures inside the loop, which tells the two sizes apart.
        SCOPED_TRACE(t.arquivo);
        gui().set_viewport_size(t.px);
        h.step(1.0 / 60, 3);
        confere_arranjo(t.px);
        salvar(t.arquivo, t.px);
    }
}

TEST_F(LobbyShots, AvatarPicker) {
    abrir();
    tela->open_avatar_picker();
    h.step(1.0 / 60, 3);
    const Rect2 r = tela->avatar_picker()->global_rect();
    EXPECT_TRUE(dentro(Rect2{{0, 0}, {1280, 720}}, r));
    salvar("lobby_avatar_picker.png", {1280, 720});
}

TEST_F(LobbyShots, Bolsa) {
    abrir();
    tela->open_bag();
    h.step(1.0 / 60, 3);
    const Rect2 r = tela->bag()->global_rect();
    EXPECT_TRUE(dentro(Rect2{{0, 0}, {1280, 720}}, r));
    salvar("lobby_bolsa.png", {1280, 720});
}

TEST_F(LobbyShots, CartasDeItem) {
    abrir();
    h.step();
    // The hover card beside the pointer, then the info card in the middle.
    move(tela->slot("arma")->global_transform().xform(tela->slot("arma")->size() / 2));
    h.step(1.0 / 60, 3);
    // The card is expected to exist once the pointer has rested on the slot for these frames. A
    // null must end the test here, before it is dereferenced.
    ASSERT_NE(tela->tooltip_card(), nullptr);
    const Rect2 ecra{{0, 0}, {1280, 720}};
    EXPECT_TRUE(dentro(ecra, tela->tooltip_card()->global_rect()));
    salvar("lobby_dica.png", {1280, 720});
    // Hands the slot a press of button 1 directly, at (4, 4) in its own coordinates, so the
    // pointer stays over the weapon slot while the shield's card opens.
    tela->slot("escudo")->gui_input.emit(engine::MouseButtonEvent{1, true, {4, 4}});
    h.step(1.0 / 60, 3);
    ASSERT_NE(tela->info_card(), nullptr);
    const Rect2 r = tela->info_card()->global_rect();
    EXPECT_TRUE(dentro(ecra, r));
    // 640 is half the screen's width; the height is checked just for fitting on the screen.
    EXPECT_NEAR(r.position.x + r.size.x / 2, 640.0f, 1.0f);
    salvar("lobby_carta.png", {1280, 720});
}

TEST_F(LobbyShots, Historia) {
    abrir();
    tela->rever_historia();
    // Into the first shot, its line partly typed.
    h.step(1.0 / 60, 90);
    ASSERT_NE(tela->historia(), nullptr);
    EXPECT_TRUE(dentro(Rect2{{0, 0}, {1280, 720}}, tela->historia()->global_rect()));
    salvar("lobby_historia.png", {1280, 720});
}

}  // namespace
