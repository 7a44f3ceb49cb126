/*
 * Checks the frames, windows and decorations of the kit through the draw commands they record,
 * their layout and the sounds they cause. The frame tests follow one MedFrame from direct drawing
 * to a single textured rect once AssadoCache has made its texture. The window tests put a fake
 * audio service in the tree and read the names it was asked to play. Layout and baking happen
 * while the harness steps, so sizes and cached textures are checked only after a step.
 */
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

#include "engine/render/draw_list.hpp"
#include "engine/render/renderer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/v_box_container.hpp"
#include "kit_fixture.hpp"
#include "ui/assado_cache.hpp"
#include "ui/banner_title.hpp"
#include "ui/bg_pattern.hpp"
#include "ui/button_style.hpp"
#include "ui/med_frame.hpp"
#include "ui/med_window.hpp"
#include "ui/pergaminho.hpp"
#include "ui/ui_kit.hpp"

using engine::Color;
using engine::Rect2;
using engine::Vector2;
using ui::MedFrame;
using ui::UIKit;

namespace {

TEST(MedFrameOcto, CutsEveryCornerClockwiseFromTheTopLeft) {
    auto p = MedFrame::octo(Rect2{{0, 0}, {100, 50}}, 8);
    const std::array<Vector2, 8> want = {Vector2{8, 0}, {92, 0}, {100, 8}, {100, 42},
                                         {92, 50},      {8, 50}, {0, 42},  {0, 8}};
    EXPECT_EQ(p, want);
    // The cut is at most half the shorter side.
    auto q = MedFrame::octo(Rect2{{0, 0}, {100, 50}}, 40);
    // A cut of 40 is limited to 50 / 2 = 25. The short sides shrink to nothing, so points 2 and 3
    // coincide, but the outline still has eight points.
    EXPECT_EQ(q[0], (Vector2{25, 0}));
    EXPECT_EQ(q[2], (Vector2{100, 25}));
    EXPECT_EQ(q[3], (Vector2{100, 25}));
    EXPECT_EQ(q[7], (Vector2{0, 25}));
}

class MedFrameBake : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        renderer = engine::Renderer::create_software(64, 64);
        // A fatal failure in SetUp makes GoogleTest skip the test body, so the tests can use the
        // renderer without checking it.
        ASSERT_NE(renderer, nullptr);
        ui::AssadoCache::Ambiente amb;
        amb.tree = &tree();
        amb.renderer = renderer.get();
        ui::AssadoCache::ligar(amb);
        frame.setup(UIKit::cor("pedra_escura"), UIKit::cor("metal_velho"), UIKit::cor("ouro"));
    }
    // The cache holds plain pointers to the tree and the renderer. The renderer is a fixture
    // member and outlives this call, so the cache is switched off while it still exists.
    void TearDown() override { ui::AssadoCache::desligar(); }

    std::unique_ptr<engine::Renderer> renderer;
    MedFrame frame;
};

TEST_F(MedFrameBake, FramesUpToTheAreaLimitAreBakedLargerOnesDrawnDirectly) {
    EXPECT_FLOAT_EQ(frame.content_margin(engine::Side::Left), 14);
    EXPECT_FLOAT_EQ(frame.content_margin(engine::Side::Bottom), 14);
    EXPECT_EQ(frame.iron_light, UIKit::lightened(UIKit::cor("metal_velho"), 0.25f));

    engine::DrawList big;
    // Past the area limit nothing is even registered with the cache, hence the count of 0 after
    // this draw.
    frame.draw(big, Rect2{{0, 0}, {600, 420}});  // 252000 px²
    EXPECT_EQ(ui::AssadoCache::tamanho_cache(), 0u);
    EXPECT_FALSE(big.empty());

    engine::DrawList list;
    frame.draw(list, Rect2{{0, 0}, {600, 400}});  // 240000 px²
    EXPECT_EQ(ui::AssadoCache::tamanho_cache(), 1u);
    // Until the texture is made the frame draws itself.
    EXPECT_EQ(list.commands().size(), big.commands().size());
    // The draw above only registered the frame; its texture becomes ready during these steps.
    h.step(1.0 / 60, 3);
    ASSERT_EQ(ui::AssadoCache::prontos(), 1u);
    engine::DrawList baked;
    // Same size at another position: the entry is reused, so where a frame stands does not matter
    // to the cache. The many commands of the direct drawing become one.
    frame.draw(baked, Rect2{{10, 10}, {600, 400}});
    ASSERT_EQ(baked.commands().size(), 1u);
    EXPECT_EQ(baked.commands()[0].kind, engine::DrawKind::TEXTURE_RECT);
}

TEST_F(MedFrameBake, AFrameTooSmallForItsCornersDrawsNothing) {
    // One side of 23 px is enough to suppress the frame, whatever the other side measures.
    for (Vector2 size : {Vector2{300, 23}, Vector2{23, 300}}) {
        engine::DrawList list;
        frame.draw(list, Rect2{{0, 0}, size});
        EXPECT_TRUE(list.empty()) << size.x << "x" << size.y;
    }
    EXPECT_EQ(ui::AssadoCache::tamanho_cache(), 0u);
    engine::DrawList list;
    // 24 px on both sides is just large enough. draw_direct goes around the cache, so this tests
    // the drawing alone.
    frame.draw_direct(list, Rect2{{0, 0}, {24, 24}});
    EXPECT_FALSE(list.empty());
}

class MedWindowTest : public ui_test::UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        gui().set_viewport_size({800, 600});
        // The service must be in the tree before a window is added, because a visible window plays
        // its opening sound on entering.
        som = add<support::FakeAudio>();
    }
    // Visibility is set before the window joins the tree, so a window made hidden enters without a
    // sound.
    ui::MedWindow* janela(bool visivel) {
        auto w = std::make_unique<ui::MedWindow>();
        w->set_rect({{20, 20}, {500, 400}});
        w->set_visible(visivel);
        return root()->add(std::move(w));
    }
    // Reading also empties the record, so each call reports only the sounds since the previous
    // one.
    std::vector<std::string> sons() {
        auto s = som->names_on("UI");
        som->played.clear();
        return s;
    }
    support::FakeAudio* som = nullptr;
};

TEST_F(MedWindowTest, PartsAreNamedAndTheTitleShowsWhenSetBeforeOrAfter) {
    auto w = std::make_unique<ui::MedWindow>();
    // The title is set while the window is still outside the tree, and the label already has to
    // carry it.
    w->set_titulo("Mochila");
    EXPECT_EQ(w->title_label()->text(), "Mochila");
    w->set_rect({{20, 20}, {500, 400}});
    ui::MedWindow* win = root()->add(std::move(w));
    EXPECT_EQ(win->find_child("TitleBar", true), win->title_label()->parent()->parent());
    EXPECT_EQ(win->find_child("CloseButton", true), win->close_button());
    EXPECT_EQ(win->find_child("Content", true), win->content());
    EXPECT_EQ(win->close_button()->text(), "X");
    h.step();
    EXPECT_TRUE(ui_test::has_text(record(), "Mochila"));
    win->set_titulo("Loja");
    EXPECT_EQ(win->title_label()->text(), "Loja");
    // Recorded once and searched twice: the new title must be there and the old one gone from the
    // same drawing.
    auto rec = record();
    EXPECT_TRUE(ui_test::has_text(rec, "Loja"));
    EXPECT_FALSE(ui_test::has_text(rec, "Mochila"));
    // The close button is at least 64 px square.
    EXPECT_GE(win->close_button()->size().x, 64);
    EXPECT_GE(win->close_button()->size().y, 64);
}

TEST_F(MedWindowTest, TheCloseButtonOnlyAsksToClose) {
    ui::MedWindow* win = janela(true);
    int fechar = 0;
    win->fechar.connect([&] { ++fechar; });
    // The step lays the window out; the button's rect is needed below to aim the click at its
    // centre.
    h.step();
    Rect2 r = win->close_button()->global_rect();
    click(r.position + r.size / 2);
    EXPECT_EQ(fechar, 1);
    // Pressing the button only emits fechar. Hiding or removing the window is left to whoever
    // listens.
    EXPECT_TRUE(win->is_visible());
    EXPECT_TRUE(win->is_inside_tree());
}

TEST_F(MedWindowTest, OpeningAndClosingSoundOnceReadyInTheTree) {
    ui::MedWindow* win = janela(true);
    EXPECT_EQ(sons(), std::vector<std::string>{"ui_open"});
    win->hide();
    EXPECT_EQ(sons(), std::vector<std::string>{"ui_close"});
    win->show();
    EXPECT_EQ(sons(), std::vector<std::string>{"ui_open"});

    // Made hidden: silent until shown.
    ui::MedWindow* hidden = janela(false);
    EXPECT_TRUE(sons().empty());
    hidden->show();
    EXPECT_EQ(sons(), std::vector<std::string>{"ui_open"});

    // Outside the tree visibility changes make no sound.
    auto fora = root()->remove_child(win);
    // The detached window is held by fora, so the pointer win can still be used here.
    win->hide();
    win->show();
    EXPECT_TRUE(sons().empty());
}

TEST_F(MedWindowTest, WithoutTheSoundServiceWindowsAreSilent) {
    // The detached node is not kept, so som is cleared at once; sons() must not be called after
    // this.
    root()->remove_child(som);
    som = nullptr;
    ui::MedWindow* win = janela(true);
    win->hide();
    win->show();
    // With no service there is nothing to read back; the test passes if showing and hiding get
    // this far.
    SUCCEED();
}

class Decorations : public ui_test::UiTest {};

TEST_F(Decorations, FullHdIsFourteenRowsOfThirteenBlocksOddRowsShiftedHalfABlock) {
    gui().set_viewport_size({1920, 1080});
    auto* bg = add<ui::BgPattern>();
    EXPECT_EQ(bg->mouse_filter(), engine::MouseFilter::Ignore);
    h.step();
    EXPECT_EQ(bg->size(), (Vector2{1920, 1080}));
    // The recording backend keeps the calls in drawing order, which the row and vignette checks
    // below depend on.
    engine::RecordingBackend rec({1920, 1080});
    tree().draw(rec);
    std::vector<Rect2> blocks;
    std::vector<Color> colours;
    for (const auto& c : rec.calls()) {
        Rect2 b = c.bounds();
        // Blocks are recognised by their exact size of 164 x 80, which keeps other drawing out of
        // the count.
        if (c.kind == engine::DrawKind::RECT && b.size == Vector2{164, 80}) {
            blocks.push_back(b);
            colours.push_back(c.vertices[0].color);
        }
    }
    // An ASSERT, because the checks below index into the two lists and need 14 * 13 = 182 entries.
    ASSERT_EQ(blocks.size(), 14u * 13u);
    for (int j = 0; j < 14; ++j) {
        // Blocks sit 2 px inside their place, so row 1 starts at (-84 + 2, 84 + 2) = (-82, 86),
        // partly off the left edge.
        float x0 = (j % 2 == 1) ? -84.0f : 0.0f;
        EXPECT_EQ(blocks[static_cast<size_t>(j) * 13].position, (Vector2{x0 + 2, 84.0f * j + 2}))
            << "row " << j;
    }
    // Block (3, 2): its shade comes from the noise of its place.
    float t = 0.55f * static_cast<float>(ui::ButtonStyle::_hash(3 + 11, 2 + 5));
    Color want = UIKit::darkened(UIKit::cor("pedra_escura").lerp(UIKit::cor("pedra"), t), 0.25f);
    // Blocks are recorded row by row, so column 3 of row 2 is entry 2 * 13 + 3 = 29.
    Color got = colours[2 * 13 + 3];
    EXPECT_NEAR(got.r, want.r, 1e-4);
    EXPECT_NEAR(got.g, want.g, 1e-4);
    EXPECT_NEAR(got.b, want.b, 1e-4);
    // The vignette covers everything last.
    EXPECT_EQ(rec.calls().back().kind, engine::DrawKind::TEXTURE_RECT);
    // Being last matters: anything drawn after the vignette would not be shaded by it.
    EXPECT_EQ(rec.calls().back().bounds().size, (Vector2{1920, 1080}));
}

TEST_F(Decorations, BannerTitleAndParchmentText) {
    gui().set_viewport_size({800, 600});
    auto b = std::make_unique<ui::BannerTitle>();
    b->set_title("Capítulo I");
    // The label is created when the banner enters the tree, so it is null until then; the title
    // set earlier is kept and applied to it.
    EXPECT_EQ(b->label(), nullptr);
    b->set_rect({{20, 20}, {400, 90}});
    auto* banner = root()->add(std::move(b));
    ASSERT_NE(banner->label(), nullptr);
    EXPECT_EQ(banner->label()->text(), "Capítulo I");
    EXPECT_EQ(banner->mouse_filter(), engine::MouseFilter::Ignore);
    EXPECT_GE(banner->combined_minimum_size().y, 84);
    h.step();
    // The title fills the ribbon less 30 px at each end.
    EXPECT_EQ(banner->label()->rect(), (Rect2{{30, 0}, {340, 90}}));
    banner->set_title("Vitória");
    EXPECT_TRUE(ui_test::has_text(record(), "Vitória"));

    // The text is checked without joining the tree, since its look is set when it is made.
    auto t = ui::Pergaminho::texto("Leve esta carta ao guarda do portão norte");
    EXPECT_TRUE(t->autowrap());
    EXPECT_EQ(t->outline_size(), 0);
    EXPECT_EQ(t->font_color(), UIKit::cor("pergaminho_texto"));
    EXPECT_EQ(t->horizontal_alignment(), engine::HorizontalAlignment::Left);
    EXPECT_EQ(t->font_size(), 24);
}

}  // namespace
