/*
 * Steps one 32-bit state and shapes each value into a fraction or a range; an added or dropped
 * draw shifts all later ones.
 */
#include "game/sim/rng.hpp"

namespace sim {

void Rng::set_seed(int64_t seed) {
    uint32_t s = static_cast<uint32_t>(seed);
    state = s * 2654435761u + 2654435769u;
    // Xorshift maps zero to zero, so it would never leave that state.
    if (state == 0) state = ZERO_GUARD;
    for (int i = 0; i < 4; ++i) next_u32();
}

uint32_t Rng::next_u32() {
    uint32_t x = state;
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    state = x;
    return x;
}

double Rng::randf() { return static_cast<double>(next_u32() >> 8) / 16777216.0; }

double Rng::rangef(double a, double b) { return a + (b - a) * randf(); }

int64_t Rng::rangei(int64_t a, int64_t b) {
    if (b <= a) return a;
    // The span is computed unsigned so that extreme bounds cannot overflow.
    uint64_t span = static_cast<uint64_t>(b) - static_cast<uint64_t>(a) + 1u;
    uint64_t r = next_u32();
    // For 3 to 6 the span is 4, and a draw of 10 gives 5. A span of 0 means it wrapped at the full
    // 64-bit range.
    return static_cast<int64_t>(static_cast<uint64_t>(a) + (span == 0 ? r : r % span));
}

}  // namespace sim
