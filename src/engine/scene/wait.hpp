#pragma once

#include <coroutine>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <tuple>
#include <type_traits>
#include <utility>

#include "engine/core/clock.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/scheduler.hpp"
#include "engine/scene/task.hpp"

namespace engine {

// The waits a Task can `co_await`. Each suspends the coroutine and hands it to
// the frame loop's scheduler, which resumes it in the first frame where the
// wait is over, as long as the owner of the task still exists.

namespace detail {

template <class P>
void suspend_on(std::coroutine_handle<P> h, std::function<bool()> ready,
                Connection connection = {}) {
    Scheduler::main().add(Scheduler::Wait{h, h.promise().alive, std::move(ready),
                                          std::move(connection), h.promise().root});
}

}  // namespace detail

// Waits `count` frames (at least one).
struct FramesWait {
    uint64_t count = 1;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        uint64_t until = Scheduler::main().frame() + (count == 0 ? 1 : count);
        detail::suspend_on(h, [until] { return Scheduler::main().frame() >= until; });
    }
    void await_resume() const noexcept {}
};

inline FramesWait next_frame() {
    return {1};
}
inline FramesWait wait_frames(uint64_t count) {
    return {count};
}

// Waits until the monotonic clock reaches a deadline (checked once per frame,
// so it always lasts at least until the next frame).
struct DeadlineWait {
    uint64_t deadline_usec = 0;
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        uint64_t until = deadline_usec;
        detail::suspend_on(h, [until] { return Clock::ticks_usec() >= until; });
    }
    void await_resume() const noexcept {}
};

inline DeadlineWait wait_until_usec(uint64_t deadline_usec) {
    return {deadline_usec};
}
inline DeadlineWait wait_msec(uint64_t ms) {
    return {Clock::ticks_usec() + ms * 1000};
}
inline DeadlineWait wait_seconds(double seconds) {
    uint64_t us = seconds > 0.0 ? static_cast<uint64_t>(seconds * 1e6 + 0.5) : 0;
    return {Clock::ticks_usec() + us};
}

// Waits until `ready` returns true (polled once per frame). `ready` must own
// what it reads: it may outlive the caller's locals.
struct PollWait {
    std::function<bool()> ready;
    bool await_ready() const { return ready && ready(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        detail::suspend_on(h,
                           ready ? std::move(ready) : std::function<bool()>([] { return true; }));
    }
    void await_resume() const noexcept {}
};

inline PollWait wait_until(std::function<bool()> ready) {
    return {std::move(ready)};
}

// Waits until `*flag` turns non-zero, or until its holder is gone.
inline PollWait wait_flag(std::weak_ptr<char> flag) {
    return wait_until([flag = std::move(flag)] {
        auto f = flag.lock();
        return !f || *f != 0;
    });
}

// Waits for the next emission of a signal and gives its arguments: nothing
// for a signal without any, the value for one, a tuple for more.
template <class... Args>
struct SignalWait {
    struct State {
        std::optional<std::tuple<std::decay_t<Args>...>> args;
    };
    Signal<Args...>* signal;
    std::shared_ptr<State> state = std::make_shared<State>();

    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        auto st = state;
        Connection c = signal->connect([st](Args... a) {
            if (!st->args) st->args.emplace(a...);
        });
        detail::suspend_on(
            h, [st] { return st->args.has_value(); }, c);
    }
    auto await_resume() {
        if constexpr (sizeof...(Args) == 0) {
            return;
        } else if constexpr (sizeof...(Args) == 1) {
            return std::get<0>(std::move(*state->args));
        } else {
            return std::move(*state->args);
        }
    }
};

template <class... Args>
SignalWait<Args...> wait_for(Signal<Args...>& signal) {
    return SignalWait<Args...>{&signal};
}

}  // namespace engine
