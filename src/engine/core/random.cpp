#include "engine/core/random.hpp"

#include <utility>

namespace engine {

// Owns the one generator that the other methods draw from, seeded from the system's random device
// on first use.
std::mt19937_64& Random::gen() {
    static std::mt19937_64 g(std::random_device{}());
    return g;
}

void Random::seed(uint64_t s) { gen().seed(s); }

void Random::randomize() { gen().seed(std::random_device{}()); }

uint32_t Random::randi() { return static_cast<uint32_t>(gen()() >> 32); }

// The 24 bits kept fit a float exactly, so the largest result, 16777215/16777216, never rounds up
// to 1.
float Random::randf() { return static_cast<float>(randi() >> 8) / 16777216.0f; }

double Random::randf_range(double from, double to) {
    return from + (to - from) * (static_cast<double>(gen()() >> 11) / 9007199254740992.0);
}

int64_t Random::randi_range(int64_t from, int64_t to) {
    if (from > to) std::swap(from, to);
    std::uniform_int_distribution<int64_t> d(from, to);
    return d(gen());
}

}  // namespace engine
