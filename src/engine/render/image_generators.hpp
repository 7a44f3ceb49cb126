#pragma once

#include <cstdint>
#include <vector>

#include "engine/core/math_types.hpp"
#include "engine/render/image.hpp"

namespace engine {

// One stop of a gradient: `offset` in [0, 1], stops sorted by offset.
struct GradientStop {
    float offset = 0.0f;
    Color color;
};

// Colour at `t` between sorted stops (clamped at both ends).
Color gradient_color_at(const std::vector<GradientStop>& stops, float t);

// From `from` to `to` (pixel coordinates of the image): t is the projection on that segment.
Image make_linear_gradient(int width, int height, const std::vector<GradientStop>& stops,
                           Vector2 from, Vector2 to);
// t is the distance from `center` divided by `radius` (both in pixels).
Image make_radial_gradient(int width, int height, const std::vector<GradientStop>& stops,
                           Vector2 center, float radius);

struct NoiseParams {
    uint32_t seed = 7;
    float frequency = 0.007f;  // per pixel
    int octaves = 3;
    float lacunarity = 2.0f;
    float gain = 0.5f;
    float border_blend = 0.3f;  // share of each side cross-faded so the image tiles
};

// Simplex fBm in [0, 1], width*height values, row by row, tiling seamlessly.
std::vector<float> make_seamless_noise(int width, int height, const NoiseParams& params);
// The same as a grey image with opaque alpha.
Image make_noise_image(int width, int height, const NoiseParams& params);

}  // namespace engine
