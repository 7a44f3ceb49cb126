/*
 * Polls the stored waits once per call and drops, keeps or resumes each one, so coroutines
 * continue from here rather than from where their condition came true.
 */
#include "engine/scene/scheduler.hpp"

#include "engine/scene/running_task.hpp"

namespace engine {

Scheduler& Scheduler::main() {
    static Scheduler s;
    return s;
}

void Scheduler::resume_ready() {
    std::vector<Wait> current = std::move(waits_);
    waits_.clear();
    std::vector<Wait> keep;
    for (size_t i = 0; i < current.size(); ++i) {
        Wait& w = current[i];
        // Looked at just before resuming: an earlier resume may have ended this owner.
        auto life = w.alive.lock();
        if (!life || *life != 0) {
            w.connection.disconnect();
            continue;
        }
        if (!w.ready()) {
            keep.push_back(std::move(w));
            continue;
        }
        w.connection.disconnect();
        auto h = w.handle;
        // Released before resuming, so the token can expire as soon as the root frame is destroyed
        // during the run.
        life.reset();
        RunningTask run(w.root);
        h.resume();
    }
    for (auto& w : waits_) keep.push_back(std::move(w));
    waits_ = std::move(keep);
}

}  // namespace engine
