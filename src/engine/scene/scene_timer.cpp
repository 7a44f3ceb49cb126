/*
 * Counts frame time down to a single end, fired or stopped; either one sets the shared `state_`
 * that waiters poll.
 */
#include "engine/scene/scene_timer.hpp"

#include "engine/scene/node.hpp"

namespace engine {

SceneTimer::SceneTimer(double seconds, NodeRef bound, bool is_bound, bool process_always)
    : bound_(std::move(bound)),
      time_left_(seconds > 0.0 ? seconds : 0.0),
      is_bound_(is_bound),
      process_always_(process_always) {}

bool SceneTimer::target_gone() const {
    // An unbound timer also has an empty ref, so the flag tells it from one whose node has gone.
    if (!is_bound_) return false;
    Node* n = bound_.get();
    return !n || n->is_queued_for_deletion();
}

void SceneTimer::stop() {
    if (stopped_ || fired_) return;
    stopped_ = true;
    *state_ = 1;
}

bool SceneTimer::step(double dt) {
    if (stopped_ || fired_) return false;
    if (target_gone()) {
        stop();
        return false;
    }
    time_left_ -= dt > 0.0 ? dt : 0.0;
    if (time_left_ > 0.0) return true;
    time_left_ = 0.0;
    // Marked before `timeout` is emitted, so a handler that calls `stop()` changes nothing.
    fired_ = true;
    *state_ = 1;
    timeout.emit();
    return false;
}

PollWait SceneTimer::wait_timeout() const {
    return wait_flag(state_);
}

}  // namespace engine
