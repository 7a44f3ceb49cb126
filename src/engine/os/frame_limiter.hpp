#pragma once

#include <cstdint>

namespace engine {

// The frame-rate cap of the main loop: how long to sleep so that frames start
// no closer than 1 / max_fps apart. 0 means no cap.
class FrameLimiter {
  public:
    explicit FrameLimiter(int max_fps = 0) { set_max_fps(max_fps); }

    // Negative values are taken as no cap.
    void set_max_fps(int fps) { max_fps_ = fps > 0 ? fps : 0; }
    int max_fps() const { return max_fps_; }

    // Microseconds to wait before the next frame may start, given the time now;
    // marks that start. A loop that fell behind starts at once and does not
    // try to catch up with a burst of frames.
    uint64_t wait_us(uint64_t now_us);

  private:
    int max_fps_ = 0;
    uint64_t next_us_ = 0;
    bool started_ = false;
};

}  // namespace engine
