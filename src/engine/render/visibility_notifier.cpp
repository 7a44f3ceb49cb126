#include "engine/render/visibility_notifier.hpp"

namespace engine {

void VisibilityNotifier::update(Rect2 visible) {
    // Touching edges do not count: nothing of the rectangle would show.
    bool on = rect_.position.x < visible.end().x && visible.position.x < rect_.end().x &&
              rect_.position.y < visible.end().y && visible.position.y < rect_.end().y;
    if (on == on_screen_) return;
    on_screen_ = on;
    if (on) {
        screen_entered.emit();
    } else {
        screen_exited.emit();
    }
}

}  // namespace engine
