/*
 * Steps a scene frame by frame and checks when waiting coroutines resume, and that none resumes
 * once its owner is gone. A coroutine handed to start runs at once up to its first wait; after
 * that it moves on only while the test calls step, which advances both the frame count and the
 * injected clock. The coroutines are lambdas without captures: the lambda object is a temporary
 * that dies with the start statement, so state goes in as parameters, which live in the coroutine
 * frame. Results come back through references to the test's locals.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/scene/later.hpp"
#include "engine/scene/node.hpp"
#include "engine/scene/task_scope.hpp"
#include "engine/scene/wait.hpp"
#include "support/scene_harness.hpp"

using namespace engine;
using testing_support::SceneHarness;

namespace {

// Touches its own members after every wait: a resume after the node is freed
// is a use-after-free that AddressSanitizer reports.
class Waiter : public Node {
  public:
    using Node::Node;
    std::vector<std::string> steps;
    int* resumed_after_free = nullptr;

    Task<> frames_then_log(int n) {
        steps.push_back("start");
        co_await wait_frames(static_cast<uint64_t>(n));
        steps.push_back("after frames");
    }
};

// Suspends for one frame before giving the sum, so a coroutine that awaits it also loses a frame.
// The arguments are taken by value and so stay valid across the wait.
Task<int> add_later(int a, int b) {
    co_await next_frame();
    co_return a + b;
}

}  // namespace

TEST(Task, NextFrameResumesInTheFollowingFrame) {
    SceneHarness h;
    auto* w = h.root()->make_child<Waiter>("w");
    std::vector<uint64_t> frames;
    w->start([](SceneTree& t, std::vector<uint64_t>& out) -> Task<> {
        // Runs inside start, before the first step, which is why the list already holds 0 when
        // start returns.
        out.push_back(t.frame_count());
        co_await next_frame();
        out.push_back(t.frame_count());
        // Counts from the frame that resumed the coroutine: it woke in frame 1, so it wakes again
        // in frame 1 + 3 = 4.
        co_await wait_frames(3);
        out.push_back(t.frame_count());
    }(h.tree(), frames));
    EXPECT_EQ(frames, std::vector<uint64_t>{0});
    h.step(1.0 / 60.0, 5);
    EXPECT_EQ(frames, (std::vector<uint64_t>{0, 1, 4}));
    // The fifth step is past the last wait, so the coroutine has ended and must no longer be
    // counted as running.
    EXPECT_EQ(w->tasks().running(), 0);
}

TEST(Task, DeadlineOnInjectedClock) {
    SceneHarness h;
    auto* w = h.root()->make_child<Waiter>("w");
    bool done = false;
    w->start([](bool& d) -> Task<> {
        co_await wait_msec(100);
        d = true;
    }(done));
    // The clock goes 50, 99, then 100 ms: one millisecond short must not resume, and reaching the
    // deadline exactly must.
    h.step(0.05);
    EXPECT_FALSE(done);
    h.step(0.049);
    EXPECT_FALSE(done);
    h.step(0.001);
    EXPECT_TRUE(done);
}

TEST(Task, SignalWaitGivesArguments) {
    SceneHarness h;
    auto* w = h.root()->make_child<Waiter>("w");
    Signal<int, std::string> sig;
    Signal<> plain;
    std::vector<std::string> got;
    w->start([](Signal<int, std::string>& s, Signal<>& p, std::vector<std::string>& out) -> Task<> {
        // The emitted arguments come back as a pair to unpack. They are kept until the coroutine
        // resumes, so the 3 and "x" outlive the emit call that brought them.
        auto [n, text] = co_await wait_for(s);
        out.push_back(std::to_string(n) + text);
        co_await wait_for(p);
        out.push_back("plain");
    }(sig, plain, got));
    h.step();
    EXPECT_TRUE(got.empty());
    sig.emit(3, std::string("x"));
    sig.emit(4, std::string("y"));  // only the first emission counts
    // Resumed on the frame loop, not inside emit.
    EXPECT_TRUE(got.empty());
    h.step();
    EXPECT_EQ(got, std::vector<std::string>{"3x"});
    // The wait on this signal began in the step just above, when the first wait resumed, so the
    // emission has to come after that step.
    plain.emit();
    h.step();
    EXPECT_EQ(got, (std::vector<std::string>{"3x", "plain"}));
}

TEST(Task, AwaitsValueProducedLaterAndNestedTasks) {
    SceneHarness h;
    auto* w = h.root()->make_child<Waiter>("w");
    Later<std::string> reply;
    std::vector<std::string> got;
    // The parameter is a copy, yet setting the test's own object wakes the coroutine: copies share
    // one result.
    w->start([](Later<std::string> r, std::vector<std::string>& out) -> Task<> {
        std::string v = co_await r;
        out.push_back(v);
        int sum = co_await add_later(2, 3);
        out.push_back(std::to_string(sum));
    }(reply, got));
    h.step(1.0 / 60.0, 3);
    EXPECT_TRUE(got.empty());
    EXPECT_TRUE(reply.set("ok"));
    // A second set is refused and reports it by returning false; the waiting coroutine still gets
    // "ok".
    EXPECT_FALSE(reply.set("again"));
    h.step();
    EXPECT_EQ(got, std::vector<std::string>{"ok"});
    // The value and the sum arrive in different frames because add_later waits for a frame of its
    // own.
    h.step();
    EXPECT_EQ(got, (std::vector<std::string>{"ok", "5"}));
}

// The owner goes while its coroutine waits; each wait kind, and a nested task.
TEST(Task, OwnerFreedMidWaitIsNeverResumed) {
    enum class Kind { Frames, Deadline, Signal, Later, Nested, Halted };
    for (Kind kind :
         {Kind::Frames, Kind::Deadline, Kind::Signal, Kind::Later, Kind::Nested, Kind::Halted}) {
        SCOPED_TRACE(static_cast<int>(kind));
        SceneHarness h;
        auto* w = h.root()->make_child<Waiter>("w");
        Signal<> sig;
        Later<int> later;
        int resumed = 0;
        // Runs one wait chosen by the kind, then touches both the counter and the node, so a wrong
        // resume shows up even when the node's memory still looks valid.
        auto body = [](Waiter* self, Kind k, Signal<>& s, Later<int> l, int& count) -> Task<> {
            switch (k) {
                case Kind::Frames:
                    co_await wait_frames(2);
                    break;
                case Kind::Deadline:
                    co_await wait_msec(10);
                    break;
                case Kind::Signal:
                    co_await wait_for(s);
                    break;
                case Kind::Later:
                    (void)co_await l;
                    break;
                case Kind::Nested:
                    (void)co_await add_later(1, 1);
                    break;
                case Kind::Halted:
                    co_await next_frame();
                    break;
            }
            ++count;
            self->steps.push_back("resumed");  // a freed self would be caught here
        };
        w->start(body(w, kind, sig, later, resumed));
        // The raw pointer dangles once the node is freed; the reference can still be asked whether
        // the node lives.
        NodeRef ref = w->ref();
        if (kind == Kind::Halted) {
            // Queued: detached at once, its coroutines stop although it lives until the frame ends.
            w->queue_free();
        } else {
            w->queue_free();
            h.step();  // freed at the end of this frame
            EXPECT_FALSE(ref.alive());
        }
        // Fires what the Signal and Later kinds were waiting for, now that the owner is queued or
        // gone. The four steps that follow, 0.4 s in total, cover the two frames and the 10 ms
        // deadline of the others.
        sig.emit();
        later.set(1);
        h.step(0.1, 4);
        EXPECT_EQ(resumed, 0);
        EXPECT_FALSE(ref.alive());
    }
}

TEST(Task, ScopeOfAServiceCancelsOnDestruction) {
    SceneHarness h;
    int resumed = 0;
    {
        TaskScope scope;
        scope.start([](int& r) -> Task<> {
            co_await next_frame();
            ++r;
            co_await next_frame();
            ++r;
        }(resumed));
        EXPECT_EQ(scope.running(), 1);
        h.step();
        EXPECT_EQ(resumed, 1);
    }
    // The scope died at the brace above with the second wait pending, so the count stays at 1
    // however many frames pass.
    h.step(1.0 / 60.0, 3);
    EXPECT_EQ(resumed, 1);
}

TEST(Task, TaskFreeingAnotherOwnerInTheSameFrame) {
    // Two waits ready in the same frame: the first resumed coroutine frees the
    // owner of the second, which must then not run.
    SceneHarness h;
    // a starts before b, and the test relies on its wait being resumed first.
    auto* a = h.root()->make_child<Waiter>("a");
    auto* b = h.root()->make_child<Waiter>("b");
    int b_resumed = 0;
    a->start([](Node* other) -> Task<> {
        co_await next_frame();
        // The node itself stays in memory until the frame ends, so b's coroutine must be stopped
        // by the queueing and not by the destructor.
        other->queue_free();
    }(b));
    b->start([](int& r) -> Task<> {
        co_await next_frame();
        ++r;
    }(b_resumed));
    h.step(1.0 / 60.0, 3);
    EXPECT_EQ(b_resumed, 0);
}

TEST(Task, CoroutineThatFreesItsOwnerAtOnceEndsAtItsNextWait) {
    SceneHarness h;
    int after_free = 0;
    int resumed = 0;
    auto* w = h.root()->make_child<Waiter>("w");
    NodeRef ref = w->ref();
    // Frees the owner straight away (not queued), in the first run and after a wait.
    for (bool first_run : {true, false}) {
        SCOPED_TRACE(first_run);
        w->start([](Node* self, bool now, int& after, int& res) -> Task<> {
            if (!now) co_await next_frame();
            // Taking the node out of its parent hands over ownership, so the reset below destroys
            // it while its own coroutine is still running. From there on self dangles and must not
            // be used.
            std::unique_ptr<Node> gone = self->parent()->remove_child(self);
            gone.reset();
            ++after;  // the frame is still valid here
            // The owner is gone, so this wait is where the coroutine ends; the line after it must
            // not run.
            co_await next_frame();
            ++res;
        }(w, first_run, after_free, resumed));
        h.step(1.0 / 60.0, 3);
        EXPECT_FALSE(ref.alive());
        // The old node is destroyed, so the second round needs a new owner and a new reference to
        // watch it.
        w = h.root()->make_child<Waiter>("w");
        ref = w->ref();
    }
    EXPECT_EQ(after_free, 2);
    EXPECT_EQ(resumed, 0);
}
