#pragma once

#include <cstdint>

namespace sim {

// Hits of one spell counted on one target by the "crescente" twist.
struct TwistCounter {
    int64_t n = 0;   // hits counted
    int64_t tk = 0;  // world tick of the last counted hit
};

}  // namespace sim
