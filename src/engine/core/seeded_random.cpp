/*
 * Draws reals from the object's own generator: the top 53 bits divided by 2^53, which a double
 * holds exactly.
 */
#include "engine/core/seeded_random.hpp"

namespace engine {

double SeededRandom::randf() {
    return static_cast<double>(gen_() >> 11) / 9007199254740992.0;
}

double SeededRandom::randf_range(double from, double to) {
    return from + (to - from) * randf();
}

}  // namespace engine
