#pragma once

#include <coroutine>
#include <vector>

#include "engine/scene/task.hpp"

namespace engine {

// Owns running tasks: destroying the scope (or `cancel_all`) destroys their
// frames, and none of them is resumed afterwards. A finished task is freed
// as soon as it returns.
class TaskScope {
  public:
    TaskScope() = default;
    ~TaskScope() { cancel_all(); }
    TaskScope(const TaskScope&) = delete;
    TaskScope& operator=(const TaskScope&) = delete;

    // Runs the task at once up to its first wait.
    void start(Task<void> task);
    void cancel_all();
    // Keeps the frames but never resumes them again (an owner about to go).
    void halt();
    bool halted() const { return halted_; }
    int running() const { return static_cast<int>(frames_.size()); }

  private:
    friend void detail::task_root_finished(TaskScope*, void*);
    void finished(void* frame_address);

    std::vector<std::coroutine_handle<>> frames_;
    bool halted_ = false;
};

}  // namespace engine
