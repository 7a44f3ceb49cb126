/*
 * Decides which notice the banner shows, for how long, and which important ones wait. show_message
 * either displays a message at once, drops it or queues it. advance, given the elapsed seconds,
 * ends the hold, takes the next message from the queue or runs the fade.
 */
#include "game/hud/banner_queue.hpp"

#include <algorithm>

namespace hud {

void BannerQueue::show_message(std::string text, engine::Color color, bool big, int priority) {
    Message m{std::move(text), color, big, priority < 0 ? (big ? 2 : 1) : priority};
    if (!shown_) {
        display(std::move(m));
        return;
    }
    if (shown_->prio < 2) {
        if (m.prio >= shown_->prio) display(std::move(m));
        return;
    }
    if (m.prio < 2) return;
    for (const Message& q : queue_)
        if (q.text == m.text) return;
    // Goes before the first lower priority, so equal ones keep their order of arrival: 3 put into
    // 4, 3, 2 gives 4, 3, 3, 2.
    auto at = std::find_if(queue_.begin(), queue_.end(),
                           [&](const Message& q) { return q.prio < m.prio; });
    queue_.insert(at, std::move(m));
    if (queue_.size() > MAX_QUEUE) queue_.pop_back();
}

void BannerQueue::display(Message m) {
    hold_left_ = m.big ? HOLD_BIG : m.prio >= 2 ? HOLD_HIGH : HOLD;
    // With others waiting, a big message holds 0.8 s instead of 1.4.
    if (!queue_.empty()) hold_left_ = std::min(hold_left_, HOLD_WHILE_WAITING);
    fade_left_ = 0;
    alpha_ = 1;
    shown_ = m;
    displayed_ = std::move(m);
    ++generation_;
}

void BannerQueue::advance(double dt) {
    if (shown_) {
        hold_left_ -= dt;
        if (hold_left_ > 0) return;
        shown_.reset();
        if (!queue_.empty()) {
            Message next = std::move(queue_.front());
            queue_.pop_front();
            display(std::move(next));
        } else {
            fade_left_ = FADE;
        }
        return;
    }
    if (fade_left_ <= 0) return;
    fade_left_ = std::max(0.0, fade_left_ - dt);
    alpha_ = static_cast<float>(fade_left_ / FADE);
}

}  // namespace hud
