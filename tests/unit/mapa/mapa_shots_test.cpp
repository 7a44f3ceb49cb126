/*
 * Draws the shipped campaign in software, saves the pictures as PNG files and checks them in two
 * ways: rectangles for the arrangement, single pixels for the node colours. Each view follows the
 * same order: let the frames run, check the layout, then take the picture, whose copy in ultima
 * serves the colour checks.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/label.hpp"
#include "mapa_fixture.hpp"
#include "support/shots.hpp"
#include "ui/components/creature_sprite.hpp"
#include "ui/star_row.hpp"
#include "ui/ui_kit.hpp"

namespace {

using engine::Rect2;
using engine::Vector2;
using mapa_teste::MapaTest;

// Two rectangles are apart when one ends before the other begins on at least one axis. Touching
// edges count as apart: one ending at x = 100 and another starting at 100 do not overlap.
bool separados(Rect2 a, Rect2 b) {
    return a.position.x + a.size.x <= b.position.x || b.position.x + b.size.x <= a.position.x ||
           a.position.y + a.size.y <= b.position.y || b.position.y + b.size.y <= a.position.y;
}

// Shared edges count as inside, so a panel flush with the border of the screen passes.
bool dentro(Rect2 fora, Rect2 r) {
    return r.position.x >= fora.position.x && r.position.y >= fora.position.y &&
           r.position.x + r.size.x <= fora.position.x + fora.size.x &&
           r.position.y + r.size.y <= fora.position.y + fora.size.y;
}

// The shipped campaign, drawn as a player sees it.
class MapaShots : public MapaTest {
  protected:
    void SetUp() override {
        MapaTest::SetUp();
        // Has to follow the base SetUp, which installs the small test campaign. Empty data drops
        // it, and the screen then shows the shipped one.
        world::Mundo::set_data({});
    }
    // Draws the current tree into a renderer of its own without advancing time. If that renderer
    // cannot be created the image is empty, which foto reports.
    engine::Image quadro(Vector2 tam) {
        auto r =
            engine::Renderer::create_software(static_cast<int>(tam.x), static_cast<int>(tam.y));
        if (!r) return {};
        r->clear(engine::Color(0, 0, 0, 1));
        tree().draw(*r);
        return r->read_pixels();
    }
    // The nodes, their names and stars, the title bar, the summary panel and
    // "Voltar" lie on the screen, and no node part covers a panel.
    void confere_arranjo(Vector2 tam) {
        // tam must equal the viewport set on the gui, since the rectangles are read from the
        // laid-out nodes and not from the picture.
        const Rect2 ecra{{0, 0}, tam};
        const Rect2 barra = tela->barra_titulo().global_rect();
        const Rect2 painel = tela->painel().global_rect();
        const Rect2 voltar = tela->botao_voltar().global_rect();
        for (Rect2 r : {barra, painel, voltar})
            EXPECT_TRUE(dentro(ecra, r))
                << r.position.x << "," << r.position.y << " " << r.size.x << "x" << r.size.y;
        EXPECT_TRUE(separados(barra, voltar));
        for (size_t i = 0; i < tela->nodes().size(); ++i) {
            SCOPED_TRACE(i);
            scenes::MapaNo* n = no(static_cast<int>(i));
            std::vector<Rect2> partes = {n->global_rect(), n->nome_label()->global_rect()};
            // The ring and arrow of the selection reach above the node.
            partes[0].position.y -= 40;
            // Adding the same 40 to the height keeps the lower edge where it was, so only the
            // space above the node grows.
            partes[0].size.y += 40;
            // City nodes and locked stages have no star row, so the pointer may be null.
            if (n->estrelas()) partes.push_back(n->estrelas()->global_rect());
            for (const Rect2& p : partes) {
                EXPECT_TRUE(dentro(ecra, p));
                EXPECT_TRUE(separados(p, barra));
                EXPECT_TRUE(separados(p, painel));
                EXPECT_TRUE(separados(p, voltar));
            }
        }
        const Rect2 marcador = tela->marcador().global_rect();
        EXPECT_TRUE(separados(marcador, painel));
        EXPECT_TRUE(separados(marcador, barra));
    }
    void foto(const std::string& nome, Vector2 tam) {
        engine::Image img = quadro(tam);
        ASSERT_FALSE(img.empty());
        std::filesystem::create_directories(support::shots_dir());
        EXPECT_TRUE(img.save_png((support::shots_dir() / nome).string()));
        // Keeps the frame for the pixel checks that follow; the next call replaces it.
        ultima = img;
    }
    engine::Image ultima;
};

TEST_F(MapaShots, WorldAndCityViews) {
    chars->conta.selected = "knight";
    // Marks one stage as done before opening, so that the city view shows a finished node beside
    // an open one.
    estrelas("floresta_1", 3, 75.9);
    abrir();
    // Forty frames are about 0.67 s, longer than the fade-in, so the colours below are read at
    // full opacity.
    h.step(1.0 / 60, 40);
    confere_arranjo({1280, 720});
    foto("mapa_mundi.png", {1280, 720});
    // The open city's medallion is gold, the announced one's light stone.
    const Vector2 c0 = no(0)->centro(), c1 = no(1)->centro();
    // The samples lie 30 pixels left of the centre and 10 above it, with a tolerance of 8 per
    // colour value.
    EXPECT_TRUE(ui_test::pixel_near(ultima, static_cast<int>(c0.x) - 30,
                                    static_cast<int>(c0.y) - 10, {0xc9, 0xa1, 0x4a}, 8));
    EXPECT_TRUE(ui_test::pixel_near(ultima, static_cast<int>(c1.x) - 30,
                                    static_cast<int>(c1.y) - 10, {0x57, 0x50, 0x4a}, 8));

    // In the world view one press enters the open city, and the fade starts again; hence the new
    // wait below.
    clicar_no(0);
    ASSERT_TRUE(tela->city_mode());
    h.step(1.0 / 60, 40);
    confere_arranjo({1280, 720});
    foto("mapa_cidade.png", {1280, 720});
    // A done stage is green, the next one gold.
    const Vector2 f0 = no(0)->centro(), f1 = no(1)->centro();
    EXPECT_TRUE(ui_test::pixel_near(ultima, static_cast<int>(f0.x) - 30,
                                    static_cast<int>(f0.y) + 10, {0x3f, 0x8a, 0x3a}, 8));
    EXPECT_TRUE(ui_test::pixel_near(ultima, static_cast<int>(f1.x) - 30,
                                    static_cast<int>(f1.y) + 10, {0xc9, 0xa1, 0x4a}, 8));

    // The same city view is laid out again at 1.5 times the size, so the arrangement is checked a
    // second time with the new screen limits.
    gui().set_viewport_size({1920, 1080});
    h.step(1.0 / 60, 20);
    confere_arranjo({1920, 1080});
    foto("mapa_cidade_1080.png", {1920, 1080});
}

}  // namespace
