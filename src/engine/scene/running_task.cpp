/*
 * Keeps a stack of running root frames and a list of orphaned ones, so that an orphaned frame is
 * destroyed only when its outermost marker goes.
 */
#include "engine/scene/running_task.hpp"

#include <algorithm>
#include <coroutine>
#include <vector>

namespace engine {

namespace {
std::vector<void*>& running() {
    static std::vector<void*> v;
    return v;
}
std::vector<void*>& orphans() {
    static std::vector<void*> v;
    return v;
}
}  // namespace

RunningTask::RunningTask(void* root_frame) : root_(root_frame) {
    running().push_back(root_frame);
}

RunningTask::~RunningTask() {
    auto& r = running();
    auto it = std::find(r.rbegin(), r.rend(), root_);
    // Removes the innermost entry: `base()` points one past a reverse iterator's element, hence
    // the `next`.
    if (it != r.rend()) r.erase(std::next(it).base());
    if (std::find(r.begin(), r.end(), root_) != r.end()) return;  // still running further out
    auto& o = orphans();
    auto oit = std::find(o.begin(), o.end(), root_);
    if (oit == o.end()) return;
    // Unlisted before `destroy()`, since destructors of the frame's locals may come back to these
    // lists.
    o.erase(oit);
    std::coroutine_handle<>::from_address(root_).destroy();
}

bool RunningTask::is_running(void* root_frame) {
    auto& r = running();
    return std::find(r.begin(), r.end(), root_frame) != r.end();
}

void RunningTask::orphan(void* root_frame) {
    if (std::find(orphans().begin(), orphans().end(), root_frame) == orphans().end())
        orphans().push_back(root_frame);
}

}  // namespace engine
