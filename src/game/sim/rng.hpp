#pragma once

#include <cstdint>

namespace sim {

// The world's seeded generator: 32-bit xorshift (13, 17, 5). Every random
// decision of a world draws from its one generator, so equal seeds and equal
// commands give equal runs.
class Rng {
public:
    static constexpr uint32_t ZERO_GUARD = 2463534242u;

    explicit Rng(int64_t seed = 1) { set_seed(seed); }

    // Mixes the low 32 bits of the seed, avoids the all-zero state and throws
    // the first four values away.
    void set_seed(int64_t seed);
    uint32_t next_u32();
    double randf();                        // [0, 1), one draw, 24 bits
    double rangef(double a, double b);     // [a, b), one draw
    int64_t rangei(int64_t a, int64_t b);  // [a, b]; no draw when b <= a

    uint32_t state = ZERO_GUARD;
};

}  // namespace sim
