#include "engine/scene/task_scope.hpp"

#include <algorithm>

#include "engine/scene/running_task.hpp"

namespace engine {

namespace detail {
void task_root_finished(TaskScope* scope, void* frame_address) {
    scope->finished(frame_address);
}
}  // namespace detail

void TaskScope::start(Task<void> task) {
    if (!task.valid() || task.done()) return;
    auto h = task.release();
    auto& p = h.promise();
    p.life = std::make_shared<char>(halted_ ? 1 : 0);
    p.alive = p.life;
    p.scope = this;
    p.root = h.address();
    frames_.push_back(h);
    RunningTask run(h.address());
    h.resume();
}

void TaskScope::finished(void* frame_address) {
    auto it = std::find_if(frames_.begin(), frames_.end(),
                           [&](std::coroutine_handle<> h) { return h.address() == frame_address; });
    if (it == frames_.end()) return;
    std::coroutine_handle<> h = *it;
    frames_.erase(it);
    // Called from the frame's final suspension point, where destroying it is allowed.
    h.destroy();
}

void TaskScope::cancel_all() {
    // Destroying one frame may end others of this scope (their owner's locals):
    // take them one at a time.
    while (!frames_.empty()) {
        std::coroutine_handle<> h = frames_.back();
        frames_.pop_back();
        if (RunningTask::is_running(h.address())) {
            // Its owner is being freed by this very task: destroy it once it suspends.
            auto& p = Task<void>::Handle::from_address(h.address()).promise();
            p.scope = nullptr;
            if (p.life) *p.life = 1;
            RunningTask::orphan(h.address());
        } else {
            h.destroy();
        }
    }
}

void TaskScope::halt() {
    halted_ = true;
    for (auto h : frames_) {
        auto typed = Task<void>::Handle::from_address(h.address());
        if (typed.promise().life) *typed.promise().life = 1;
    }
}

}  // namespace engine
