#pragma once

#include <array>
#include <cstdint>

namespace engine {

// 2D simplex noise with a permutation table drawn from a seed.
class SimplexNoise {
  public:
    explicit SimplexNoise(uint32_t seed);
    // About [-1, 1].
    float sample(float x, float y) const;

  private:
    std::array<uint8_t, 512> perm_{};
};

}  // namespace engine
