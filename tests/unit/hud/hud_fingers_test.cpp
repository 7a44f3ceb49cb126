/*
 * Plays touch and mouse gestures on the HUD's buttons and checks whether the event was consumed,
 * which signals came out and how the button and hint look. Expected signals are written as text
 * and compared with take(), which also empties the record, so a comparison covers what happened
 * since the previous one. An aimed skill speaks on its drags and its lift, a plain skill or potion
 * on its press, and the attack on its presses and again when its last finger goes. Timing rests on
 * the harness clock, which the tests move by hand.
 */
#include "game/hud/hud_fingers.hpp"

#include <gtest/gtest.h>

#include "slots_fixture.hpp"

using engine::InputPass;
using engine::Vector2;
using Phase = engine::TouchEvent::Phase;
using Strings = std::vector<std::string>;

namespace {

using Fingers = hud_test::SlotsTest;

// One finger's gesture on the aimed skill: steps at times after the press.
struct Step {
    // Cast to unsigned before it reaches the clock, so it must not be negative. Steps add up: two
    // steps of 100 put the second one 200 ms after the press, past the 180 ms limit.
    int64_t after_ms;  // since the previous step
    enum { DRAG, LIFT } what;
    // Absolute, not relative to the previous step, so repeated drags do not accumulate.
    Vector2 offset;  // from the button's centre
};

}  // namespace

// An aim reads as slot, direction, strength and an optional cancel. Strength is the distance over
// 150 px, capped at 1: 12 px gives 0.08, 100 px gives 0.67, and (80, 80), which is 113 px away,
// gives 0.75.
TEST_F(Fingers, GesturesOnAnAimedSkill) {
    struct Case {
        const char* what;
        std::vector<Step> steps;
        Strings signals;
    };
    // The cancel corner needs both axes: (80, 80) cancels, while (200, 60) is not low enough and
    // (60, 100) not far enough right, though both lie further out. In the last case the finger
    // lifts in the corner without a drag there, and the release repeats the last drag's aim
    // instead of working out a new one.
    const Case cases[] = {
        {"a quick tap", {{40, Step::LIFT, {}}}, {"skill 1"}},
        {"resting still for two seconds is still a tap", {{2000, Step::LIFT, {}}}, {"skill 1"}},
        {"inside the dead zone before 180 ms: no aim, a tap",
         {{50, Step::DRAG, {23, 0}}, {50, Step::LIFT, {23, 0}}},
         {"skill 1"}},
        {"a small drag after 180 ms aims without a direction",
         {{100, Step::DRAG, {10, 0}}, {100, Step::DRAG, {12, 0}}, {10, Step::LIFT, {12, 0}}},
         {"aim 1 (0.00, 0.00) 0.08", "release 1 (0.00, 0.00) 0.08"}},
        {"100 px left",
         {{30, Step::DRAG, {-100, 0}}, {30, Step::LIFT, {-100, 0}}},
         {"aim 1 (-1.00, 0.00) 0.67", "release 1 (-1.00, 0.00) 0.67"}},
        {"into the lower right corner cancels",
         {{30, Step::DRAG, {80, 80}}, {30, Step::LIFT, {80, 80}}},
         {"aim 1 (0.71, 0.71) 0.75 cancel", "release 1 (0.71, 0.71) 0.75 cancel"}},
        {"only right, or only down, is no cancel",
         {{30, Step::DRAG, {200, 60}}, {30, Step::DRAG, {60, 100}}, {30, Step::LIFT, {60, 100}}},
         {"aim 1 (0.96, 0.29) 1.00", "aim 1 (0.51, 0.86) 0.78", "release 1 (0.51, 0.86) 0.78"}},
        {"300 px is full strength",
         {{30, Step::DRAG, {0, -300}}, {30, Step::LIFT, {0, -300}}},
         {"aim 1 (0.00, -1.00) 1.00", "release 1 (0.00, -1.00) 1.00"}},
        {"off the screen cancels",
         {{30, Step::DRAG, {-100, -600}}, {30, Step::LIFT, {-100, -600}}},
         {"aim 1 (-0.16, -0.99) 1.00 cancel", "release 1 (-0.16, -0.99) 1.00 cancel"}},
        {"back from the corner the last aim counts",
         {{30, Step::DRAG, {90, 90}}, {30, Step::DRAG, {-50, 0}}, {30, Step::LIFT, {90, 90}}},
         {"aim 1 (0.71, 0.71) 0.85 cancel", "aim 1 (-1.00, 0.00) 0.33",
          "release 1 (-1.00, 0.00) 0.33"}},
    };
    const Vector2 c = centre(aimed);
    // One finger plays all the cases in turn, so a case must end with it free again, or the next
    // press would not be taken.
    for (const Case& k : cases) {
        EXPECT_EQ(finger(3, Phase::Press, c), InputPass::Early) << k.what;
        EXPECT_TRUE(aimed->forced_down()) << k.what;
        EXPECT_TRUE(take().empty()) << k.what;  // an aimed skill waits for the lift
        for (const Step& s : k.steps) {
            h.clock().advance_ms(uint64_t(s.after_ms));
            if (s.what == Step::DRAG)
                EXPECT_EQ(drag(3, c + s.offset), InputPass::Early) << k.what;
            else
                EXPECT_EQ(finger(3, Phase::Release, c + s.offset), InputPass::Early) << k.what;
        }
        EXPECT_EQ(take(), k.signals) << k.what;
        EXPECT_FALSE(aimed->forced_down()) << k.what;
        EXPECT_FALSE(hint->is_visible()) << k.what;
    }
}

// The hint appears with the first aim, and its text and colour change together once the drag
// reaches the cancel corner.
TEST_F(Fingers, HintFollowsTheAim) {
    const Vector2 c = centre(aimed);
    finger(0, Phase::Press, c);
    drag(0, c + Vector2(-60, 0));
    EXPECT_TRUE(hint->is_visible());
    EXPECT_EQ(hint->text(),
              "Solte para lancar  -  arraste para o canto inferior direito para cancelar");
    EXPECT_EQ(hint->font_color(), ui::UIKit::TEXTO);
    drag(0, c + Vector2(80, 80));
    EXPECT_EQ(hint->text(), "CANCELAR - solte o dedo");
    EXPECT_EQ(hint->font_color(), ui::UIKit::lightened(ui::UIKit::cor("hp"), 0.35f));
    finger(0, Phase::Release, c);
    EXPECT_FALSE(hint->is_visible());
}

TEST_F(Fingers, ButtonsHitWithinATenthMoreThanTheirRadius) {
    struct Case {
        Vector2 offset;
        bool hit;
    };
    // The offsets tell a disc from a square: (38, 38) is within the 55 px reach, while (45, 45)
    // would pass a test made on each axis alone.
    const Case cases[] = {
        {{54, 0}, true},  // 1.1 x 50 = 55
        {{0, -56}, false},
        {{38, 38}, true},   // 53.7
        {{45, 45}, false},  // the square's corner, 63.6 away
    };
    for (const Case& k : cases) {
        const InputPass p = finger(1, Phase::Press, centre(plain) + k.offset);
        EXPECT_EQ(p == InputPass::Early, k.hit) << k.offset.x << "," << k.offset.y;
        EXPECT_EQ(fingers->fingers_down(), k.hit ? 1u : 0u);
        // After a hit this frees the finger for the next case; after a miss it has nothing to let
        // go.
        finger(1, Phase::Release, centre(plain));
    }
    // One signal for each of the two offsets that hit.
    EXPECT_EQ(take(), (Strings{"skill 2", "skill 2"}));
}

TEST_F(Fingers, PlainSkillsAndPotionsFireOnTheirPress) {
    finger(0, Phase::Press, centre(plain));
    finger(1, Phase::Press, centre(potion));
    EXPECT_EQ(take(), (Strings{"skill 2", "potion 1"}));
    // A finger already holding a button takes no other, and goes on to the rest.
    EXPECT_NE(finger(0, Phase::Press, centre(aimed)), InputPass::Early);
    // The lift is consumed although it fires nothing, because the finger has belonged to its
    // button since the press.
    EXPECT_EQ(finger(0, Phase::Release, centre(plain)), InputPass::Early);
    EXPECT_EQ(finger(1, Phase::Release, centre(potion)), InputPass::Early);
    EXPECT_TRUE(take().empty());
    // Releases and drags of fingers the HUD does not hold are not its own.
    EXPECT_NE(finger(7, Phase::Release, centre(plain)), InputPass::Early);
    EXPECT_NE(drag(7, centre(plain)), InputPass::Early);
}

TEST_F(Fingers, AttackStopsWhenItsLastFingerLifts) {
    finger(0, Phase::Press, centre(attack));
    finger(1, Phase::Press, centre(attack) + Vector2(30, 0));
    // Both presses report "attack on", but the lifts are counted together: the first is silent and
    // the button stays down until no finger is left on it.
    EXPECT_EQ(take(), (Strings{"attack on", "attack on"}));
    finger(0, Phase::Release, centre(attack));
    EXPECT_TRUE(take().empty());
    EXPECT_TRUE(attack->forced_down());
    finger(1, Phase::Release, centre(attack));
    EXPECT_EQ(take(), (Strings{"attack off"}));
    EXPECT_FALSE(attack->forced_down());
}

TEST_F(Fingers, MouseIsOneMoreFingerExceptRightAfterATouch) {
    using input_test::motion;
    using input_test::mouse;
    const Vector2 c = centre(aimed);
    EXPECT_EQ(send(mouse(1, true, c)), InputPass::Early);
    engine::MouseMotionEvent m = motion(c + Vector2(-100, 0));
    // The motion has to carry the held button, as a drag does.
    m.button_mask = 1;
    EXPECT_EQ(send(m), InputPass::Early);
    EXPECT_TRUE(fingers->is_aiming(hud::HudFingers::MOUSE_FINGER));
    EXPECT_EQ(send(mouse(1, false, c)), InputPass::Early);
    EXPECT_EQ(take(), (Strings{"aim 1 (-1.00, 0.00) 0.67", "release 1 (-1.00, 0.00) 0.67"}));

    // A touch elsewhere, then the mouse over the attack button.
    finger(0, Phase::Press, {640, 100});
    finger(0, Phase::Release, {640, 100});
    h.clock().advance_ms(300);
    send(mouse(1, true, centre(attack)));
    send(mouse(1, false, centre(attack)));
    EXPECT_TRUE(take().empty());
    h.clock().advance_ms(300);
    send(mouse(1, true, centre(attack)));
    send(mouse(1, false, centre(attack)));
    EXPECT_EQ(take(), (Strings{"attack on", "attack off"}));

    // The touch screen's emulated mouse says so itself.
    engine::MouseButtonEvent emulated = mouse(1, true, centre(attack));
    // The quiet time after the touch has passed by now, so it is this flag that gets the press
    // refused.
    emulated.from_touch = true;
    EXPECT_NE(send(emulated), InputPass::Early);
}

TEST_F(Fingers, BlockingLetsGoWithoutCasting) {
    const Vector2 c = centre(aimed);
    finger(0, Phase::Press, centre(attack));
    finger(1, Phase::Press, centre(attack));
    finger(2, Phase::Press, c);
    drag(2, c + Vector2(-80, 0));
    send(input_test::touch(3, Phase::Press, {200, 500}));  // the stick takes this one
    ASSERT_TRUE(stick->active);
    // Drops the signals of the setup, two "attack on" and one aim, so that the next check sees the
    // blocking alone.
    take();

    fingers->set_bloqueado(true);
    // The aim that finger 2 held ends without any release signal, unlike in end_fingers(), which
    // does send one.
    EXPECT_EQ(take(), (Strings{"attack off"}));  // once, for both fingers
    EXPECT_EQ(fingers->fingers_down(), 0u);
    EXPECT_FALSE(attack->forced_down());
    EXPECT_FALSE(aimed->forced_down());
    EXPECT_FALSE(hint->is_visible());
    EXPECT_TRUE(stick->bloqueado);
    EXPECT_FALSE(stick->active);
    fingers->set_bloqueado(true);  // no change, nothing again
    EXPECT_TRUE(take().empty());

    // While blocked nothing is taken, and the later lifts say nothing.
    EXPECT_NE(finger(4, Phase::Press, centre(plain)), InputPass::Early);
    EXPECT_NE(finger(0, Phase::Release, centre(attack)), InputPass::Early);
    finger(2, Phase::Release, c);
    fingers->set_bloqueado(false);
    EXPECT_FALSE(stick->bloqueado);
    // Finger 1 went down before the block and lifts after it. Blocking has forgotten it, so no
    // second "attack off" comes.
    finger(1, Phase::Release, centre(attack));
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(finger(5, Phase::Press, centre(plain)), InputPass::Early);
    EXPECT_EQ(take(), (Strings{"skill 2"}));
}

// Here the held aim does cast: 75 px up is half of 150, so the release carries 0.50. Finger 2 adds
// nothing, as its plain skill already fired on the press.
TEST_F(Fingers, LayoutChangeEndsEveryFingerAsIfLifted) {
    const Vector2 c = centre(aimed);
    finger(0, Phase::Press, centre(attack));
    finger(1, Phase::Press, c);
    h.clock().advance_ms(20);
    drag(1, c + Vector2(0, -75));
    finger(2, Phase::Press, centre(plain));
    take();
    fingers->end_fingers();
    EXPECT_EQ(take(), (Strings{"attack off", "release 1 (0.00, -1.00) 0.50"}));
    EXPECT_EQ(fingers->fingers_down(), 0u);
    EXPECT_FALSE(hint->is_visible());
}

TEST_F(Fingers, CancelledTouchCastsNothing) {
    const Vector2 c = centre(aimed);
    finger(0, Phase::Press, c);
    // A lift here would have been a tap and cast the skill. The cancel is consumed but stays
    // silent, since no aim had begun.
    EXPECT_EQ(finger(0, Phase::Cancel, c), InputPass::Early);
    finger(1, Phase::Press, c);
    drag(1, c + Vector2(-50, 0));
    // Once an aim has been announced it must also be closed, so a release follows, marked as
    // cancelled.
    finger(1, Phase::Cancel, c);
    EXPECT_EQ(take(), (Strings{"aim 1 (-1.00, 0.00) 0.33", "release 1 (-1.00, 0.00) 0.33 cancel"}));
}

TEST_F(Fingers, NothingOutsideTheTouchLayoutOrWhileHidden) {
    fingers->touch_layout = false;
    EXPECT_NE(finger(0, Phase::Press, centre(plain)), InputPass::Early);
    // Switched back on first, so that the next refusal can come from the hidden host alone.
    fingers->touch_layout = true;
    host->hide();
    EXPECT_NE(finger(0, Phase::Press, centre(plain)), InputPass::Early);
    EXPECT_TRUE(take().empty());
}
