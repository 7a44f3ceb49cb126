#pragma once

#include <cmath>
#include <cstdint>
#include <tuple>
#include <vector>

#include "engine/core/clock.hpp"
#include "engine/core/random.hpp"
#include "engine/core/signal.hpp"
#include "engine/input/input_event.hpp"
#include "engine/scene/scene_tree.hpp"

namespace testing_support {

// A scene tree without a window on a hand-driven clock: each step advances
// the clock by the frame time, then runs one frame. The process-wide generator
// starts from a fixed seed, so what a scene draws from it repeats run to run.
class SceneHarness {
  public:
    SceneHarness() { engine::Random::seed(SEED); }
    static constexpr uint64_t SEED = 1;

    engine::SceneTree& tree() { return tree_; }
    engine::Node* root() { return tree_.root(); }
    engine::ManualClock& clock() { return clock_; }

    void step(double dt = 1.0 / 60.0, int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            clock_.advance_us(static_cast<uint64_t>(std::llround(dt * 1e6)));
            tree_.frame(dt);
        }
    }

    // Queued for the next frame's input stage.
    void inject(engine::InputEvent ev) { tree_.push_input(std::move(ev)); }
    void key(int physical, bool pressed) {
        engine::KeyEvent k;
        k.physical = physical;
        k.keycode = physical;
        k.pressed = pressed;
        inject(k);
    }
    void click(engine::Vector2 at, int button = 1) {
        engine::MouseButtonEvent m;
        m.button = button;
        m.position = at;
        m.pressed = true;
        inject(m);
        m.pressed = false;
        inject(m);
    }

  private:
    engine::ManualClock clock_;  // before the tree: waits read it while the tree goes
    engine::SceneTree tree_;
};

// Records every emission of a signal.
template <class... Args>
class SignalSpy {
  public:
    explicit SignalSpy(engine::Signal<Args...>& s) {
        c_ = s.connect([this](Args... a) { calls.emplace_back(a...); });
    }
    size_t count() const { return calls.size(); }
    std::vector<std::tuple<std::decay_t<Args>...>> calls;

  private:
    engine::ScopedConnection c_;
};

}  // namespace testing_support
