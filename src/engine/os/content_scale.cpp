#include "engine/os/content_scale.hpp"

#include <algorithm>
#include <cmath>

namespace engine {

ContentScale ContentScale::compute(Vector2i window, Vector2i base, ScaleMode mode) {
    ContentScale s;
    base = {std::max(1, base.x), std::max(1, base.y)};
    // A minimised window has no size: keep the base layout rather than a degenerate one.
    if (window.x <= 0 || window.y <= 0) {
        s.logical_size = base;
        return s;
    }
    s.factor = std::min(static_cast<float>(window.x) / static_cast<float>(base.x),
                        static_cast<float>(window.y) / static_cast<float>(base.y));
    // The axis that limits the factor keeps the base size exactly; the other grows.
    auto extent = [&](int win, int b) {
        return std::max(b, static_cast<int>(std::lround(static_cast<float>(win) / s.factor)));
    };
    s.logical_size = {extent(window.x, base.x), extent(window.y, base.y)};
    s.raster_scale = mode == ScaleMode::CANVAS ? s.factor : 1.0f;
    return s;
}

}  // namespace engine
