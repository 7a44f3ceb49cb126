// The skill preview as a person sees it: one tree spell of each form a moment
// after its cast, drawn by the software renderer into a frame a little larger
// than the preview, so its edges show.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <ostream>
#include <string>

#include "engine/render/image.hpp"
#include "engine/render/renderer.hpp"
#include "game/view/map_view.hpp"
#include "skill_preview_fixture.hpp"
#include "support/pixels.hpp"
#include "support/qualidade_alta.hpp"
#include "support/shots.hpp"

namespace {

using support::luma;

constexpr int MARGIN = 20;
// The frame is 620 x 380, so a strip of 20 pixels stays free on each side of a 580 x 340 preview.
constexpr int W = 580 + 2 * MARGIN, H = 340 + 2 * MARGIN;

// One row of the parameter table. The form serves three ends: the value expected in the resolved
// definition, the name of the test and the name of the PNG, so it must be unique among the rows.
struct Form {
    const char* forma;
    const char* cls;
    const char* spell;
    double at;  // seconds after the show
};
// Googletest finds this by argument-dependent lookup and prints the form's name for a parameter
// instead of its raw bytes.
void PrintTo(const Form& f, std::ostream* os) {
    *os << f.forma;
}

class PreviewShots : public preview_test::PreviewTest, public ::testing::WithParamInterface<Form> {
  protected:
    // The base creates the preview first. The renderer is handed to MapView here, before a show
    // builds a map view.
    void SetUp() override {
        PreviewTest::SetUp();
        renderer = engine::Renderer::create_software(W, H);
        ASSERT_NE(renderer, nullptr);
        view::MapView::usar_renderer(renderer.get());
        preview->set_position({MARGIN, MARGIN});
        preview->set_size(scenes::SkillPreview::MIN_SIZE);
    }
    // MapView holds a plain pointer in static state, and the renderer dies with this fixture, so
    // the pointer is withdrawn first.
    void TearDown() override { view::MapView::usar_renderer(nullptr); }

    engine::Image render() {
        // Black is what the checks below rely on: a pixel that nothing drew on reads as luma 0.
        renderer->clear(engine::Color(0, 0, 0, 1));
        h.tree().draw(*renderer);
        return renderer->read_pixels();
    }

    std::unique_ptr<engine::Renderer> renderer;
    support::QualidadeAlta qualidade;
};

}  // namespace

TEST_P(PreviewShots, SpellOfEachForm) {
    const Form& f = GetParam();
    show_spell(f.cls, f.spell);
    // Stops a row whose spell no longer has that form from saving a picture under the wrong name.
    ASSERT_EQ(preview->skill_def().get_string("forma"), f.forma);
    run(f.at);
    const engine::Image img = render();
    ASSERT_FALSE(img.empty());
    std::filesystem::create_directories(support::shots_dir());
    EXPECT_TRUE(img.save_png(
        (support::shots_dir() / ("preview_" + std::string(f.forma) + ".png")).string()));

    // Nothing spills out of the preview's rectangle...
    for (int x = 0; x < W; x += 7) {
        // Samples run along the middle of the margins, rows 10 and 370 here and columns 10 and 610
        // below.
        EXPECT_EQ(luma(img, x, MARGIN / 2), 0) << x;
        EXPECT_EQ(luma(img, x, H - MARGIN / 2), 0) << x;
    }
    for (int y = 0; y < H; y += 7) {
        EXPECT_EQ(luma(img, MARGIN / 2, y), 0) << y;
        EXPECT_EQ(luma(img, W - MARGIN / 2, y), 0) << y;
    }
    // ...and inside it the ground is drawn to every corner, its baked pieces
    // meeting without a seam of background between them.
    for (int x : {MARGIN + 2, W - MARGIN - 3})
        for (int y : {MARGIN + 2, H - MARGIN - 3}) EXPECT_GT(luma(img, x, y), 30) << x << "," << y;
    int seams = 0;
    // Column 23 crosses horizontal seams and row 357 vertical ones; a single black pixel among
    // those 920 fails the test.
    for (int y = MARGIN; y < H - MARGIN; ++y) seams += luma(img, MARGIN + 3, y) == 0;
    for (int x = MARGIN; x < W - MARGIN; ++x) seams += luma(img, x, H - MARGIN - 3) == 0;
    EXPECT_EQ(seams, 0);
}

// The earliest picture is at 0.85 s, which is 51 frames of 1/60 s.
INSTANTIATE_TEST_SUITE_P(Forms, PreviewShots,
                         ::testing::Values(Form{"orbit", "knight", "furacao_laminas", 1.2},
                                           Form{"cone", "knight", "golpe_amplo", 0.85},
                                           Form{"move", "knight", "salto_impacto", 1.0},
                                           Form{"hook", "knight", "corrente_gancho", 0.95},
                                           Form{"nova", "knight", "ira_zhorvalis", 0.95},
                                           Form{"buff", "knight", "pele_de_ferro", 1.0},
                                           Form{"aura", "knight", "aura_fortaleza", 2.0},
                                           Form{"proj", "paladin", "tempestade_flechas", 0.95},
                                           Form{"linha", "paladin", "colera_deuses", 0.95},
                                           Form{"beam", "paladin", "raio_sagrado", 1.1},
                                           Form{"trap", "paladin", "armadilha_espinhos", 1.2},
                                           Form{"curse", "paladin", "marca_cacador", 1.0},
                                           Form{"ground", "sorcerer", "chuva_meteoros", 1.4},
                                           Form{"chain", "sorcerer", "corrente_raios", 0.85},
                                           Form{"summon", "druid", "lobos_espirituais", 1.3},
                                           Form{"single", "druid", "espinho_venenoso", 0.9}),
                         [](const ::testing::TestParamInfo<Form>& i) {
                             // Gives names such as Forms/PreviewShots.SpellOfEachForm/orbit;
                             // googletest rejects duplicates and characters that are not valid in
                             // a test name.
                             return std::string(i.param.forma);
                         });
