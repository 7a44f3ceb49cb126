/*
 * Draws the social window and the player menu with the software renderer, saves each picture as a
 * PNG, and checks a few pixels and rectangles of the result. Each test sets the viewport size
 * first, places its controls by hand and steps the harness before it draws. The picture must have
 * the viewport's size, because control rectangles are used directly as pixel positions in it.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/render/renderer.hpp"
#include "game/hud/player_menu.hpp"
#include "social_fixture.hpp"
#include "support/shots.hpp"
#include "ui/ui_kit.hpp"
#include "unit/uikit/kit_fixture.hpp"

using engine::Array;
using engine::Dictionary;
using hud::SocialWindow;
using social_test::com_grupo;
using social_test::membro;
using ui::UIKit;

namespace {

class SocialShots : public social_test::SocialTest {
  protected:
    // Draws the whole tree on a fresh renderer and also returns the pixels for checks. A missing
    // renderer marks the test as failed but does not stop it: the caller goes on with a
    // default-made image.
    engine::Image foto(int w, int h_px, const std::string& nome) {
        auto r = engine::Renderer::create_software(w, h_px);
        EXPECT_NE(r, nullptr);
        if (!r) return {};
        r->clear(UIKit::cor("fundo"));
        tree().draw(*r);
        engine::Image img = r->read_pixels();
        std::filesystem::path dir = support::shots_dir();
        // Accepts a directory that is already there, so the tests can run in any order.
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(img.save_png((dir / nome).string()));
        return img;
    }
    // The middle of a control, in whole pixels.
    static std::pair<int, int> meio(engine::Control* c) {
        // The casts drop the fraction: a control at x 10 that is 13 wide gives 16.5, so pixel 16.
        engine::Rect2 r = c->global_rect();
        return {static_cast<int>(r.position.x + r.size.x / 2),
                static_cast<int>(r.position.y + r.size.y / 2)};
    }
};

TEST_F(SocialShots, PartyAndFriends) {
    gui().set_viewport_size({1460, 760});
    Dictionary e =
        com_grupo("Ana", Array{membro(7, "Ana", 12, 100, 120), membro(8, "Bia", 9, 80, 90),
                               membro(9, "Caio", 4, 30, 60)});
    e.set("vip", Array{Dictionary{{"nome", "Eva"}, {"online", true}},
                       Dictionary{{"nome", "Lia"}, {"online", false}},
                       Dictionary{{"nome", "Rui"}, {"online", true}}});
    e.set("convites", Array{Dictionary{{"tipo", "trade"}, {"de", "Rui"}}});
    net->social_estado = e;
    auto* grupo = add<SocialWindow>();
    grupo->setup(net, eu);
    grupo->set_position({20, 30});
    grupo->set_size({SocialWindow::LARGURA, 700});
    auto* vip = add<SocialWindow>();
    vip->setup(net, eu);
    vip->abrir_aba("vip");
    vip->set_position({740, 30});
    vip->set_size({SocialWindow::LARGURA, 700});
    h.step();
    // Nothing is cut off: both windows keep their minimum size on the screen.
    for (auto* w : {grupo, vip}) {
        EXPECT_EQ(w->size().x, SocialWindow::LARGURA);
        // From y 30 a height of 700 ends at 730, which leaves 30 pixels of growth before this
        // fails.
        EXPECT_LE(w->global_rect().end().y, 760);
    }
    engine::Image img = foto(1460, 760, "windows_social.png");
    // An online friend's dot is bright gold, an offline one's is grey.
    std::vector<engine::Control*> pontos;
    // A child for which the lookup yields no control is skipped, so other rows in the body add no
    // dots.
    for (auto* p : std::vector<engine::Node*>{vip->corpo()})
        for (engine::Node* n : p->children())
            if (auto* c = dynamic_cast<engine::Control*>(n->find_child("Ponto")); c)
                pontos.push_back(c);
    // Stops here on a wrong count, because the next lines index the list. The dots follow the
    // order of the rows: Eva, then Lia.
    ASSERT_EQ(pontos.size(), 3u);
    auto [x0, y0] = meio(pontos[0]);
    auto [x1, y1] = meio(pontos[1]);
    EXPECT_TRUE(kit_test::near(ui_test::rgb_at(img, x0, y0),
                               kit_test::rgb_of(UIKit::cor("ouro_brilho")), 6));
    EXPECT_TRUE(kit_test::near(ui_test::rgb_at(img, x1, y1),
                               kit_test::rgb_of(UIKit::cor("metal_velho")), 6));
}

TEST_F(SocialShots, TradeInProgress) {
    gui().set_viewport_size({760, 700});
    // The bow is at index 1, which is the Slot1 looked up below. Moving it in this list means
    // changing that name too.
    eu->inventory = {"sword", "bow", "potion", "sword", "backpack"};
    Dictionary e{{"trade", Dictionary{{"com", "Bia"},
                                      {"meus", Dictionary{{"gold", 40}, {"itens", Array{"bow"}}}},
                                      {"dele", Dictionary{{"gold", 15}, {"itens", Array{"sword"}}}},
                                      {"travou_dele", true}}}};
    net->social_estado = e;
    auto* w = add<SocialWindow>();
    w->setup(net, eu);
    w->abrir_aba("troca");
    w->set_position({30, 20});
    w->set_size({SocialWindow::LARGURA, 660});
    h.step();
    engine::Image img = foto(760, 700, "windows_social_trade.png");
    auto* arco = dynamic_cast<engine::Control*>(w->corpo()->find_child("Slot1", true));
    ASSERT_NE(arco, nullptr);
    // The offered bow is marked in gold.
    engine::Rect2 r = arco->global_rect();
    EXPECT_TRUE(kit_test::near(kit_test::median_at(img, static_cast<int>(r.position.x + 12),
                                                   static_cast<int>(r.position.y + 10)),
                               kit_test::rgb_of(UIKit::BTN_COLORS.at("ouro").face), 40));
}

TEST_F(SocialShots, PlayerMenu) {
    gui().set_viewport_size({640, 480});
    auto* menu = &add<hud::PlayerMenu>()->setup("Bia");
    menu->posicionar({360, 120}, {640, 480});
    h.step(1.0 / 60, 2);
    foto(640, 480, "windows_player_menu.png");
    // Pushed back inside the screen, 4 pixels from the bottom edge.
    EXPECT_EQ(menu->global_rect().end().y, 476);
    // 360 + 8: the menu stands just right of the point asked for, while its height was moved to
    // fit.
    EXPECT_EQ(menu->position().x, 368);
}

}  // namespace
