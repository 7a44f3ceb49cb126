#pragma once

#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "engine/core/math_types.hpp"

namespace hud {

// The timing of the HUD's centred notices: one shown at a time, a small
// queue ordered by priority for the important ones, and a fade at the end.
// Small notices (priority below 2) only ever replace one another.
class BannerQueue {
  public:
    static constexpr size_t MAX_QUEUE = 5;
    static constexpr double HOLD_BIG = 1.4;
    static constexpr double HOLD_HIGH = 1.1;
    static constexpr double HOLD = 0.9;
    static constexpr double HOLD_WHILE_WAITING = 0.8;
    static constexpr double FADE = 0.8;

    struct Message {
        std::string text;
        engine::Color color;
        bool big = false;
        int prio = 1;
    };

    // A negative priority is 2 for a big message, 1 for a small one.
    void show_message(std::string text, engine::Color color, bool big, int priority);
    void advance(double dt);

    // The banner that counts as shown (during its hold); none while fading.
    const std::optional<Message>& shown() const { return shown_; }
    // What is written on the banner, also while it fades.
    const Message& displayed() const { return displayed_; }
    float alpha() const { return alpha_; }
    const std::deque<Message>& queue() const { return queue_; }
    // Grows each time another message is put on the banner.
    uint64_t generation() const { return generation_; }

  private:
    void display(Message m);

    std::optional<Message> shown_;
    Message displayed_;
    std::deque<Message> queue_;
    double hold_left_ = 0;
    double fade_left_ = 0;
    float alpha_ = 0;
    uint64_t generation_ = 0;
};

}  // namespace hud
