/*
 * Checks the easing curves by value, then runs tweens and timers against a small node by stepping
 * the scene clock. A tween is built as a list of steps that run in turn, unless one is joined to
 * the step before it, and time left over from one step flows into the next. Tests read the
 * animated fields and count signals between clock steps. Tweens and timers made from a node stop
 * when it is freed, while those made from the tree without a target follow just the clock and the
 * pause state.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/easing.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/scene_timer.hpp"
#include "engine/scene/tween.hpp"
#include "support/scene_harness.hpp"

using namespace engine;
using testing_support::SceneHarness;
using testing_support::SignalSpy;

namespace {
// Gives the tweens plain fields to write, so a test can read the animated value directly.
struct Box : Node {
    using Node::Node;
    float alpha = 0.0f;
    Vector2 pos;
    // The returned function holds a raw pointer to this box, so it must not be called after the
    // box is freed.
    std::function<void(float)> alpha_setter() {
        return [this](float v) { alpha = v; };
    }
};
}  // namespace

TEST(Easing, EndpointsAndShapes) {
    // Eleven curves in four modes, 44 pairs, must start at 0 and end at 1. The plain formula of
    // some curves misses that: an exponential 2^(10(t-1)) gives about 0.001 at t = 0.
    for (auto trans : {TransitionType::Linear, TransitionType::Sine, TransitionType::Quint,
                       TransitionType::Quart, TransitionType::Quad, TransitionType::Expo,
                       TransitionType::Elastic, TransitionType::Cubic, TransitionType::Circ,
                       TransitionType::Bounce, TransitionType::Back}) {
        for (auto e : {EaseType::In, EaseType::Out, EaseType::InOut, EaseType::OutIn}) {
            EXPECT_DOUBLE_EQ(ease(0.0, trans, e), 0.0);
            EXPECT_DOUBLE_EQ(ease(1.0, trans, e), 1.0);
        }
    }
    // Ease-in is 0.5 * 0.5 = 0.25. Ease-out is the same curve mirrored, 1 - 0.25 = 0.75.
    EXPECT_DOUBLE_EQ(ease(0.5, TransitionType::Quad, EaseType::In), 0.25);
    EXPECT_DOUBLE_EQ(ease(0.5, TransitionType::Quad, EaseType::Out), 0.75);
    EXPECT_DOUBLE_EQ(ease(0.5, TransitionType::Cubic, EaseType::InOut), 0.5);
    EXPECT_LT(ease(0.2, TransitionType::Back, EaseType::In), 0.0);           // overshoots backwards
    EXPECT_DOUBLE_EQ(ease(2.0, TransitionType::Linear, EaseType::In), 1.0);  // clamped
}

TEST(Tween, SequentialParallelIntervalCallback) {
    SceneHarness h;
    auto* box = h.root()->make_child<Box>("box");
    std::vector<std::string> log;
    auto t = box->create_tween();
    t->tween_method<float>(box->alpha_setter(), 0.0f, 1.0f, 1.0);
    // Joins the step before it, so both start together and the group lasts as long as its longer
    // member, 1.0 s.
    t->parallel().tween_method<Vector2>([box](Vector2 p) { box->pos = p; }, {0, 0}, {10, 0}, 0.5);
    t->tween_interval(0.5);
    t->tween_callback([&] { log.push_back("done"); });
    SignalSpy<> finished(t->finished);

    // A quarter of the 1.0 s fade gives 0.25, while the 0.5 s move is already halfway, at 5 of 10.
    h.step(0.25);
    EXPECT_FLOAT_EQ(box->alpha, 0.25f);
    EXPECT_FLOAT_EQ(box->pos.x, 5.0f);
    h.step(0.5);
    EXPECT_FLOAT_EQ(box->alpha, 0.75f);
    EXPECT_FLOAT_EQ(box->pos.x, 10.0f);
    // 0.25 finishes the first step, the rest goes into the interval.
    h.step(0.5);
    EXPECT_FLOAT_EQ(box->alpha, 1.0f);
    EXPECT_TRUE(log.empty());
    // The interval had used 0.25 of its 0.5 s, so this step ends it. The callback takes no time
    // and runs in the same step, which also finishes the tween.
    h.step(0.25);
    EXPECT_EQ(log, std::vector<std::string>{"done"});
    EXPECT_EQ(finished.count(), 1u);
    EXPECT_TRUE(t->is_finished());
}

TEST(Tween, PropertyReadsStartWhenItsStepBeginsAndEases) {
    SceneHarness h;
    auto* box = h.root()->make_child<Box>("box");
    auto t = box->create_tween();
    t->tween_interval(0.5);
    t->set_trans(TransitionType::Quad).set_ease(EaseType::In);
    // No start value is given: the getter supplies it when this step begins, half a second into
    // the tween.
    t->tween_property<float>([box] { return box->alpha; }, box->alpha_setter(), 1.0f, 1.0);
    // A start read in the tween's first frame would be this 0.5, and the last check would then see
    // 0.5 + 0.5 * 0.25 = 0.625.
    box->alpha = 0.5f;
    h.step(0.25);
    box->alpha = 0.0f;  // changed before the property step starts
    h.step(0.25);       // the interval ends and the property step begins
    EXPECT_FLOAT_EQ(box->alpha, 0.0f);
    // Halfway through the 1.0 s step, the quadratic ease-in gives 0.5 * 0.5 = 0.25 of the way from
    // 0 to 1.
    h.step(0.5);
    EXPECT_FLOAT_EQ(box->alpha, 0.25f);
}

TEST(Tween, StopsWhenTargetFreedOrKilled) {
    SceneHarness h;
    auto* box = h.root()->make_child<Box>("box");
    // A local and not a field of the box, so it can still be read after the box is freed. The -1
    // tells a setter that never ran from one that wrote 0.
    float seen = -1.0f;
    auto t = box->create_tween();
    t->tween_method<float>([&seen](float v) { seen = v; }, 0.0f, 1.0f, 1.0);
    SignalSpy<> finished(t->finished);
    h.step(0.5);
    EXPECT_FLOAT_EQ(seen, 0.5f);
    box->queue_free();
    // The box is only queued at this point, but the tween must already stand still; had it run on,
    // seen would be 0.75.
    h.step(0.25);
    EXPECT_FLOAT_EQ(seen, 0.5f);
    h.step(1.0);
    EXPECT_FLOAT_EQ(seen, 0.5f);
    EXPECT_FALSE(t->is_running());
    EXPECT_EQ(finished.count(), 0u);

    auto* other = h.root()->make_child<Box>("other");
    auto k = other->create_tween();
    k->tween_method<float>(other->alpha_setter(), 0.0f, 1.0f, 1.0);
    h.step(0.5);
    // Killing leaves the value where it was and does not jump to the end value.
    k->kill();
    h.step(0.5);
    EXPECT_FLOAT_EQ(other->alpha, 0.5f);
}

TEST(Tween, WaitsWhilePausedAndCallbackMayFreeTarget) {
    SceneHarness h;
    auto* box = h.root()->make_child<Box>("box");
    auto t = box->create_tween();
    t->tween_method<float>(box->alpha_setter(), 0.0f, 1.0f, 1.0);
    h.tree().set_paused(true);
    h.step(0.5);
    EXPECT_FLOAT_EQ(box->alpha, 0.0f);
    h.tree().set_paused(false);
    // The half second spent paused is not caught up, so the fade stands at 0.5 and not at 1.0.
    h.step(0.5);
    EXPECT_FLOAT_EQ(box->alpha, 0.5f);

    auto* b2 = h.root()->make_child<Box>("b2");
    int after = 0;
    auto t2 = b2->create_tween();
    // Both callbacks take no time and would fit in one step. Once the first queues the target, the
    // second must be skipped, although the node still exists until the frame ends.
    t2->tween_callback([b2] { b2->queue_free(); });
    t2->tween_callback([&after] { ++after; });
    h.step(0.1);
    EXPECT_EQ(after, 0);
}

TEST(Tween, AwaitableEnd) {
    SceneHarness h;
    auto* box = h.root()->make_child<Box>("box");
    std::vector<std::string> log;
    box->start([](Box* b, std::vector<std::string>& out) -> Task<> {
        auto t = b->create_tween();
        t->tween_method<float>(b->alpha_setter(), 0.0f, 1.0f, 0.25);
        co_await t->wait_finished();
        out.push_back("tween over");
        auto timer = b->create_timer(0.375);
        co_await timer->wait_timeout();
        out.push_back("timer over");
    }(box, log));
    // Steps of 1/8 s keep the sums exact.
    h.step(0.125, 2);
    EXPECT_TRUE(log.empty());
    h.step(0.125);
    EXPECT_EQ(log, std::vector<std::string>{"tween over"});
    // The timer is made in the step that logged "tween over". Two further steps are not enough for
    // its 0.375 s and the wake-up, and the third is.
    h.step(0.125, 2);
    EXPECT_EQ(log, std::vector<std::string>{"tween over"});
    h.step(0.125);
    EXPECT_EQ(log, (std::vector<std::string>{"tween over", "timer over"}));
}

TEST(SceneTimer, FiresOnceBoundStopsWithTarget) {
    SceneHarness h;
    auto* box = h.root()->make_child<Box>("box");
    auto t = box->create_timer(0.5);
    SignalSpy<> fired(t->timeout);
    h.step(0.25);
    EXPECT_EQ(fired.count(), 0u);
    EXPECT_DOUBLE_EQ(t->time_left(), 0.25);
    h.step(0.25);
    EXPECT_EQ(fired.count(), 1u);
    h.step(1.0);
    EXPECT_EQ(fired.count(), 1u);

    auto t2 = box->create_timer(0.1);
    SignalSpy<> fired2(t2->timeout);
    box->queue_free();
    // Ten times longer than the timer needs, so silence here means it was stopped along with its
    // node and did not merely run late.
    h.step(1.0);
    EXPECT_EQ(fired2.count(), 0u);
    EXPECT_TRUE(t2->is_stopped());
}

TEST(SceneTimer, UnboundRunsWhilePausedOnlyWhenAlways) {
    SceneHarness h;
    // The null target ties the timer to no node, and the last argument lets it count while the
    // tree is paused.
    auto always = h.tree().create_timer(0.1, nullptr, true);
    auto pausable = h.tree().create_timer(0.1, nullptr, false);
    SignalSpy<> a(always->timeout), p(pausable->timeout);
    h.tree().set_paused(true);
    h.step(0.2);
    EXPECT_EQ(a.count(), 1u);
    EXPECT_EQ(p.count(), 0u);
    h.tree().set_paused(false);
    // Once the pause is lifted, 0.2 s covers the 0.1 s that the pausable timer needs.
    h.step(0.2);
    EXPECT_EQ(p.count(), 1u);
}
