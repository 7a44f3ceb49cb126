#pragma once

#include "engine/core/math_types.hpp"
#include "engine/core/signal.hpp"

namespace engine {

// Tells when a world rectangle comes into view and leaves it (to pause what
// nobody sees). Starts as not visible; `update` with the view's rectangle
// each frame emits on every change.
class VisibilityNotifier {
  public:
    explicit VisibilityNotifier(Rect2 rect = {}) : rect_(rect) {}

    void set_rect(Rect2 rect) { rect_ = rect; }
    Rect2 rect() const { return rect_; }
    bool is_on_screen() const { return on_screen_; }

    void update(Rect2 visible);

    Signal<> screen_entered;
    Signal<> screen_exited;

  private:
    Rect2 rect_;
    bool on_screen_ = false;
};

}  // namespace engine
