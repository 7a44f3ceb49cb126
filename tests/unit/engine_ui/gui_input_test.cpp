/*
 * Sends made-up pointer, key and application events through the gui and checks who receives them
 * and what changes: presses, capture, hover, cursor shape, tooltips and focus. The input helpers
 * return the pass that consumed the event, which tells whether the controls used it or it went on
 * to the late pass. Spies are attached before the input they count. Stepping the harness lets time
 * pass, which tooltips need, and lets queued frees happen. One fixture adds a button helper, and a
 * second builds on it to start every test with a focused text field inside a box.
 */
#include <SDL_scancode.h>

#include "engine/scene/canvas_layer.hpp"
#include "engine/ui/button.hpp"
#include "engine/ui/color_rect.hpp"
#include "engine/ui/label.hpp"
#include "engine/ui/line_edit.hpp"
#include "engine/ui/panel.hpp"
#include "engine/ui/v_box_container.hpp"
#include "ui_fixture.hpp"

using engine::Button;
using engine::Control;
using engine::InputPass;
using engine::MouseFilter;
using engine::Rect2;
using testing_support::SignalSpy;
using ui_test::UiTest;

namespace {

// Records what reaches the late pass.
class LateCatcher : public engine::Node {
  public:
    // Unhandled input is switched on here, so adding the node to the tree is all a test has to do.
    LateCatcher() : Node("Late") { set_process_unhandled_input(true); }
    int events = 0;

  protected:
    bool on_unhandled_input(const engine::InputEvent&) override {
        ++events;
        // Returning true consumes the event, which is how the tests see InputPass::Late as the
        // result.
        return true;
    }
};

}  // namespace

class GuiInput : public UiTest {
  protected:
    // Buttons become siblings in call order, and a later one lies over an earlier one where they
    // overlap.
    Button* button_at(Rect2 r, const char* name = "Button") {
        auto* b = add<Button>(name, "Ok");
        b->set_rect(r);
        return b;
    }
};

// A panel over a button: what it does with the pointer decides whether the
// click reaches the button.
TEST_F(GuiInput, PanelFilterDecidesWhetherTheButtonUnderItGetsTheClick) {
    // The consuming pass is Controls in all three rows, but for different reasons: with Stop the
    // panel itself takes the click, with Pass and Ignore the button under it does. Only the
    // pressed signal tells these apart.
    struct Case {
        MouseFilter filter;
        bool button_pressed;
        InputPass consumed_by;
    } cases[] = {
        {MouseFilter::Stop, false, InputPass::Controls},
        {MouseFilter::Pass, true, InputPass::Controls},
        {MouseFilter::Ignore, true, InputPass::Controls},
    };
    for (const Case& c : cases) {
        auto* b = button_at({{10, 10}, {100, 40}});
        // Added after the button, so it lies on top of it.
        auto* cover = add<engine::Panel>("Cover");
        cover->set_rect({{0, 0}, {200, 100}});
        cover->set_mouse_filter(c.filter);
        SignalSpy<> pressed(b->pressed);
        press({50, 30});
        EXPECT_EQ(release({50, 30}), c.consumed_by) << int(c.filter);
        EXPECT_EQ(pressed.count() == 1, c.button_pressed) << int(c.filter);
        // The control a press there would be taken by: the first that stops it.
        EXPECT_EQ(gui().stopping_control_at({50, 30}),
                  c.filter == MouseFilter::Stop ? static_cast<Control*>(cover) : b);
        // This point is on the panel but beyond the button, which ends at (110, 50). With Pass or
        // Ignore nothing there stops the pointer, so the answer is null.
        EXPECT_EQ(gui().stopping_control_at({150, 80}),
                  c.filter == MouseFilter::Stop ? cover : nullptr);
        // Freeing is deferred, so a step must run before the next round; otherwise the old pair
        // could still be hit at the same spot.
        b->queue_free();
        cover->queue_free();
        h.step();
    }
}

// The first click shows that a panel stops the pointer unless told otherwise. The filter is then
// changed on the same panel, with no frame stepped before the second click.
TEST_F(GuiInput, MouseFilterChangedAtRunTimeTakesEffectAtOnce) {
    auto* b = button_at({{10, 10}, {100, 40}});
    auto* cover = add<engine::Panel>("Cover");
    cover->set_rect({{0, 0}, {200, 100}});
    SignalSpy<> pressed(b->pressed);
    click({50, 30});
    EXPECT_EQ(pressed.count(), 0u);
    cover->set_mouse_filter(MouseFilter::Ignore);
    click({50, 30});
    EXPECT_EQ(pressed.count(), 1u);
}

TEST_F(GuiInput, NothingUnderThePointerGoesOnToTheLatePass) {
    button_at({{10, 10}, {100, 40}});
    auto* late = add<LateCatcher>();
    EXPECT_EQ(click({250, 200}), InputPass::Late);
    // A click is a press and a release, so the catcher sees two events. The later click on the
    // button must leave the count at 2.
    EXPECT_EQ(late->events, 2);
    EXPECT_EQ(click({20, 20}), InputPass::Controls);
    EXPECT_EQ(late->events, 2);
}

TEST_F(GuiInput, DragStartedOnAButtonKeepsItsCaptureOutsideIt) {
    auto* b = button_at({{10, 10}, {100, 40}});
    auto* other = button_at({{150, 10}, {100, 40}}, "Other");
    SignalSpy<> pressed(b->pressed), other_pressed(other->pressed), up(b->button_up);
    press({50, 30});
    EXPECT_TRUE(b->is_pressing());
    EXPECT_EQ(move({200, 30}, 1), InputPass::Controls);
    // The pointer is now over the other button, yet the one that took the press keeps receiving
    // the pointer until the release.
    EXPECT_EQ(gui().pointer_capture(), b);
    EXPECT_EQ(b->draw_mode(), engine::BaseButton::DrawMode::Normal);  // held, but not over it
    EXPECT_EQ(release({200, 30}), InputPass::Controls);
    // Letting go outside still ends the hold, so button_up fires while pressed does not. Code that
    // pairs down with up can rely on it.
    EXPECT_EQ(up.count(), 1u);
    EXPECT_EQ(pressed.count(), 0u) << "released outside: no press";
    EXPECT_EQ(other_pressed.count(), 0u) << "the release belongs to the captor";
    EXPECT_EQ(gui().pointer_capture(), nullptr);

    // Back over it before the release: pressed.
    press({50, 30});
    // Leaving during the hold does not cancel it. Where the pointer is at the release decides, and
    // (60, 30) is on the button again.
    move({200, 30}, 1);
    move({60, 30}, 1);
    release({60, 30});
    EXPECT_EQ(pressed.count(), 1u);
}

// Picking follows the draw order from the top: first the layer, then z index, then sibling order.
// A hidden layer is skipped, so the button beneath it is found at the same point.
TEST_F(GuiInput, HigherLayerAndHigherZAreHitFirst) {
    auto* low = button_at({{0, 0}, {100, 100}}, "Low");
    auto* layer = tree().layer(10);
    auto* high = layer->make_child<Button>("High", "Top");
    high->set_rect({{0, 0}, {100, 100}});
    EXPECT_EQ(gui().control_at({50, 50}), high);
    layer->set_visible(false);
    EXPECT_EQ(gui().control_at({50, 50}), low);

    auto* a = button_at({{200, 0}, {50, 50}}, "A");
    auto* b = button_at({{200, 0}, {50, 50}}, "B");
    EXPECT_EQ(gui().control_at({210, 10}), b);  // later sibling draws on top
    a->set_z_index(1);
    EXPECT_EQ(gui().control_at({210, 10}), a);
}

TEST_F(GuiInput, ClippedChildrenAreOnlyHitInsideTheClip) {
    auto* frame = add<Control>("Frame");
    frame->set_rect({{0, 0}, {100, 100}});
    // With the frame out of the picking, the button is the only control that can be found here.
    frame->set_mouse_filter(MouseFilter::Ignore);
    auto* b = frame->make_child<Button>("B", "x");
    // The button spans 80 to 140 across and the frame ends at 100. So x = 120 is on the button but
    // cut off by the clip, while x = 90 is in both.
    b->set_rect({{80, 0}, {60, 30}});
    EXPECT_EQ(gui().control_at({120, 10}), b);
    frame->set_clip_contents(true);
    EXPECT_EQ(gui().control_at({120, 10}), nullptr);
    EXPECT_EQ(gui().control_at({90, 10}), b);
}

TEST_F(GuiInput, ScaledControlsAreHitWhereTheyAreDrawn) {
    auto* b = button_at({{100, 100}, {40, 40}});
    // The pivot is in the button's own coordinates, so it sits at (120, 120) on screen. Doubling
    // the 20 units on either side of it gives 40, hence 80 to 160.
    b->set_pivot_offset({20, 20});
    b->set_scale({2, 2});
    // Scaled about its centre: it now covers 80..160 both ways.
    EXPECT_EQ(gui().control_at({85, 85}), b);
    EXPECT_EQ(gui().control_at({75, 85}), nullptr);
    EXPECT_EQ(b->rect(), (Rect2{{100, 100}, {40, 40}})) << "layout is unchanged";
}

TEST_F(GuiInput, HoverEntersAndExits) {
    auto* b = button_at({{10, 10}, {100, 40}});
    SignalSpy<> in(b->mouse_entered), out(b->mouse_exited);
    move({20, 20});
    move({30, 20});
    // The second move stays on the button and must not count as entering again.
    EXPECT_EQ(in.count(), 1u);
    EXPECT_TRUE(b->is_hovered());
    EXPECT_EQ(b->draw_mode(), engine::BaseButton::DrawMode::Hover);
    move({300, 200});
    EXPECT_EQ(out.count(), 1u);
    move({20, 20});
    // No pointer event follows: hiding the control under the pointer is enough to send the exit.
    b->hide();
    EXPECT_EQ(out.count(), 2u) << "a hidden control is left";
}

TEST_F(GuiInput, CursorShapeFollowsTheHoveredControl) {
    auto* b = button_at({{10, 10}, {100, 40}});
    b->set_default_cursor_shape(engine::CursorShape::PointingHand);
    SignalSpy<engine::CursorShape> changed(gui().cursor_shape_changed);
    move({20, 20});
    EXPECT_EQ(gui().cursor_shape(), engine::CursorShape::PointingHand);
    move({300, 200});
    EXPECT_EQ(gui().cursor_shape(), engine::CursorShape::Arrow);
    // One change to the hand and one back to the arrow.
    EXPECT_EQ(changed.count(), 2u);
}

// A control whose own shape is the arrow counts as not asking for any, so the gui's default shows
// over it. The four changes are cross, hand, cross again over the second button, and arrow when
// the default is reset while the pointer rests there.
TEST_F(GuiInput, DefaultCursorShapeShowsWhereNoControlAsksForAnother) {
    auto* b = button_at({{10, 10}, {100, 40}});
    auto* c = button_at({{10, 60}, {100, 40}});
    b->set_default_cursor_shape(engine::CursorShape::PointingHand);
    SignalSpy<engine::CursorShape> changed(gui().cursor_shape_changed);
    gui().set_default_cursor_shape(engine::CursorShape::Cross);
    EXPECT_EQ(gui().cursor_shape(), engine::CursorShape::Cross);
    ASSERT_EQ(changed.count(), 1u) << "the change shows at once, without a move";
    move({20, 20});
    EXPECT_EQ(gui().cursor_shape(), engine::CursorShape::PointingHand);
    move({20, 70});
    EXPECT_EQ(gui().cursor_shape(), engine::CursorShape::Cross) << "over an arrow control";
    EXPECT_EQ(c, gui().hovered());
    gui().set_default_cursor_shape(engine::CursorShape::Arrow);
    EXPECT_EQ(gui().cursor_shape(), engine::CursorShape::Arrow);
    EXPECT_EQ(changed.count(), 4u);
}

// The delay lies between the two checks: nothing after 0.3 seconds, shown after 0.6 in total.
TEST_F(GuiInput, TooltipShowsAfterTheHoverDelayAndGoesOnMove) {
    auto* b = button_at({{10, 10}, {100, 40}});
    b->set_tooltip_text("Abre o inventario");
    move({20, 20});
    h.step(0.3);
    EXPECT_EQ(gui().tooltip(), nullptr);
    h.step(0.3);
    ASSERT_NE(gui().tooltip(), nullptr);
    EXPECT_TRUE(ui_test::has_text(record(), "Abre o inventario"));
    // If the tooltip could be hit it might take the hover from the very control it describes.
    EXPECT_EQ(gui().tooltip()->mouse_filter(), MouseFilter::Ignore);
    EXPECT_GE(gui().tooltip()->position().x, 30.0f);  // beside the pointer
    move({300, 200});
    // The tooltip is only required to be gone after a step, not directly after the move.
    h.step();
    EXPECT_EQ(gui().tooltip(), nullptr);
    EXPECT_FALSE(ui_test::has_text(record(), "Abre o inventario"));
}

namespace {

class CustomTip : public Button {
  public:
    using Button::Button;
    // The returned control belongs to the caller and stands in for the usual tooltip. The angle
    // brackets make its text differ from the plain one, so the test can tell which of the two was
    // drawn.
    std::unique_ptr<Control> make_custom_tooltip(const std::string& text) const override {
        auto l = std::make_unique<engine::Label>("Tip", "<" + text + ">");
        return l;
    }
};

}  // namespace

TEST_F(GuiInput, CustomTooltipContentReplacesThePanel) {
    auto* b = add<CustomTip>("B", "x");
    b->set_rect({{10, 10}, {100, 40}});
    b->set_tooltip_text("dica");
    move({20, 20});
    h.step(0.6);
    ASSERT_NE(gui().tooltip(), nullptr);
    // The gui hands out the custom control itself, not a panel wrapped around it.
    EXPECT_EQ(gui().tooltip()->name(), "Tip");
    EXPECT_TRUE(ui_test::has_text(record(), "<dica>"));
}

// The submit handler gives up focus while the key is still being handled. Deciding by the focus
// afterwards would let the same Enter go on to the late pass, where a game could act on it a
// second time.
TEST_F(GuiInput, FocusedFieldThatDropsFocusOnEnterStillConsumesIt) {
    auto* field = add<engine::LineEdit>("Chat");
    field->set_rect({{10, 10}, {200, 30}});
    auto* late = add<LateCatcher>();
    field->text_submitted.connect([field](const std::string&) { field->release_focus(); });
    field->grab_focus();
    ASSERT_TRUE(field->has_focus());
    EXPECT_EQ(key(SDL_SCANCODE_RETURN), InputPass::Controls);
    EXPECT_FALSE(field->has_focus());
    EXPECT_EQ(late->events, 0);
    // With no focus the next Enter is the game's.
    EXPECT_EQ(key(SDL_SCANCODE_RETURN), InputPass::Late);
}

TEST_F(GuiInput, EscapeInAFieldIsLeftToTheWindowAround) {
    auto* field = add<engine::LineEdit>("Name");
    field->set_rect({{10, 10}, {200, 30}});
    // Without a node that consumes late input, the Escape below could not come back as
    // InputPass::Late.
    add<LateCatcher>();
    field->grab_focus();
    EXPECT_EQ(key(SDL_SCANCODE_ESCAPE), InputPass::Late);
    EXPECT_EQ(key(SDL_SCANCODE_A), InputPass::Controls) << "typing keys stay with the field";
}

TEST_F(GuiInput, ClickFocusesAField) {
    auto* field = add<engine::LineEdit>("Name");
    field->set_rect({{10, 10}, {200, 30}});
    click({20, 20});
    EXPECT_TRUE(field->has_focus());
    EXPECT_TRUE(gui().text_input_active());
    auto* b = button_at({{10, 100}, {100, 40}});
    click({20, 110});
    EXPECT_FALSE(b->has_focus()) << "buttons take no focus unless asked";
    // Clicking a control that takes no focus leaves the focus where it was, and text input with
    // it.
    EXPECT_TRUE(field->has_focus());
}

// Starts with a focused field inside a box, so that tests can take the box away. The fatal checks
// in SetUp keep a test body from running if the focus was never gained.
class FocusLoss : public GuiInput {
  protected:
    void SetUp() override {
        GuiInput::SetUp();
        box = add<engine::VBoxContainer>("Window");
        box->set_rect({{0, 0}, {200, 200}});
        field = box->make_child<engine::LineEdit>("Field");
        // Done only after the field is in the tree, where the gui can make it the focus owner.
        field->grab_focus();
        ASSERT_TRUE(field->has_focus());
        ASSERT_TRUE(gui().text_input_active());
    }
    engine::VBoxContainer* box = nullptr;
    engine::LineEdit* field = nullptr;
};

TEST_F(FocusLoss, FreedWithItsParentItReleasesFocusAndSaysSo) {
    int lost = 0;
    field->focus_exited.connect([&] { ++lost; });
    SignalSpy<bool> text(gui().text_input_changed);
    // Focus is given up during this call, not when the nodes are deleted: the checks below run
    // before any step.
    box->queue_free();
    EXPECT_EQ(text.calls, (std::vector<std::tuple<bool>>{{false}}));
    EXPECT_EQ(lost, 1);
    EXPECT_EQ(gui().focus_owner(), nullptr);
    EXPECT_FALSE(gui().text_input_active());
    // The box and its field are freed by this step, so from here on only the gui is asked and the
    // field pointer is not used.
    h.step();
    EXPECT_EQ(gui().focus_owner(), nullptr);
}

// Hiding an ancestor is enough; the field itself is not touched.
TEST_F(FocusLoss, HiddenParentTakesTheFocusAway) {
    int lost = 0;
    field->focus_exited.connect([&] { ++lost; });
    SignalSpy<bool> text(gui().text_input_changed);
    box->hide();
    EXPECT_EQ(lost, 1);
    EXPECT_FALSE(field->has_focus());
    EXPECT_EQ(text.calls, (std::vector<std::tuple<bool>>{{false}}));
    // This list also holds the true from SetUp, when the field gained focus. The spy above was
    // attached later and saw only the false.
    EXPECT_EQ(text_input_calls, (std::vector<bool>{true, false}));
}

TEST_F(FocusLoss, HiddenDrawingLayerTakesTheFocusAwayByTheNextFrame) {
    auto* layer = root()->make_child<engine::CanvasLayer>(40, "Windows");
    auto* f2 = layer->make_child<engine::LineEdit>("F2");
    f2->grab_focus();
    ASSERT_TRUE(f2->has_focus());
    layer->set_visible(false);
    // A hidden layer is only required to take the focus by the next frame, so a step comes before
    // the check. Hiding a control, as in the test before, works at once.
    h.step();
    EXPECT_FALSE(f2->has_focus());
}

TEST_F(FocusLoss, FocusMovesWithOneExitAndOneEnter) {
    auto* other = box->make_child<engine::LineEdit>("Other");
    SignalSpy<> out(field->focus_exited), in(other->focus_entered);
    other->grab_focus();
    EXPECT_EQ(out.count(), 1u);
    EXPECT_EQ(in.count(), 1u);
    // Text input stays on when focus goes from one field to another.
    EXPECT_TRUE(gui().text_input_active());
}

TEST_F(GuiInput, LosingTheWindowFocusDropsTheHeldPress) {
    auto* b = button_at({{10, 10}, {100, 40}});
    SignalSpy<> pressed(b->pressed), up(b->button_up);
    press({50, 30});
    // The application losing focus ends the hold: the button gets its button_up but no pressed,
    // and the capture is cleared. The release that follows finds no hold to complete, even though
    // it is over the button.
    send(engine::AppEvent{engine::AppEvent::Kind::FocusLost});
    EXPECT_FALSE(b->is_pressing());
    EXPECT_EQ(up.count(), 1u);
    EXPECT_EQ(gui().pointer_capture(), nullptr);
    release({50, 30});
    EXPECT_EQ(pressed.count(), 0u) << "the release of a dropped press picks nothing";
}
