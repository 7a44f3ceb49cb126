/*
 * Turns a noise field into a white texture whose alpha is the thresholded noise, then covers a
 * visible area with copies of it. The threshold is applied once in the constructor; draw only
 * works out the scrolled grid and emits quads, so cover and softness cannot change later, while
 * wind, scale and tint can vary per call.
 */
#include "engine/render/noise_layer.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/draw_list.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {
float smoothstep(float e0, float e1, float x) {
    // Equal or reversed edges become a hard step, which also avoids dividing by zero.
    if (e1 <= e0) return x < e0 ? 0.0f : 1.0f;
    float t = std::clamp((x - e0) / (e1 - e0), 0.0f, 1.0f);
    return t * t * (3.0f - 2.0f * t);
}
// Tiles beyond this per frame mean a scale too small for the area: draw nothing.
constexpr int MAX_TILES = 4096;
}  // namespace

NoiseLayer::NoiseLayer(const std::vector<float>& noise, int width, int height, float cover,
                       float softness) {
    width = std::max(0, width);
    height = std::max(0, height);
    Image img(width, height);
    if (noise.size() >= static_cast<size_t>(width) * height) {
        // A larger cover lowers the threshold: cover 0.4 and softness 0.1 fade from 0.5 to 0.7, so
        // noise of 0.6 gets alpha 0.5. If `noise` is too short, the image stays transparent.
        float lo = 1.0f - cover - softness, hi = 1.0f - cover + softness;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                float a = smoothstep(lo, hi, noise[static_cast<size_t>(y) * width + x]);
                img.set_pixel(x, y, Color(1, 1, 1, a));
            }
        }
    }
    texture_ = Texture::from_image(std::move(img));
}

void NoiseLayer::draw(DrawList& list, Rect2 visible, float time, Vector2 wind, float scale,
                      Color tint, float strength) const {
    if (!(scale > 0.0f) || texture_->width() <= 0 || texture_->height() <= 0) return;
    // Whole pixels: tiles at fractional places overlap by a pixel after
    // rounding, which shows as dark seams.
    Vector2 tile(std::max(1.0f, std::round(texture_->size().x * scale)),
                 std::max(1.0f, std::round(texture_->size().y * scale)));
    Vector2 shift = wind * time;
    // The pattern repeats every tile, so whole tiles of travel can be dropped: with tiles of 256,
    // a shift of 600 becomes 88.
    shift = Vector2(std::round(std::fmod(shift.x, tile.x)), std::round(std::fmod(shift.y, tile.y)));
    // Tile origin nearest below the visible corner, in the scrolled grid.
    float ox = std::floor((visible.position.x - shift.x) / tile.x) * tile.x + shift.x;
    float oy = std::floor((visible.position.y - shift.y) / tile.y) * tile.y + shift.y;
    // Must come before the casts below, as converting a non-finite float to int is undefined.
    if (!std::isfinite(ox) || !std::isfinite(oy)) return;
    // Counts from the tile origin, not the visible corner: from -168 to a right edge at 790 is
    // 958, or 3.74 tiles of 256, so 4 are drawn.
    int nx = static_cast<int>(std::ceil((visible.end().x - ox) / tile.x));
    int ny = static_cast<int>(std::ceil((visible.end().y - oy) / tile.y));
    if (nx <= 0 || ny <= 0 || static_cast<long>(nx) * ny > MAX_TILES) return;
    Color c = tint.with_alpha(std::clamp(tint.a * strength, 0.0f, 1.0f));
    for (int j = 0; j < ny; ++j) {
        for (int i = 0; i < nx; ++i) {
            list.draw_texture_rect(texture_, Rect2{{ox + i * tile.x, oy + j * tile.y}, tile}, c);
        }
    }
}

}  // namespace engine
