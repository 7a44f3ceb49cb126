/*
 * Renders panels in software and compares single pixels to check how style boxes paint fills,
 * borders, corners and shadows, and how they reach a panel through a setter or a theme. The tests
 * pick pixels whose colour follows from the geometry, against the black background that the
 * fixture clears to. A box is shared between the test and its panel, so changing it after the
 * first picture and drawing again shows whether the change arrives.
 */
#include "engine/ui/panel.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/theme.hpp"
#include "ui_fixture.hpp"

using engine::Color;
using engine::Rect2;
using engine::StyleBoxFlat;
using ui_test::pixel_near;
using ui_test::UiTest;

class StyleBoxes : public UiTest {
  protected:
    // Adds one more panel to the tree at each call and pictures the whole tree. The caller's own
    // pointer still refers to the box the panel uses, so a second picture after a change needs
    // only pixels().
    engine::Image draw(std::shared_ptr<engine::StyleBox> box, Rect2 at) {
        auto* p = add<engine::Panel>("P");
        p->set_rect(at);
        p->set_style_box(std::move(box));
        return pixels();
    }
};

TEST_F(StyleBoxes, FlatBoxFillsBordersAndRoundsItsCorners) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->set_bg_color(Color(0, 0, 1, 1));
    box->set_border_color(Color(1, 0, 0, 1));
    box->set_border_width_all(4);
    box->set_corner_radius_all(12);
    // The box spans 20 to 120 across and 20 to 80 down, with its 4 pixel border inside that, so
    // row 21 and column 21 are border. The top-left arc is centred on (32, 32): pixel (21, 21) is
    // about 15 away, beyond the radius of 12, and shows the background.
    engine::Image img = draw(box, {{20, 20}, {100, 60}});
    EXPECT_TRUE(pixel_near(img, 70, 50, {0, 0, 255})) << "inside";
    EXPECT_TRUE(pixel_near(img, 70, 21, {255, 0, 0})) << "top border";
    EXPECT_TRUE(pixel_near(img, 21, 50, {255, 0, 0})) << "left border";
    EXPECT_TRUE(pixel_near(img, 21, 21, {0, 0, 0})) << "the rounded corner is cut";
    EXPECT_TRUE(pixel_near(img, 10, 10, {0, 0, 0})) << "outside";
}

TEST_F(StyleBoxes, PerCornerRadiusAndPerSideBorder) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->set_bg_color(Color(0, 1, 0, 1));
    box->set_anti_aliased(false);
    box->set_corner_radius(StyleBoxFlat::BOTTOM_RIGHT, 20);
    box->set_border_color(Color(1, 1, 1, 1));
    box->set_border_width(engine::Side::Bottom, 6);
    // The bottom border covers rows 94 to 99, so row 97 is white and row 90 still green.
    engine::Image img = draw(box, {{0, 0}, {100, 100}});
    EXPECT_TRUE(pixel_near(img, 1, 1, {0, 255, 0})) << "square top-left corner";
    EXPECT_TRUE(pixel_near(img, 98, 98, {0, 0, 0})) << "round bottom-right corner";
    EXPECT_TRUE(pixel_near(img, 50, 97, {255, 255, 255})) << "bottom border";
    EXPECT_TRUE(pixel_near(img, 50, 90, {0, 255, 0}));
    EXPECT_TRUE(pixel_near(img, 99, 50, {0, 255, 0})) << "no right border";
}

TEST_F(StyleBoxes, ShadowFallsOutsideTheBoxAndFades) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->set_bg_color(Color(1, 1, 1, 1));
    box->set_shadow_color(Color(1, 0, 0, 1));
    box->set_shadow_size(10);
    box->set_shadow_offset({4, 4});
    engine::Image img = draw(box, {{50, 50}, {60, 60}});
    EXPECT_TRUE(pixel_near(img, 80, 80, {255, 255, 255}));
    // The box ends at x = 110. Moved by 4 and grown by 10, the shadow ends at 124, so column 112
    // is deep in it and column 121 near its outer end.
    ui_test::Rgb near = ui_test::rgb_at(img, 112, 80), far = ui_test::rgb_at(img, 121, 80);
    EXPECT_GT(near.r, 150);
    EXPECT_LT(far.r, near.r) << "fades outwards";
    EXPECT_TRUE(pixel_near(img, 30, 30, {0, 0, 0}));
}

TEST_F(StyleBoxes, AntialiasingSoftensTheEdge) {
    auto box = std::make_shared<StyleBoxFlat>();
    box->set_bg_color(Color(1, 1, 1, 1));
    box->set_corner_radius_all(20);
    engine::Image soft = draw(box, {{10, 10}, {100, 100}});
    box->set_anti_aliased(false);
    // Draws the same panel again; calling draw() here would lay a second one over the first.
    engine::Image hard = pixels();
    // Along the rounded corner some pixels are partly covered only when antialiased.
    int partial_soft = 0, partial_hard = 0;
    // Covers the top-left corner, where the radius of 20 bends the edge between 10 and 30 on both
    // axes. White on black makes red alone a measure of coverage.
    for (int y = 10; y < 30; ++y)
        for (int x = 9; x < 30; ++x) {
            int s = ui_test::rgb_at(soft, x, y).r, h2 = ui_test::rgb_at(hard, x, y).r;
            if (s > 20 && s < 235) ++partial_soft;
            if (h2 > 20 && h2 < 235) ++partial_hard;
        }
    EXPECT_GT(partial_soft, partial_hard + 5);
}

TEST_F(StyleBoxes, ContentMarginsSetTheRoomInside) {
    StyleBoxFlat box;
    box.set_content_margin(engine::Side::Left, 2);
    box.set_content_margin(engine::Side::Top, 3);
    box.set_content_margin(engine::Side::Right, 4);
    box.set_content_margin(engine::Side::Bottom, 5);
    // Opposite margins add up: 2 + 4 across and 3 + 5 down. The content rectangle starts at the
    // left and top margins and loses those sums, 50 - 6 = 44 and 50 - 8 = 42.
    EXPECT_EQ(box.minimum_size(), (engine::Vector2{6, 8}));
    EXPECT_EQ(box.content_rect({{10, 10}, {50, 50}}), (Rect2{{12, 13}, {44, 42}}));
}

namespace {

// A skin of the game's own: a cross over the rectangle.
class CrossBox : public engine::StyleBox {
  public:
    // Each bar is 2 thick and centred: in a 40 x 40 rectangle they cover 19 to 21. The method is
    // const, so the counter it raises has to be mutable.
    void draw(engine::DrawList& list, Rect2 r) const override {
        ++draws;
        list.draw_rect({{r.position.x, r.position.y + r.size.y / 2 - 1}, {r.size.x, 2}}, colour);
        list.draw_rect({{r.position.x + r.size.x / 2 - 1, r.position.y}, {2, r.size.y}}, colour);
    }
    void set_colour(Color c) {
        colour = c;
        emit_changed();
    }
    // Writing this directly would skip the change signal that set_colour() sends.
    Color colour{1, 1, 0, 1};
    mutable int draws = 0;
};

}  // namespace

TEST_F(StyleBoxes, CustomBoxDrawsAndAsksForARedrawWhenChanged) {
    auto cross = std::make_shared<CrossBox>();
    auto* p = add<engine::PanelContainer>("P");
    p->set_style_box(cross);
    p->set_rect({{0, 0}, {40, 40}});
    engine::Image img = pixels();
    EXPECT_TRUE(pixel_near(img, 20, 5, {255, 255, 0}));
    EXPECT_TRUE(pixel_near(img, 5, 5, {0, 0, 0}));
    // Taken after the first picture, so a higher count later proves that the box was asked to draw
    // again.
    int before = cross->draws;
    cross->set_colour(Color(0, 1, 1, 1));
    img = pixels();
    EXPECT_GT(cross->draws, before);
    EXPECT_TRUE(pixel_near(img, 20, 5, {0, 255, 255}));
}

TEST_F(StyleBoxes, ThemeAboveGivesDefaultsToControlsBelow) {
    auto theme = std::make_shared<engine::Theme>();
    auto box = std::make_shared<StyleBoxFlat>();
    box->set_bg_color(Color(1, 0, 1, 1));
    box->set_anti_aliased(false);
    theme->set_style_box("panel", box);
    theme->set_color("font_outline_color", Color(0, 1, 0, 1));
    auto* outer = add<engine::Control>("Outer");
    outer->set_theme(theme);
    auto* p = outer->make_child<engine::Panel>("P");
    p->set_rect({{0, 0}, {30, 30}});
    EXPECT_TRUE(pixel_near(pixels(), 10, 10, {255, 0, 255}));
    EXPECT_EQ(p->theme().color("font_outline_color"), Color(0, 1, 0, 1));
    // This panel hangs from the root, beside the themed control and not below it, so it gets the
    // global theme object itself.
    EXPECT_EQ(&add<engine::Panel>("Other")->theme(), &engine::Theme::global());
}
