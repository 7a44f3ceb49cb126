/*
 * Computes gradients and tiling noise pixel by pixel on the CPU. Both gradient makers reduce a
 * pixel's centre to a position t in [0, 1] and let gradient_color_at pick the colour. The noise is
 * made as floats first, and make_noise_image only turns those into grey pixels, which rounds them
 * to 8 bits.
 */
#include "engine/render/image_generators.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/simplex_noise.hpp"

namespace engine {

Color gradient_color_at(const std::vector<GradientStop>& stops, float t) {
    if (stops.empty()) return Color(0, 0, 0, 0);
    if (t <= stops.front().offset) return stops.front().color;
    // The first stop at or past t closes the interval: between stops at 0.2 and 0.6, t = 0.3 gives
    // w = 0.25. Two stops sharing an offset make a hard edge, the earlier colour holding up to and
    // including it and the later one starting just after.
    for (size_t i = 1; i < stops.size(); ++i) {
        if (t <= stops[i].offset) {
            float span = stops[i].offset - stops[i - 1].offset;
            float w = span > 0.0f ? (t - stops[i - 1].offset) / span : 1.0f;
            return stops[i - 1].color.lerp(stops[i].color, w);
        }
    }
    return stops.back().color;
}

Image make_linear_gradient(int width, int height, const std::vector<GradientStop>& stops,
                           Vector2 from, Vector2 to) {
    Image img(width, height);
    Vector2 d = to - from;
    float len2 = d.length_squared();
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            Vector2 p(x + 0.5f, y + 0.5f);
            // Dividing by the squared length makes t run from 0 at `from` to 1 at `to`: for (0, 0)
            // to (10, 0), pixel column 2 has its centre at 2.5 and gets 25 / 100 = 0.25.
            // Coinciding points give t = 0 everywhere.
            float t = len2 > 0.0f ? (p - from).dot(d) / len2 : 0.0f;
            img.set_pixel(x, y, gradient_color_at(stops, std::clamp(t, 0.0f, 1.0f)));
        }
    }
    return img;
}

Image make_radial_gradient(int width, int height, const std::vector<GradientStop>& stops,
                           Vector2 center, float radius) {
    Image img(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            float dist = Vector2(x + 0.5f, y + 0.5f).distance_to(center);
            // A radius of zero or less puts every pixel at the outer end of the gradient.
            float t = radius > 0.0f ? dist / radius : 1.0f;
            img.set_pixel(x, y, gradient_color_at(stops, std::clamp(t, 0.0f, 1.0f)));
        }
    }
    return img;
}

std::vector<float> make_seamless_noise(int width, int height, const NoiseParams& params) {
    width = std::max(0, width);
    height = std::max(0, height);
    std::vector<float> out(static_cast<size_t>(width) * height);
    SimplexNoise noise(params.seed);
    auto fbm = [&](float x, float y) {
        float sum = 0.0f, amp = 1.0f, norm = 0.0f, f = params.frequency;
        // At least one octave runs, so norm starts from 1. Dividing by the summed amplitudes keeps
        // the range independent of the octave count: three octaves at gain 0.5 divide by 1.75.
        for (int o = 0; o < std::max(1, params.octaves); ++o) {
            sum += amp * noise.sample(x * f, y * f);
            norm += amp;
            amp *= params.gain;
            f *= params.lacunarity;
        }
        return sum / norm;
    };
    // At most half of each side fades, so the first row and column remain pure noise for the far
    // edges to meet. With width 100 and blend 0.3 the fade starts at x = 70 and is halfway at x =
    // 85.
    float blend = std::clamp(params.border_blend, 0.0f, 0.5f);
    float bw = blend * width, bh = blend * height;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            // Cross-fade the last stretch of each axis with the noise one period
            // back, so the right edge continues into the left one.
            float wx = bw > 0.0f ? std::clamp((x - (width - bw)) / bw, 0.0f, 1.0f) : 0.0f;
            float wy = bh > 0.0f ? std::clamp((y - (height - bh)) / bh, 0.0f, 1.0f) : 0.0f;
            // Outside those stretches the samples one period back weigh nothing.
            float fx = static_cast<float>(x), fy = static_cast<float>(y);
            float top = fbm(fx, fy);
            if (wx > 0.0f) top += (fbm(fx - width, fy) - top) * wx;
            float v = top;
            // In the corner where both fades overlap, four samples are mixed: along x at each of
            // two heights, then along y.
            if (wy > 0.0f) {
                float bottom = fbm(fx, fy - height);
                if (wx > 0.0f) bottom += (fbm(fx - width, fy - height) - bottom) * wx;
                v += (bottom - top) * wy;
            }
            out[static_cast<size_t>(y) * width + x] = std::clamp(v * 0.5f + 0.5f, 0.0f, 1.0f);
        }
    }
    return out;
}

Image make_noise_image(int width, int height, const NoiseParams& params) {
    std::vector<float> n = make_seamless_noise(width, height, params);
    Image img(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            float v = n[static_cast<size_t>(y) * width + x];
            img.set_pixel(x, y, Color(v, v, v, 1.0f));
        }
    return img;
}

}  // namespace engine
