#pragma once

#include <coroutine>
#include <exception>
#include <memory>
#include <optional>
#include <utility>

namespace engine {

class TaskScope;

namespace detail {

// State shared by every coroutine frame of one started task: `alive` expires
// when the root frame is destroyed, so waits of nested frames know too. The
// token's value turns non-zero when the owner halts its tasks: they are then
// never resumed, though their frames live until the owner goes.
struct TaskPromiseBase {
    std::shared_ptr<char> life;  // root frames only
    std::weak_ptr<char> alive;
    std::coroutine_handle<> continuation;  // the awaiting frame, for nested tasks
    TaskScope* scope = nullptr;            // root frames only
    void* root = nullptr;                  // address of the root frame

    std::suspend_always initial_suspend() noexcept { return {}; }
    void unhandled_exception() noexcept { std::terminate(); }
};

void task_root_finished(TaskScope* scope, void* frame_address);

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    std::coroutine_handle<> await_suspend(std::coroutine_handle<P> h) noexcept {
        TaskPromiseBase& p = h.promise();
        if (p.continuation) return p.continuation;
        // A finished root frees itself at once; its scope forgets it. An
        // orphaned root (its scope went while it ran) stays suspended here
        // until its run ends.
        if (p.scope) task_root_finished(p.scope, h.address());
        return std::noop_coroutine();
    }
    void await_resume() const noexcept {}
};

template <class T>
struct TaskPromise : TaskPromiseBase {
    std::optional<T> value;
    template <class U>
    void return_value(U&& v) {
        value.emplace(std::forward<U>(v));
    }
};

template <>
struct TaskPromise<void> : TaskPromiseBase {
    void return_void() {}
};

}  // namespace detail

// A frame-driven coroutine. It starts when a TaskScope (owned by a node or a
// service) starts it, or when another task awaits it; it then runs until its
// first wait. Destroying the owner destroys the frame: it is never resumed.
template <class T = void>
class Task {
  public:
    struct promise_type : detail::TaskPromise<T> {
        Task get_return_object() {
            return Task(std::coroutine_handle<promise_type>::from_promise(*this));
        }
        detail::FinalAwaiter final_suspend() noexcept { return {}; }
    };
    using Handle = std::coroutine_handle<promise_type>;

    Task() = default;
    explicit Task(Handle h) : h_(h) {}
    Task(Task&& o) noexcept : h_(std::exchange(o.h_, {})) {}
    Task& operator=(Task&& o) noexcept {
        if (this != &o) {
            if (h_) h_.destroy();
            h_ = std::exchange(o.h_, {});
        }
        return *this;
    }
    Task(const Task&) = delete;
    Task& operator=(const Task&) = delete;
    ~Task() {
        if (h_) h_.destroy();
    }

    bool valid() const { return static_cast<bool>(h_); }
    bool done() const { return h_ && h_.done(); }
    Handle release() { return std::exchange(h_, {}); }

    // Awaiting a task runs it inside the awaiting one, sharing its owner.
    struct Awaiter {
        Task task;
        bool await_ready() const noexcept { return !task.h_ || task.h_.done(); }
        template <class P>
        std::coroutine_handle<> await_suspend(std::coroutine_handle<P> parent) noexcept {
            auto& child = task.h_.promise();
            child.alive = parent.promise().alive;
            child.root = parent.promise().root;
            child.continuation = parent;
            return task.h_;
        }
        T await_resume() {
            if constexpr (!std::is_void_v<T>) return std::move(*task.h_.promise().value);
        }
    };
    Awaiter operator co_await() && noexcept { return Awaiter{std::move(*this)}; }

  private:
    Handle h_;
};

}  // namespace engine
