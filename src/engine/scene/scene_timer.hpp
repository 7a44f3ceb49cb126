#pragma once

#include <memory>

#include "engine/core/signal.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/wait.hpp"

namespace engine {

// A one-shot timer run by the tree: `timeout` fires once, `time_left` seconds
// after it was made (counted in frame time). A timer bound to a node is
// dropped without firing when the node goes, and waits while the node cannot
// process; an unbound one runs while the tree is paused only if
// `process_always`.
class SceneTimer {
  public:
    SceneTimer(double seconds, NodeRef bound, bool is_bound, bool process_always = false);

    double time_left() const { return time_left_; }
    void set_time_left(double seconds) { time_left_ = seconds; }
    bool process_always() const { return process_always_; }
    bool is_bound() const { return is_bound_; }
    Node* target() const { return bound_.get(); }
    bool target_gone() const;

    // Drops the timer: it never fires.
    void stop();
    bool is_stopped() const { return stopped_; }
    bool has_fired() const { return fired_; }

    // Advances by `dt`; false once the timer fired or stopped.
    bool step(double dt);

    Signal<> timeout;
    // Resumes once the timer is over, whether it fired or was stopped.
    PollWait wait_timeout() const;

  private:
    NodeRef bound_;
    double time_left_;
    bool is_bound_;
    bool process_always_;
    bool stopped_ = false;
    bool fired_ = false;
    std::shared_ptr<char> state_ = std::make_shared<char>(0);  // non-zero once over
};

}  // namespace engine
