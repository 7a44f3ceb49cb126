#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/input/key_codes.hpp"
#include "engine/ui/button.hpp"
#include "outfit_fixture.hpp"
#include "scenes/lobby/ilha_view.hpp"
#include "scenes/lobby/lobby_stage.hpp"
#include "scenes/lobby/mount_card.hpp"
#include "scenes/lobby/outfit_paleta.hpp"
#include "support/shots.hpp"
#include "ui/components/outfit_view.hpp"
#include "ui/outfit_palette.hpp"

namespace {

using engine::Vector2;
using lobby_teste::OutfitTest;
using ui_test::rgb_at;

void guardar(const engine::Image& img, const std::string& nome) {
    std::filesystem::create_directories(support::shots_dir());
    EXPECT_TRUE(img.save_png((support::shots_dir() / nome).string()));
}

int brilho(const engine::Image& img, int x, int y) {
    const ui_test::Rgb c = rgb_at(img, x, y);
    return c.r + c.g + c.b;
}

// The island, the look on it and the grid, as a player sees the card's stage.
TEST_F(OutfitTest, StageShowsTheLookOnTheIslandAndTheGridOverIt) {
    janela->hide();
    auto* palco = add<scenes::LobbyStage>();
    palco->set_size({420, 300});
    palco->setup_look(chars->look_of("knight"));
    h.step();
    const engine::Image sem = pixels(420, 300);
    guardar(sem, "lobby_stage.png");
    const Vector2 o = palco->scenery()->origem();  // (178, 118)
    // Grass in the middle tile's corner, water two tiles out: they differ.
    const ui_test::Rgb grama = rgb_at(sem, int(o.x) + 4, int(o.y) + 4);
    const ui_test::Rgb agua = rgb_at(sem, int(o.x) + 4, int(o.y) - 2 * 64 + 30);
    EXPECT_GT(grama.g, grama.b) << "grass is green";
    EXPECT_GT(agua.b, agua.r) << "water is blue";
    // The look stands above its feet, over the grass.
    const ui_test::Rgb pe = rgb_at(sem, int(palco->feet().x), int(palco->feet().y) + 10);
    EXPECT_FALSE(pe.r == grama.r && pe.g == grama.g && pe.b == grama.b);

    key(engine::keys::G);
    h.step();
    const engine::Image com = pixels(420, 300);
    guardar(com, "lobby_stage_grade.png");
    // A line over the water, one tile left of the middle tile; the label's box
    // darkens the top-left corner.
    const int x = int(o.x) - 64;
    EXPECT_GT(brilho(com, x, 250), brilho(sem, x, 250));
    EXPECT_LT(brilho(com, 3, 3), brilho(sem, 3, 3));
    EXPECT_TRUE(ui_test::has_text(record(), "7 x 5 tiles (6 x 4 inteiros)  |  G esconde"));
}

TEST_F(OutfitTest, WindowShowsBothTabsInsideTheScreen) {
    janela->open_for("knight");
    janela->fit_to({1280, 720});
    h.step();
    const engine::Rect2 r = janela->global_rect();
    EXPECT_GE(r.position.x, 0);
    EXPECT_GE(r.position.y, 0);
    EXPECT_LE(r.position.x + r.size.x * janela->scale().x, 1280);
    EXPECT_LE(r.position.y + r.size.y * janela->scale().y, 720);
    const engine::Image cores = pixels(1280, 720);
    guardar(cores, "outfit_cores.png");
    // A palette cell away from the marked one is drawn in its colour.
    const Vector2 p1 = janela->palette()->global_transform().xform(Vector2{26 + 12, 26 + 12});
    const engine::Color c20 = ui::OutfitPalette::palette_color(20);
    EXPECT_TRUE(ui_test::pixel_near(
        cores, int(p1.x), int(p1.y),
        {int(c20.r * 255 + 0.5f), int(c20.g * 255 + 0.5f), int(c20.b * 255 + 0.5f)}, 6));
    auto rec = record();
    for (const char* t :
         {"Visual do personagem", "Cabeca", "Corpo", "Pernas", "Pes", "Addon 1", "Addon 2", "Homem",
          "Mulher", "Padrao", "Aplicar", "Girar", "Cores", "Montaria"})
        EXPECT_TRUE(ui_test::has_text(rec, t)) << t;

    janela->show_tab(1);
    apertar(janela->mount_cards().front());
    h.step();
    guardar(pixels(1280, 720), "outfit_montaria.png");
    rec = record();
    for (const char* t : {"Montado", "Sem montaria", "War Horse"})
        EXPECT_TRUE(ui_test::has_text(rec, t)) << t;
    EXPECT_FALSE(ui_test::has_text(rec, "Addon 1"));
}

}  // namespace
