/*
 * Builds a list of steps and plays it. The tween_* calls end in push(), which gives each tweener
 * the curve set at that moment and decides whether it joins the last step. step() advances the
 * current step and moves on while time allows. Finishing and killing both set the shared state_
 * that wait_finished() polls, but only finishing emits the signal.
 */
#include "engine/scene/tween.hpp"

#include <algorithm>

#include "engine/scene/node.hpp"

namespace engine {

Tween::Tween(NodeRef bound, bool is_bound) : bound_(std::move(bound)), is_bound_(is_bound) {}

Tween& Tween::add(std::function<void(double)> apply, std::function<void()> on_start,
                  double duration) {
    Tweener tw;
    tw.apply = std::move(apply);
    tw.on_start = std::move(on_start);
    tw.duration = std::max(0.0, duration);
    return push(std::move(tw));
}

Tween& Tween::tween_interval(double duration) {
    return add({}, {}, duration);
}

// Has zero duration, so it is over in the same pass that reaches it, even when no time is left.
Tween& Tween::tween_callback(std::function<void()> fn) {
    Tweener tw;
    tw.callback = std::move(fn);
    return push(std::move(tw));
}

Tween& Tween::push(Tweener tw) {
    tw.trans = trans_;
    tw.ease = ease_;
    // A step that has already started is never joined, since its on_start calls have run; the
    // tweener then opens a new step.
    bool join = (parallel_next_ || parallel_all_) && !steps_.empty() && !steps_.back().started;
    parallel_next_ = false;
    if (join) {
        steps_.back().tweeners.push_back(std::move(tw));
    } else {
        steps_.push_back(Step{});
        steps_.back().tweeners.push_back(std::move(tw));
    }
    return *this;
}

Tween& Tween::set_trans(TransitionType trans) {
    trans_ = trans;
    return *this;
}

Tween& Tween::set_ease(EaseType ease) {
    ease_ = ease;
    return *this;
}

Tween& Tween::parallel() {
    parallel_next_ = true;
    return *this;
}

Tween& Tween::set_parallel(bool on) {
    parallel_all_ = on;
    return *this;
}

Tween& Tween::chain() {
    parallel_next_ = false;
    parallel_all_ = false;
    return *this;
}

void Tween::kill() {
    if (killed_ || finished_) return;
    killed_ = true;
    *state_ = 1;
}

bool Tween::target_gone() const {
    if (!is_bound_) return false;
    Node* n = bound_.get();
    return !n || n->is_queued_for_deletion();
}

bool Tween::stop_if_gone() {
    if (killed_) return true;
    if (target_gone()) {
        kill();
        return true;
    }
    return false;
}

bool Tween::step(double dt) {
    if (!is_running() || stop_if_gone()) return false;
    if (dt < 0.0) dt = 0.0;
    while (current_ < steps_.size()) {
        Step& st = steps_[current_];
        if (!st.started) {
            st.started = true;
            for (size_t i = 0; i < st.tweeners.size(); ++i) {
                if (st.tweeners[i].on_start) st.tweeners[i].on_start();
            }
        }
        // Setters and callbacks may free the target or kill the tween.
        double longest = 0.0;
        bool all_done = true;
        for (size_t i = 0; i < steps_[current_].tweeners.size(); ++i) {
            Tweener& tw = steps_[current_].tweeners[i];
            if (tw.done) continue;
            double remaining = tw.duration - tw.elapsed;
            double advance = std::min(dt, remaining);
            // Taken before advancing, to find the unused time: with 0.1 and 0.3 seconds left and
            // dt 0.5, both tweeners end and 0.2 goes to the next step.
            longest = std::max(longest, remaining);
            tw.elapsed += advance;
            bool over = tw.elapsed >= tw.duration;
            if (over) tw.done = true;
            if (tw.apply) {
                // Zero duration counts as complete, which avoids dividing by zero.
                double t = tw.duration > 0.0 ? tw.elapsed / tw.duration : 1.0;
                tw.apply(ease(over ? 1.0 : t, tw.trans, tw.ease));
            }
            if (over && tw.callback) {
                // Copied because the callback may add steps to this tween, and growing the vector
                // would move the function while it runs.
                auto fn = tw.callback;
                fn();
            }
            if (stop_if_gone()) return false;
            if (!steps_[current_].tweeners[i].done) all_done = false;
        }
        if (!all_done) return true;
        // The time left over after this step goes to the next one.
        dt = std::max(0.0, dt - longest);
        ++current_;
    }
    // Set before emitting, so handlers already see the tween as over and a kill() from one does
    // nothing.
    finished_ = true;
    *state_ = 1;
    finished.emit();
    return false;
}

PollWait Tween::wait_finished() const {
    return wait_flag(state_);
}

}  // namespace engine
