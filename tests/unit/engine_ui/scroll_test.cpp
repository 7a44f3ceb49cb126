/*
 * Drives a scrolling window over a button grid with touch, drag and wheel events, then reads back
 * the scroll offset, the layout and the press signals. One fixture class builds the same grid for
 * its tests, so their numbers can be worked out from a single layout. The last test needs no tree:
 * it gives pairs of points to the static rule that tells a tap from a scroll.
 */
#include "engine/ui/button.hpp"
#include "engine/ui/grid_container.hpp"
#include "engine/ui/scroll_container.hpp"
#include "ui_fixture.hpp"

using engine::Button;
using engine::ScrollContainer;
using engine::TouchEvent;
using testing_support::SignalSpy;
using ui_test::UiTest;

// A 200 x 100 window on a grid of 4 x 8 buttons of 50 x 40 (no gaps): 320 tall.
class ScrollGrid : public UiTest {
  protected:
    void SetUp() override {
        UiTest::SetUp();
        scroll = add<ScrollContainer>("Scroll");
        scroll->set_rect({{0, 0}, {200, 100}});
        grid = scroll->make_child<engine::GridContainer>("Grid");
        grid->set_columns(4);
        grid->set_h_separation(0);
        grid->set_v_separation(0);
        for (int i = 0; i < 32; ++i) {
            auto* b = grid->make_child<Button>("Slot" + std::to_string(i));
            b->set_custom_minimum_size({50, 40});
            slots.push_back(b);
        }
    }
    ScrollContainer* scroll = nullptr;
    engine::GridContainer* grid = nullptr;
    std::vector<Button*> slots;
};

TEST_F(ScrollGrid, ContentIsLaidOutTallerThanTheWindow) {
    EXPECT_EQ(grid->size().y, 320.0f);
    EXPECT_EQ(grid->size().x, 200.0f);
    // 320 of content less the 100 of the window.
    EXPECT_EQ(scroll->max_scroll(), 220.0f);
    // With four columns, slot 5 is in column 5 % 4 = 1 and row 5 / 4 = 1, hence (50, 40).
    EXPECT_EQ(slots[5]->position().x, 50.0f);
    EXPECT_EQ(slots[5]->position().y, 40.0f);
}

TEST_F(ScrollGrid, ShortFingerMovePicksAndLongOneScrolls) {
    struct Case {
        float moved;
        bool picked;
        float scroll_after;
    } cases[] = {{9, true, 0}, {11.5f, true, 0}, {12, false, 12}, {30, false, 30}};
    for (const Case& c : cases) {
        // Undoes the scroll of the case before; without it the 30 case would end at 42.
        scroll->set_scroll_vertical(0);
        SignalSpy<> pressed(slots[5]->pressed);
        engine::Vector2 at{75, 60};  // slot 5
        touch(0, TouchEvent::Phase::Press, at);
        engine::Vector2 to{at.x, at.y - c.moved};
        drag(0, to, {0, -c.moved});
        // A scrolled grid moves with the finger, so slot 5 is still under it at release; distance
        // alone denies the press.
        touch(0, TouchEvent::Phase::Release, to);
        EXPECT_EQ(pressed.count() == 1, c.picked) << c.moved;
        EXPECT_EQ(scroll->scroll_vertical(), c.scroll_after) << c.moved;
        EXPECT_FALSE(slots[5]->is_pressing()) << c.moved;
        EXPECT_EQ(gui().touch_capture(0), nullptr);
    }
}

TEST_F(ScrollGrid, DraggingFollowsTheFingerAndStopsAtTheEnds) {
    touch(0, TouchEvent::Phase::Press, {75, 90});
    drag(0, {75, 60}, {0, -30});
    EXPECT_EQ(scroll->scroll_vertical(), 30.0f);
    EXPECT_EQ(gui().touch_capture(0), scroll);
    // 30 + 460 would be 490, held at 220; the drag back by 800 is held at 0 in the same way. The
    // finger is far outside the window by then, and the capture keeps the events coming.
    drag(0, {75, -400}, {0, -460});
    EXPECT_EQ(scroll->scroll_vertical(), 220.0f);
    drag(0, {75, 400}, {0, 800});
    EXPECT_EQ(scroll->scroll_vertical(), 0.0f);
    touch(0, TouchEvent::Phase::Release, {75, 400});
    // Scrolling moves the grid, not the slots inside it, so a slot's own position stays as laid
    // out.
    EXPECT_EQ(slots[3]->position().y, 0.0f);
}

TEST_F(ScrollGrid, WheelScrollsEvenOverButtons) {
    engine::MouseWheelEvent w;
    w.position = {75, 60};
    w.delta = {0, -1};
    EXPECT_EQ(send(w), engine::InputPass::Controls);
    EXPECT_EQ(scroll->scroll_vertical(), scroll->wheel_step());
    EXPECT_EQ(grid->position().y, -scroll->wheel_step());
    w.delta = {0, 5};
    send(w);
    EXPECT_EQ(scroll->scroll_vertical(), 0.0f);
}

TEST_F(ScrollGrid, OnlyTheVisiblePartIsDrawnAndHit) {
    // The point (25, 10) is now 50 down the content, which is row 1, column 0.
    scroll->set_scroll_vertical(40);
    // Slot 0 now sits above the window: the point where it is drawn is outside the clip.
    EXPECT_EQ(gui().control_at({25, 10}), slots[4]);
    EXPECT_NE(gui().control_at({25, 150}), slots[12]) << "below the window nothing is hit";
    auto rec = record();
    bool clipped = false;
    for (const auto& call : rec.calls())
        if (call.clip && call.clip->size.y == 100) clipped = true;
    EXPECT_TRUE(clipped);
}

// Both axes count together: (9, 9) is about 12.7 from the press and refused, though neither axis
// reaches 12.
TEST(ScrollPick, PickRuleTable) {
    struct Case {
        engine::Vector2 press, release;
        bool pick;
    } cases[] = {{{0, 0}, {0, 0}, true},
                 {{0, 0}, {0, 11.9f}, true},
                 {{0, 0}, {0, 12}, false},
                 {{0, 0}, {9, 9}, false},
                 {{5, 5}, {10, 10}, true}};
    for (const Case& c : cases)
        EXPECT_EQ(ScrollContainer::is_pick(c.press, c.release), c.pick)
            << c.release.x << "," << c.release.y;
}
