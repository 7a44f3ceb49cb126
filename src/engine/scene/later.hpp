#pragma once

#include <coroutine>
#include <memory>
#include <optional>
#include <utility>

#include "engine/scene/wait.hpp"

namespace engine {

// A value produced later (a reply to a request): the producer calls `set`
// once, and a task that `co_await`s it resumes on the next frame loop pass
// with a copy of the value. Copies share the same slot.
template <class T>
class Later {
  public:
    Later() : state_(std::make_shared<State>()) {}

    // The first value wins; later ones are ignored (false).
    bool set(T value) {
        if (state_->value) return false;
        state_->value.emplace(std::move(value));
        return true;
    }
    bool is_ready() const { return state_->value.has_value(); }
    // Only meaningful once ready.
    const T& value() const { return *state_->value; }

    struct Awaiter {
        std::shared_ptr<const void> keep;
        const std::optional<T>* slot;
        bool await_ready() const noexcept { return slot->has_value(); }
        template <class P>
        void await_suspend(std::coroutine_handle<P> h) {
            auto k = keep;
            auto s = slot;
            detail::suspend_on(h, [k, s] { return s->has_value(); });
        }
        T await_resume() const { return **slot; }
    };
    Awaiter operator co_await() const { return Awaiter{state_, &state_->value}; }

  private:
    struct State {
        std::optional<T> value;
    };
    std::shared_ptr<State> state_;
};

}  // namespace engine
