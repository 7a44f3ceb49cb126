#pragma once

#include <cstdint>
#include <random>

namespace engine {

// A generator of its own for visuals that must repeat from a seed (a layer's
// particles, a screen's decor), apart from the process-wide one.
class SeededRandom {
  public:
    explicit SeededRandom(uint64_t seed = 1) : gen_(seed) {}

    void seed(uint64_t s) { gen_.seed(s); }
    double randf();                              // [0, 1)
    double randf_range(double from, double to);  // [from, to)

  private:
    std::mt19937_64 gen_;
};

}  // namespace engine
