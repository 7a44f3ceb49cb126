#pragma once

#include "engine/core/signal.hpp"
#include "ui/cooldown.hpp"

namespace ui {

// A self-drawn control with a cooldown: starting one and each step of it
// redraw the control, and `pronto` is emitted in the step that ends it.
template <class Base>
class ComCooldown : public Base {
  public:
    using Base::Base;

    // Replaces any cooldown running; a time at or under `Cooldown::FIM` is none.
    void start_cooldown(double seconds) {
        cooldown_.start(seconds);
        this->queue_redraw();
    }
    bool is_ready() const { return cooldown_.is_ready(); }
    // Run once per frame with the frame time; nothing between cooldowns.
    void advance(double dt) {
        if (cooldown_.is_ready()) return;
        if (cooldown_.advance(dt)) pronto.emit();
        this->queue_redraw();
    }
    double cooldown_total() const { return cooldown_.total(); }
    double cooldown_left() const { return cooldown_.left(); }

    // The cooldown ended.
    engine::Signal<> pronto;

  protected:
    const Cooldown& cooldown() const { return cooldown_; }

  private:
    Cooldown cooldown_;
};

}  // namespace ui
