/*
 * Answers the clock's ticks from a replaceable source function when one is set, else from the
 * steady clock in microseconds since its first reading.
 */
#include "engine/core/clock.hpp"

#include <chrono>

namespace engine {

namespace {

std::function<uint64_t()>& source() {
    static std::function<uint64_t()> s;
    return s;
}

uint64_t steady_usec() {
    static const auto start = std::chrono::steady_clock::now();
    return static_cast<uint64_t>(std::chrono::duration_cast<std::chrono::microseconds>(
                                     std::chrono::steady_clock::now() - start)
                                     .count());
}

}  // namespace

uint64_t Clock::ticks_usec() { return source() ? source()() : steady_usec(); }

void Clock::set_source(std::function<uint64_t()> usec_source) { source() = std::move(usec_source); }

ManualClock::ManualClock(uint64_t start_usec) : now_(start_usec) {
    // The source keeps a pointer to this object, so the destructor must take it out again.
    Clock::set_source([this] { return now_; });
}

// Goes back to the steady clock, not to a source set earlier.
ManualClock::~ManualClock() { Clock::set_source({}); }

}  // namespace engine
