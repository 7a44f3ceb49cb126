#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/input/key_codes.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "intro_fixture.hpp"
#include "support/pixels.hpp"
#include "support/shots.hpp"

namespace {

using engine::Rect2;
using engine::Vector2;
using intro_teste::IntroTest;

// At the design size, as a player sees it.
class Quadros : public IntroTest {
  protected:
    void SetUp() override {
        IntroTest::SetUp();
        gui().set_viewport_size({1280, 720});
    }
    void salvar(const engine::Image& img, const char* nome) {
        std::filesystem::create_directories(support::shots_dir());
        EXPECT_TRUE(img.save_png((support::shots_dir() / nome).string()));
    }
    // A point of a control of the design canvas, in screen pixels.
    Vector2 em(const engine::Control& c, Vector2 local) const {
        return c.global_transform().xform(local);
    }
};

TEST_F(Quadros, FirstShotWithTheLineHalfTyped) {
    abrir();
    passar(1.1);
    ASSERT_FALSE(cena->fala_completa());
    const engine::Image img = quadro(1280, 720);
    ASSERT_FALSE(img.empty());
    salvar(img, "intro_cena_1.png");
    // The dialogue panel's dark fill at its middle-right, below the caption.
    EXPECT_TRUE(ui_test::pixel_near(img, 900, 645, {0x16, 0x12, 0x10}, 12));
    // The art shows above the panel (the sky of the square is light).
    EXPECT_GT(support::luma(img, 640, 250), 200);
    // The Skip button's red face.
    const engine::Button& pular = cena->botao_pular();
    const Vector2 p = em(pular, {16, 14});
    const ui_test::Rgb c = ui_test::rgb_at(img, int(p.x), int(p.y));
    EXPECT_GT(c.r, c.g + 40) << "red";
}

TEST_F(Quadros, LastShotWithItsButton) {
    abrir();
    cena->mostrar(5);
    passar(1.0);
    key(engine::keys::SPACE);
    passar(0.5);
    ASSERT_TRUE(cena->fala_completa());
    const engine::Image img = quadro(1280, 720);
    salvar(img, "intro_cena_6.png");
    // The final button's emerald face, and the gold ring of the portrait.
    const engine::Button& b = cena->botao_final();
    const Vector2 m = em(b, {12, b.size().y / 2 - 8});
    const ui_test::Rgb v = ui_test::rgb_at(img, int(m.x), int(m.y));
    EXPECT_GT(v.g, v.r + 30) << "green";
    EXPECT_TRUE(ui_test::has_text(record(), "Aceitar a missao"));
    EXPECT_FALSE(ui_test::has_text(record(), "Clique para"));
}

TEST_F(Quadros, WideAndSquareWindowsLetterboxTheCanvasOverCoveringArt) {
    abrir();
    cena->mostrar(3);
    passar(1.5);
    struct Caso {
        Vector2 tela;
        const char* nome;
    } casos[] = {{{1680, 720}, "intro_cena_wide.png"}, {{960, 720}, "intro_cena_4x3.png"}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        gui().set_viewport_size(c.tela);
        h.step(0.01);
        const engine::Image img = quadro(int(c.tela.x), int(c.tela.y));
        salvar(img, c.nome);
        const Rect2 lienzo = cena->lienzo().global_rect();
        // The panel lies inside the window, at its place on the scaled canvas.
        const Vector2 painel = em(cena->lienzo(), {900, 645});
        EXPECT_LE(painel.y, c.tela.y);
        EXPECT_TRUE(ui_test::pixel_near(img, int(painel.x), int(painel.y), {0x16, 0x12, 0x10}, 12));
        // Beside or above the canvas the art still shows, not black bars.
        if (lienzo.position.y > 0) {
            EXPECT_GT(support::luma(img, int(c.tela.x / 2), int(lienzo.position.y / 2)), 30);
        }
        if (lienzo.position.x > 0) {
            EXPECT_GT(support::luma(img, int(lienzo.position.x / 2), int(c.tela.y * 0.4f)), 30);
        }
    }
}

}  // namespace
