/*
 * Spaces frame starts a whole period apart by keeping the earliest next start.
 */
#include "engine/os/frame_limiter.hpp"

namespace engine {

uint64_t FrameLimiter::wait_us(uint64_t now_us) {
    if (max_fps_ == 0) {
        started_ = false;
        return 0;
    }
    uint64_t period = 1000000ull / static_cast<uint64_t>(max_fps_);
    if (!started_ || now_us >= next_us_) {
        started_ = true;
        next_us_ = now_us + period;
        return 0;
    }
    // At 60 fps, 10000 us after a start at 0, the wait is 6666.
    uint64_t wait = next_us_ - now_us;
    next_us_ += period;
    return wait;
}

}  // namespace engine
