/*
 * Renders the inventory window and the item card to PNG files for viewing, and checks a few chosen
 * pixels of the same images. Each test prepares a character, lets the tree run a step, takes the
 * picture and then samples points worked out from the positions of the controls. The pixel checks
 * tell drawn areas from the plain background and compare brightness, so they do not depend on the
 * whole picture matching a stored one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/image.hpp"
#include "game/hud/inventory_window.hpp"
#include "game/hud/item_compare.hpp"
#include "inventario_fixture.hpp"
#include "support/shots.hpp"
#include "ui/med_slot.hpp"
#include "ui/ui_kit.hpp"

using engine::Vector2;
using hud::InventoryWindow;
using inv_test::personagem;

namespace {

class Shots : public inv_test::JanelaTest {
  protected:
    // The directory is made first because it may not exist on a fresh checkout. A failed save is
    // recorded without stopping, so the image is still returned for the pixel checks.
    engine::Image foto(int w, int h, const std::string& nome) {
        engine::Image img = pixels(w, h, ui::UIKit::cor("fundo"));
        std::filesystem::path dir = support::shots_dir();
        std::filesystem::create_directories(dir);
        EXPECT_TRUE(img.save_png((dir / nome).string()));
        return img;
    }
    // The colour is written out here and has to agree with the theme colour used to clear the
    // picture, within 3 per channel; if the theme changes, this must follow.
    static bool fundo(const engine::Image& img, Vector2 at) {
        return ui_test::pixel_near(img, static_cast<int>(at.x), static_cast<int>(at.y),
                                   ui_test::Rgb{0x12, 0x0f, 0x0d}, 3);
    }
};

TEST_F(Shots, InventoryWithADragInProgress) {
    auto p = personagem("knight", 20);
    p->potions = {0, 4, 2};
    p->pocoes_t["vida_forte"] = 1;
    p->equip = {{"arma", "espada_curta"},
                {"armadura", "armadura"},
                {"mochila", "mochila_pequena"},
                {"bota", "bota"},
                {"anel", "anel"}};
    p->inventory = {"capacete", "capacete_alto", "calca",      "escudo_nu",
                    "amuleto",  "espada_boa",    "arco_longo", "tunica"};
    p->atk = 38;
    p->def = 14;
    p->hp_max = 260;
    p->gold = 1530;
    auto* janela = add<InventoryWindow>();
    janela->setup(p);
    janela->fit_to({1280, 720});
    h.step();

    // The helmet picked up from the bag, on its way to its slot.
    const Vector2 de = centro(janela->bag_cell(3));
    // The pointer stops away from the slot's centre so that the ghost does not cover the left edge
    // sampled below.
    const Vector2 alvo = centro(janela->equip_slot("capacete")) + Vector2{40, 50};
    // The button stays down through both moves and the picture; it is let go only at the end of
    // the test, as the ghost and the hint exist only during a drag.
    press(de);
    move(de + Vector2{-30, 0}, 1);
    move(alvo, 1);
    h.step();
    // Without a drag the pixel checks below would mean nothing, so the test stops here.
    ASSERT_TRUE(janela->is_dragging());

    engine::Image img = foto(1280, 720, "windows_inventario.png");
    // The ghost is drawn at the pointer, over the window.
    EXPECT_FALSE(fundo(img, alvo));
    // The red drop hint frames the helmet slot.
    ui::MedSlot* cap = janela->equip_slot("capacete");
    // One pixel inside the left edge at half height, where the frame lies.
    const Vector2 canto = cap->global_transform().xform({1, cap->size().y / 2});
    EXPECT_TRUE(ui_test::pixel_near(img, static_cast<int>(canto.x), static_cast<int>(canto.y),
                                    ui_test::Rgb{255, 46, 31}, 12));
    // Cells past the capacity are faint: darker than a cell inside it.
    const Vector2 dentro = janela->bag_cell(19)->global_transform().xform({3, 36});
    const Vector2 fora = janela->bag_cell(20)->global_transform().xform({3, 36});
    ui_test::Rgb a = ui_test::rgb_at(img, static_cast<int>(dentro.x), static_cast<int>(dentro.y));
    ui_test::Rgb b = ui_test::rgb_at(img, static_cast<int>(fora.x), static_cast<int>(fora.y));
    // Compares the sums of the three channels with a margin of 30: 120 against 80 would pass, 120
    // against 100 would not.
    EXPECT_GT(a.r + a.g + a.b, b.r + b.g + b.b + 30);
    release(alvo);
}

TEST_F(Shots, ItemCardWithAComparison) {
    auto p = personagem("knight", 20);
    auto* c = add<hud::ItemCompare>();
    c->setup("capacete_alto", "capacete", p.get(),
             {{"Equipar", "equipar", "esmeralda"}, {"Fechar", "fechar", "sangue"}});
    h.step();
    c->set_position({20, 20});
    // Read after the step, so that the size takes in the card's contents.
    const Vector2 tam = c->size();
    // Leaves 20 pixels around the card: one of 300 x 400 gives a picture of 340 x 440.
    const int w = static_cast<int>(tam.x) + 40, hh = static_cast<int>(tam.y) + 40;
    gui().set_viewport_size({static_cast<float>(w), static_cast<float>(hh)});
    h.step();
    engine::Image img = foto(w, hh, "windows_item_card.png");
    // The frame's gold border at its left edge, the dark fill inside.
    EXPECT_FALSE(fundo(img, {21, 20 + tam.y / 2}));
    // The card starts at x = 20, so 21 falls on its border and 40 well inside, while (8, 8) lies
    // in the margin and must show bare background.
    EXPECT_FALSE(fundo(img, {40, 20 + tam.y / 2}));
    EXPECT_TRUE(fundo(img, {8, 8}));
}

}  // namespace
