#pragma once

#include <cstdint>
#include <random>

namespace engine {

// The process-wide generator for everything outside the simulation (the
// simulation has its own seeded generator). Tests seed it for repeatable runs.
class Random {
public:
    static void seed(uint64_t s);
    static void randomize();
    static uint32_t randi();
    static float randf();  // [0, 1)
    static double randf_range(double from, double to);
    static int64_t randi_range(int64_t from, int64_t to);  // inclusive

private:
    static std::mt19937_64& gen();
};

}  // namespace engine
