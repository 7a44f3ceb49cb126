#pragma once

#include <concepts>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

#include "engine/core/signal.hpp"

namespace ui {

// An operation kept by something that outlives the screen that gave it (the
// loading overlay's buttons). Given with an owner, it runs only while that
// owner exists; without one, it must capture only values or handles. An
// empty operation does nothing.
class Operacao {
  public:
    Operacao() = default;
    template <class F>
    requires std::invocable<F&> &&(!std::same_as<std::decay_t<F>, Operacao>)Operacao(F&& fn)
        : fn_(std::forward<F>(fn)) {}
    Operacao(const engine::Trackable& dono, std::function<void()> fn)
        : fn_(std::move(fn)), dono_(dono.life_token()), com_dono_(true) {}

    // Empty, or its owner is gone.
    bool vazia() const { return !fn_ || (com_dono_ && dono_.expired()); }
    void operator()() const {
        if (!vazia()) fn_();
    }

  private:
    std::function<void()> fn_;
    std::weak_ptr<void> dono_;
    bool com_dono_ = false;
};

}  // namespace ui
