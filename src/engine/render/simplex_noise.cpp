/*
 * Shuffles a table from the seed, then sums fading gradient contributions from the three corners
 * of the triangle around each sampled point.
 */
#include "engine/render/simplex_noise.hpp"

#include <cmath>
#include <numeric>
#include <random>

namespace engine {

namespace {
constexpr float kGrad[8][2] = {{1, 1}, {-1, 1}, {1, -1}, {-1, -1},
                               {1, 0}, {-1, 0}, {0, 1},  {0, -1}};
}

SimplexNoise::SimplexNoise(uint32_t seed) {
    std::array<uint8_t, 256> p{};
    std::iota(p.begin(), p.end(), 0);
    // A fixed generator keeps the same seed giving the same picture everywhere.
    std::mt19937 rng(seed);
    // The standard fixes mt19937's sequence but not its distributions' results, so the plain
    // modulo keeps the shuffle portable.
    for (int i = 255; i > 0; --i) {
        int j = static_cast<int>(rng() % static_cast<uint32_t>(i + 1));
        std::swap(p[i], p[j]);
    }
    // Stored twice so that nested lookups need no wrapping: the largest index is 255 + 1 + 255 =
    // 511.
    for (int i = 0; i < 512; ++i) perm_[i] = p[i & 255];
}

float SimplexNoise::sample(float xin, float yin) const {
    const float F2 = 0.5f * (std::sqrt(3.0f) - 1.0f);
    const float G2 = (3.0f - std::sqrt(3.0f)) / 6.0f;
    float s = (xin + yin) * F2;
    int i = static_cast<int>(std::floor(xin + s));
    int j = static_cast<int>(std::floor(yin + s));
    float t = (i + j) * G2;
    float x0 = xin - (i - t), y0 = yin - (j - t);
    int i1 = x0 > y0 ? 1 : 0, j1 = x0 > y0 ? 0 : 1;
    float x1 = x0 - i1 + G2, y1 = y0 - j1 + G2;
    float x2 = x0 - 1.0f + 2.0f * G2, y2 = y0 - 1.0f + 2.0f * G2;
    // The mask also wraps negative cells, -1 becoming 255.
    int ii = i & 255, jj = j & 255;
    int gi[3] = {perm_[ii + perm_[jj]] & 7, perm_[ii + i1 + perm_[jj + j1]] & 7,
                 perm_[ii + 1 + perm_[jj + 1]] & 7};
    float xs[3] = {x0, x1, x2}, ys[3] = {y0, y1, y2};
    float n = 0.0f;
    for (int k = 0; k < 3; ++k) {
        // A corner stops contributing once its squared distance reaches 0.5.
        float tt = 0.5f - xs[k] * xs[k] - ys[k] * ys[k];
        if (tt <= 0.0f) continue;
        tt *= tt;
        n += tt * tt * (kGrad[gi[k]][0] * xs[k] + kGrad[gi[k]][1] * ys[k]);
    }
    return 70.0f * n;
}

}  // namespace engine
