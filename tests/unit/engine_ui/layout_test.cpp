/*
 * Checks the places and sizes that containers and anchors give to controls, mostly against
 * rectangles worked out by hand, and looks at drawn pixels for clipping, scaling, rotation and
 * top-level items. A small helper supplies children with a chosen minimum size and size flags.
 * Rectangles are read directly after a change, so the layout must be up to date when asked; a
 * frame is stepped only after a queued free.
 */
#include "engine/ui/center_container.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/h_box_container.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/margin_container.hpp"
#include "engine/ui/panel_container.hpp"
#include "engine/ui/style_box_flat.hpp"
#include "engine/ui/v_box_container.hpp"
#include "ui_fixture.hpp"

using engine::Control;
using engine::LayoutPreset;
using engine::Rect2;
using engine::Side;
using engine::Vector2;
using testing_support::SignalSpy;
using ui_test::UiTest;

class Layout : public UiTest {
  protected:
    // By default a block fills the room it is given but asks for no extra. Only a block with the
    // expand flag shares in what is left over.
    Control* block(engine::Node* parent, Vector2 min, int hflags = engine::SIZE_FILL,
                   int vflags = engine::SIZE_FILL) {
        auto* c = parent->make_child<engine::ColorRect>("Block");
        c->set_custom_minimum_size(min);
        c->set_size_flags_horizontal(hflags);
        c->set_size_flags_vertical(vflags);
        return c;
    }
};

TEST_F(Layout, BoxesStackWithSeparationAndShareRoomByStretchRatio) {
    auto* row = add<engine::HBoxContainer>("Row");
    row->set_separation(10);
    auto* a = block(row, {20, 10});
    auto* b = block(row, {20, 10}, engine::SIZE_EXPAND_FILL);
    auto* c = block(row, {20, 10}, engine::SIZE_EXPAND_FILL);
    c->set_size_flags_stretch_ratio(3);
    // Three widths of 20 and two gaps of 10 make 80. The height is that of the tallest child.
    EXPECT_EQ(row->combined_minimum_size(), (Vector2{80, 10}));
    row->set_size({220, 30});
    EXPECT_EQ(a->rect(), (Rect2{{0, 0}, {20, 30}}));
    // 220 - 20 - 20 of gaps leaves 180 for b and c, 1:3.
    EXPECT_EQ(b->rect(), (Rect2{{30, 0}, {45, 30}}));
    // The ratio divides the whole 180, minimum sizes included: 180 / 4 = 45 for b and three times
    // that for c. It starts at 30 + 45 + 10 = 85.
    EXPECT_EQ(c->rect(), (Rect2{{85, 0}, {135, 30}}));
}

// A block of 30 in a column of 100 leaves 70 free: none of it goes above the block at Begin, half
// at Center, all at End. An expanding child would use up that room and leave nothing to align.
TEST_F(Layout, BoxAlignmentPlacesAGroupThatDoesNotExpand) {
    struct Case {
        engine::BoxContainer::Alignment align;
        float y;
    } cases[] = {{engine::BoxContainer::Alignment::Begin, 0},
                 {engine::BoxContainer::Alignment::Center, 35},
                 {engine::BoxContainer::Alignment::End, 70}};
    for (const Case& c : cases) {
        auto* col = add<engine::VBoxContainer>("Col");
        col->set_separation(0);
        auto* x = block(col, {10, 30}, engine::SIZE_FILL, engine::SIZE_FILL);
        col->set_alignment(c.align);
        col->set_size({10, 100});
        EXPECT_EQ(x->position().y, c.y);
        col->queue_free();
        h.step();
    }
}

TEST_F(Layout, HiddenChildrenTakeNoRoom) {
    auto* col = add<engine::VBoxContainer>("Col");
    col->set_separation(5);
    auto* a = block(col, {10, 10});
    auto* b = block(col, {10, 10});
    EXPECT_EQ(col->combined_minimum_size().y, 25.0f);
    a->hide();
    // The gap goes together with the hidden child: 10 + 5 + 10 = 25 becomes 10, not 15.
    EXPECT_EQ(col->combined_minimum_size().y, 10.0f);
    EXPECT_EQ(b->position().y, 0.0f);
}

TEST_F(Layout, GridColumnsTakeTheWidestCell) {
    auto* grid = add<engine::GridContainer>("Grid");
    grid->set_columns(2);
    grid->set_h_separation(4);
    grid->set_v_separation(2);
    auto* a = block(grid, {30, 10});
    auto* b = block(grid, {10, 20});
    auto* c = block(grid, {10, 10});
    // The columns are 30 and 10 wide with a gap of 4, making 44. The rows are 20 and 10 high with
    // a gap of 2, making 32.
    EXPECT_EQ(grid->combined_minimum_size(), (Vector2{44, 32}));
    grid->set_size(grid->combined_minimum_size());
    EXPECT_EQ(a->rect(), (Rect2{{0, 0}, {30, 20}}));
    EXPECT_EQ(b->rect(), (Rect2{{34, 0}, {10, 20}}));
    // The third block starts the second row, at 20 + 2 = 22, and fills the 30 of the first column
    // although its minimum is 10.
    EXPECT_EQ(c->rect(), (Rect2{{0, 22}, {30, 10}}));
}

TEST_F(Layout, MarginCenterAndPanelPlaceTheirChild) {
    auto* margin = add<engine::MarginContainer>("M");
    margin->set_margin(Side::Left, 5);
    margin->set_margin(Side::Top, 6);
    margin->set_margin(Side::Right, 7);
    margin->set_margin(Side::Bottom, 8);
    auto* m_child = block(margin, {10, 10});
    margin->set_size({100, 100});
    // 100 - 5 - 7 = 88 across and 100 - 6 - 8 = 86 down. The four different margins would show up
    // any two being swapped.
    EXPECT_EQ(m_child->rect(), (Rect2{{5, 6}, {88, 86}}));
    EXPECT_EQ(margin->combined_minimum_size(), (Vector2{22, 24}));

    auto* centre = add<engine::CenterContainer>("C");
    auto* c_child = block(centre, {20, 10});
    centre->set_size({100, 50});
    // The child keeps its minimum size and the rest is halved: (100 - 20) / 2 = 40 and (50 - 10) /
    // 2 = 20.
    EXPECT_EQ(c_child->rect(), (Rect2{{40, 20}, {20, 10}}));

    auto* panel = add<engine::PanelContainer>("P");
    auto box = std::make_shared<engine::StyleBoxFlat>();
    box->set_content_margin_all(3);
    panel->set_style_box(box);
    auto* p_child = block(panel, {10, 10});
    panel->set_size({50, 50});
    EXPECT_EQ(p_child->rect(), (Rect2{{3, 3}, {44, 44}}));
    // The box's margins change: the child follows.
    box->set_content_margin_all(10);
    // Nothing but the shared style box was touched, so the panel has to notice the change by
    // itself: 50 - 2 * 10 = 30.
    EXPECT_EQ(p_child->rect(), (Rect2{{10, 10}, {30, 30}}));
}

// The new minimum travels from the block to the column and on to the panel, which grows. The
// checks are lower bounds, so margins added by the panel or repeated signals do not matter.
TEST_F(Layout, MinimumSizeChangesPropagateUpAndNotify) {
    auto* panel = add<engine::PanelContainer>("P");
    auto* col = panel->make_child<engine::VBoxContainer>("Col");
    auto* inner = block(col, {10, 10});
    SignalSpy<> min_changed(col->minimum_size_changed), resized(panel->resized);
    inner->set_custom_minimum_size({120, 60});
    EXPECT_GE(min_changed.count(), 1u);
    EXPECT_GE(resized.count(), 1u);
    EXPECT_GE(panel->size().x, 120.0f);
    EXPECT_GE(panel->size().y, 60.0f);
}

TEST_F(Layout, LabelTextGrowsItsContainer) {
    auto* row = add<engine::HBoxContainer>("Row");
    auto* label = row->make_child<engine::Label>("L", "Ok");
    float before = row->size().x;
    label->set_text("Um texto bem mais comprido");
    EXPECT_GT(row->size().x, before);
    // The label is the only child and the row was never sized by hand, so both end up equally
    // wide.
    EXPECT_EQ(label->size().x, row->size().x);
}

TEST_F(Layout, AnchorsFollowTheViewport) {
    auto* full = add<engine::ColorRect>("Full");
    full->set_anchors_and_offsets_preset(LayoutPreset::FullRect);
    EXPECT_EQ(full->rect(), (Rect2{{0, 0}, {W, H}}));

    auto* bottom = add<engine::ColorRect>("Bottom");
    bottom->set_custom_minimum_size({100, 20});
    bottom->set_anchors_and_offsets_preset(LayoutPreset::CenterBottom, 10);
    // Centred means 50 to either side of W / 2. The top is H minus the margin of 10 and the height
    // of 20.
    EXPECT_EQ(bottom->rect(), (Rect2{{W / 2 - 50, H - 30}, {100, 20}}));

    gui().set_viewport_size({640, 480});
    EXPECT_EQ(full->rect(), (Rect2{{0, 0}, {640, 480}}));
    EXPECT_EQ(bottom->rect(), (Rect2{{270, 450}, {100, 20}}));

    // A centred control that needs more room grows both ways, one on the
    // bottom edge grows upwards.
    bottom->set_custom_minimum_size({200, 40});
    // The centre stays at x = 320, so the left edge moves to 320 - 100 = 220. The bottom edge
    // stays at 470, so the top moves to 470 - 40 = 430.
    EXPECT_EQ(bottom->rect(), (Rect2{{220, 430}, {200, 40}}));
}

TEST_F(Layout, ChildAnchoredInsideAPlainControl) {
    auto* window = add<Control>("Window");
    window->set_rect({{10, 10}, {200, 100}});
    auto* close = window->make_child<engine::ColorRect>("CloseButton");
    close->set_custom_minimum_size({16, 16});
    close->set_anchors_and_offsets_preset(LayoutPreset::TopRight, 4);
    // 200 - 16 - 4 = 180. The rectangle is relative to the parent, so the window's own (10, 10)
    // does not appear in it.
    EXPECT_EQ(close->rect(), (Rect2{{180, 4}, {16, 16}}));
    window->set_size({300, 100});
    EXPECT_EQ(close->rect(), (Rect2{{280, 4}, {16, 16}}));
}

// The popup covers 0 to 40 and the later blue sibling 0 to 100. Point (20, 20) lies in both and
// must be red, while (60, 60) shows the sibling. Picking has to agree with the drawing.
TEST_F(Layout, TopLevelChildIsOutsideLayoutAndDrawnAboveLaterSiblings) {
    auto* col = add<engine::VBoxContainer>("Col");
    col->set_rect({{50, 50}, {100, 100}});
    auto* popup = col->make_child<engine::ColorRect>("Popup", engine::Color(1, 0, 0, 1));
    popup->set_as_top_level(true);
    popup->set_rect({{0, 0}, {40, 40}});
    auto* cover = add<engine::ColorRect>("Cover", engine::Color(0, 0, 1, 1));
    cover->set_rect({{0, 0}, {100, 100}});
    EXPECT_EQ(col->combined_minimum_size(), (Vector2{0, 0})) << "not laid out by the box";
    EXPECT_EQ(popup->global_rect().position, (Vector2{0, 0})) << "not moved by its parent";
    engine::Image img = pixels();
    EXPECT_TRUE(ui_test::pixel_near(img, 20, 20, {255, 0, 0}));
    EXPECT_TRUE(ui_test::pixel_near(img, 60, 60, {0, 0, 255}));
    EXPECT_EQ(gui().control_at({20, 20}), popup);
}

TEST_F(Layout, ClipContentsCutsChildrenInThePicture) {
    auto* frame = add<Control>("Frame");
    frame->set_rect({{0, 0}, {50, 50}});
    frame->set_clip_contents(true);
    auto* big = frame->make_child<engine::ColorRect>("Big", engine::Color(0, 1, 0, 1));
    big->set_rect({{0, 0}, {100, 100}});
    engine::Image img = pixels();
    EXPECT_TRUE(ui_test::pixel_near(img, 40, 40, {0, 255, 0}));
    // The child reaches to 100, but the frame ends at 50, so only the cleared background is here.
    EXPECT_TRUE(ui_test::pixel_near(img, 70, 70, {0, 0, 0}));
}

TEST_F(Layout, DrawScaleAndRotationTurnAboutThePivot) {
    auto* r = add<engine::ColorRect>("R", engine::Color(1, 1, 0, 1));
    r->set_rect({{100, 100}, {20, 20}});
    r->set_pivot_offset({10, 10});
    // About the centre (110, 110) the half side grows from 10 to 20, so the square covers 90 to
    // 130: 92 is inside and 88 is outside.
    r->set_scale({2, 2});
    engine::Image img = pixels();
    EXPECT_TRUE(ui_test::pixel_near(img, 92, 92, {255, 255, 0}));
    EXPECT_TRUE(ui_test::pixel_near(img, 88, 88, {0, 0, 0}));
    // Scale goes back to 1 first, so the second picture shows the rotation alone.
    r->set_scale({1, 1});
    r->set_rotation(3.14159265f / 4);
    img = pixels();
    // Turned 45 degrees about its centre (110, 110): a corner points up to y = 96,
    // and the old corner at (101, 101) is uncovered.
    EXPECT_TRUE(ui_test::pixel_near(img, 110, 96, {255, 255, 0}));
    // Turned, the square reaches 10 * 1.414 = 14.1 from the centre along each axis. The point
    // (101, 101) is 9 + 9 = 18 away counted along both axes, so it is outside.
    EXPECT_TRUE(ui_test::pixel_near(img, 101, 101, {0, 0, 0}));
}

TEST_F(Layout, RemovedChildLeavesItsRoomByTheEndOfTheFrame) {
    auto* col = add<engine::VBoxContainer>("Col");
    col->set_separation(0);
    auto* a = block(col, {10, 20});
    auto* b = block(col, {10, 20});
    EXPECT_EQ(b->position().y, 20.0f);
    // The free is queued, so the new position is checked only after the step. With no separation,
    // b moves up by exactly the 20 of the removed block.
    a->queue_free();
    h.step();
    EXPECT_EQ(b->position().y, 0.0f);
    EXPECT_EQ(col->combined_minimum_size().y, 20.0f);
}
