#pragma once

#include <functional>
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"
#include "engine/scene/easing.hpp"
#include "engine/scene/node_ref.hpp"
#include "engine/scene/wait.hpp"

namespace engine {

// A property tween: steps run one after another; the tweeners of one step run
// together. Properties are reached through setters, so any field can be
// tweened. A tween bound to a node stops for good when the node goes and waits
// while the node cannot process.
//
//   auto t = node->create_tween();
//   t->set_trans(TransitionType::Quad).set_ease(EaseType::Out);
//   t->tween_method<float>(set_alpha, 0.0f, 1.0f, 0.3);
//   t->parallel().tween_method<Vector2>(set_pos, a, b, 0.3);
//   t->tween_interval(1.0);
//   t->tween_callback([] { ... });
//   co_await t->wait_finished();
class Tween {
  public:
    // `bound` empty and `is_bound` false: a tween of the tree itself.
    explicit Tween(NodeRef bound = {}, bool is_bound = true);

    // Drives `setter` from `from` to `to` over `duration` seconds.
    template <class T>
    Tween& tween_method(std::function<void(T)> setter, T from, T to, double duration) {
        return add(
            [setter = std::move(setter), from, to](double w) { setter(lerp_value(from, to, w)); },
            {}, duration);
    }
    // Like tween_method, but starts from `getter()` read when the step begins.
    template <class T>
    Tween& tween_property(std::function<T()> getter, std::function<void(T)> setter, T to,
                          double duration) {
        auto from = std::make_shared<T>();
        return add(
            [setter = std::move(setter), from, to](double w) { setter(lerp_value(*from, to, w)); },
            [getter = std::move(getter), from] { *from = getter(); }, duration);
    }
    Tween& tween_interval(double duration);
    Tween& tween_callback(std::function<void()> fn);

    // Curve of the tweeners added after the call.
    Tween& set_trans(TransitionType trans);
    Tween& set_ease(EaseType ease);
    // The next tweener runs together with the previous one.
    Tween& parallel();
    // Every tweener added after it runs together with the previous one, until `chain`.
    Tween& set_parallel(bool on = true);
    // The next tweener starts a new step.
    Tween& chain();

    // Stops at once: no more setter calls, no `finished`.
    void kill();
    bool is_running() const { return !killed_ && !finished_; }
    bool is_finished() const { return finished_; }
    bool is_killed() const { return killed_; }

    // Advances by `dt` seconds; false once the tween is over (finished or killed).
    bool step(double dt);
    // True when the bound node is gone or queued for freeing.
    bool target_gone() const;
    // The node the tween waits on while paused (null when unbound or gone).
    Node* target() const { return bound_.get(); }

    // Emitted once, when the last step ends.
    Signal<> finished;
    // Resumes once the tween is over, whether it finished or was killed.
    PollWait wait_finished() const;

    static float lerp_value(float a, float b, double w) {
        return a + (b - a) * static_cast<float>(w);
    }
    static double lerp_value(double a, double b, double w) { return a + (b - a) * w; }
    static Vector2 lerp_value(Vector2 a, Vector2 b, double w) {
        return a.lerp(b, static_cast<float>(w));
    }
    static Color lerp_value(Color a, Color b, double w) { return a.lerp(b, static_cast<float>(w)); }

  private:
    struct Tweener {
        std::function<void(double)> apply;  // eased progress in
        std::function<void()> on_start;
        std::function<void()> callback;
        double duration = 0.0;
        double elapsed = 0.0;
        TransitionType trans = TransitionType::Linear;
        EaseType ease = EaseType::InOut;
        bool done = false;
    };
    struct Step {
        std::vector<Tweener> tweeners;
        bool started = false;
    };

    Tween& add(std::function<void(double)> apply, std::function<void()> on_start, double duration);
    Tween& push(Tweener tw);
    bool stop_if_gone();

    NodeRef bound_;
    bool is_bound_;
    std::vector<Step> steps_;
    size_t current_ = 0;
    TransitionType trans_ = TransitionType::Linear;
    EaseType ease_ = EaseType::InOut;
    bool parallel_next_ = false;
    bool parallel_all_ = false;
    bool killed_ = false;
    bool finished_ = false;
    std::shared_ptr<char> state_ = std::make_shared<char>(0);  // non-zero once over
};

}  // namespace engine
