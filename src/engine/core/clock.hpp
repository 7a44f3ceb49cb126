#pragma once

#include <cstdint>
#include <functional>

namespace engine {

// The monotonic clock every wait and deadline reads. Tests replace its source
// with one they advance by hand.
class Clock {
public:
    static uint64_t ticks_usec();
    static uint64_t ticks_msec() { return ticks_usec() / 1000; }
    // An empty function restores the system's steady clock.
    static void set_source(std::function<uint64_t()> usec_source);
};

// A hand-driven clock source for tests: installs itself and restores the system
// clock when destroyed.
class ManualClock {
public:
    explicit ManualClock(uint64_t start_usec = 1'000'000);
    ~ManualClock();
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;
    void advance_ms(uint64_t ms) { now_ += ms * 1000; }
    void advance_us(uint64_t us) { now_ += us; }
    uint64_t now_us() const { return now_; }

private:
    uint64_t now_;
};

}  // namespace engine
