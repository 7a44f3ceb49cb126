/*
 * Lays out the character screen at three logical window sizes, checks the arrangement at each and
 * saves a picture of it. One screen instance is resized through all sizes, so each layout must
 * also recover from the one before it. The geometry is checked on the controls' global rectangles,
 * and the drawn frame is then sampled to see that the chosen tile's highlight really reaches the
 * pixels.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/ui/button.hpp"
#include "engine/ui/scroll_container.hpp"
#include "personagem_fixture.hpp"
#include "scenes/personagem/skill_preview.hpp"
#include "support/arranjo.hpp"
#include "support/shots.hpp"
#include "ui/ui_kit.hpp"

namespace {

using engine::Rect2;
using engine::Vector2;
using personagem_teste::PersonagemTest;
using scenes::PersonagemScreen;

using support::dentro;
using support::separados;

class PersonagemShots : public PersonagemTest {
  protected:
    // Searches the whole tree below the screen; null when the name is absent or belongs to
    // something that is not a control.
    engine::Control* parte(const std::string& nome) const {
        return dynamic_cast<engine::Control*>(tela->find_child(nome, true));
    }
    // Everything a player reads or presses lies on the screen, inside its
    // column, and the columns, the tiles and the buttons do not overlap.
    void confere_arranjo(Vector2 tela_px) {
        // The ASSERT checks below leave only this helper, which therefore has to return void; the
        // calling test goes on and still draws its picture.
        Rect2 ecra{{0, 0}, tela_px};
        std::vector<std::string> colunas = {"Cards", "Centro", "Detalhes"};
        for (size_t i = 0; i < colunas.size(); ++i) {
            ASSERT_NE(parte(colunas[i]), nullptr) << colunas[i];
            EXPECT_TRUE(dentro(ecra, parte(colunas[i])->global_rect())) << colunas[i];
            // Starting at i + 1 compares each pair once: Cards with Centro, Cards with Detalhes,
            // Centro with Detalhes.
            for (size_t j = i + 1; j < colunas.size(); ++j)
                EXPECT_TRUE(
                    separados(parte(colunas[i])->global_rect(), parte(colunas[j])->global_rect()))
                    << colunas[i] << " / " << colunas[j];
        }
        Rect2 centro = parte("Centro")->global_rect();
        Rect2 detalhes = parte("Detalhes")->global_rect();
        EXPECT_TRUE(dentro(centro, tela->previa().global_rect()));
        // Lying inside the column is not enough, since a preview squeezed to nothing would pass
        // that check too.
        EXPECT_GE(tela->previa().size().x, scenes::SkillPreview::MIN_SIZE.x);
        EXPECT_GE(tela->previa().size().y, scenes::SkillPreview::MIN_SIZE.y);
        for (int i = 1; i <= 4; ++i) {
            EXPECT_TRUE(dentro(centro, tela->tile(i)->global_rect())) << i;
            EXPECT_TRUE(separados(tela->previa().global_rect(), tela->tile(i)->global_rect()));
        }
        for (const char* l : {"Papel", "Stats", "TituloHabilidades"}) {
            engine::Control* c = parte(l);
            ASSERT_NE(c, nullptr) << l;
            EXPECT_TRUE(dentro(centro, c->global_rect())) << l;
        }
        for (const char* c : world::Conta::ORDER)
            EXPECT_TRUE(dentro(parte("Cards")->global_rect(), tela->card(c)->global_rect())) << c;
        std::vector<engine::Control*> botoes = {parte("Jogar"), parte("Arvore"), parte("Voltar")};
        for (engine::Control* b : botoes) {
            ASSERT_NE(b, nullptr);
            EXPECT_TRUE(dentro(detalhes, b->global_rect())) << b->name();
            EXPECT_TRUE(separados(tela->rolagem().global_rect(), b->global_rect())) << b->name();
        }
        EXPECT_TRUE(separados(botoes[1]->global_rect(), botoes[2]->global_rect()));
        EXPECT_TRUE(dentro(detalhes, tela->rolagem().global_rect()));
        // The scroll area gives way when the column gets tight, so it needs a lower bound of its
        // own to stay readable.
        EXPECT_GT(tela->rolagem().size().y, 120.0f);
    }
};

TEST_F(PersonagemShots, CharacterScreen) {
    struct Tamanho {
        Vector2 px;
        const char* arquivo;
    };
    // The logical sizes the window can give: the base one, and the base one
    // widened or heightened to the window's shape.
    const std::vector<Tamanho> tamanhos = {
        {{1280, 720}, "character.png"},
        {{1280, 960}, "character_4x3.png"},
        {{1707, 720}, "character_wide.png"},
    };
    chars->conta.selected = "paladin";
    abrir();
    // Skill 2 rather than the default 1, so the highlight checked below comes from a press. The 50
    // frames that follow last about 0.83 s, just past the 0.7 s of the first cast.
    apertar(tela->tile(2));
    // Past the preview's first cast (0.7 s after the show), mid-leap.
    h.step(1.0 / 60, 50);
    std::filesystem::create_directories(support::shots_dir());
    for (const Tamanho& t : tamanhos) {
        SCOPED_TRACE(t.arquivo);
        gui().set_viewport_size(t.px);
        // The new size needs frames to reach the controls; measuring right after the resize could
        // read the old rectangles.
        h.step(1.0 / 60, 2);
        confere_arranjo(t.px);
        engine::Image img = quadro(static_cast<int>(t.px.x), static_cast<int>(t.px.y));
        // quadro() returns an empty image when no software renderer can be made, and there would
        // be no pixels to sample.
        ASSERT_FALSE(img.empty());
        EXPECT_TRUE(img.save_png((support::shots_dir() / t.arquivo).string()));
        // The chosen tile's outer ring is bright gold, the others' dark.
        Rect2 r2 = tela->tile(2)->global_rect();
        // Tile 1 is the counterexample: without it, a ring drawn gold on every tile would pass.
        // Both samples are taken one pixel in from the left edge at half height, with a tolerance
        // of 6.
        Rect2 r1 = tela->tile(1)->global_rect();
        EXPECT_TRUE(ui_test::pixel_near(img, static_cast<int>(r2.position.x) + 1,
                                        static_cast<int>(r2.position.y + r2.size.y / 2),
                                        {0xf0, 0xd4, 0x88}, 6));
        EXPECT_TRUE(ui_test::pixel_near(img, static_cast<int>(r1.position.x) + 1,
                                        static_cast<int>(r1.position.y + r1.size.y / 2),
                                        {0x12, 0x0d, 0x08}, 6));
    }
}

}  // namespace
