/*
 * Draws an item by copying a stored picture of its draw list. `draw` finds the visible area, asks
 * `current` whether the picture still serves, has `bake` make a new one if not, then copies it at
 * a whole-pixel offset. `current` compares against the state saved after a bake, so anything new
 * that affects the pixels must be both saved and compared. False from `draw` leaves the replay to
 * the caller.
 */
#include "engine/scene/item_picture.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/canvas.hpp"
#include "engine/render/render_target.hpp"
#include "engine/render/renderer.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

bool near(Vector2 a, Vector2 b) {
    return std::fabs(a.x - b.x) < 1e-5f && std::fabs(a.y - b.y) < 1e-5f;
}

Vector2i rounded(Vector2 v) {
    return Vector2i(static_cast<int>(std::lround(v.x)), static_cast<int>(std::lround(v.y)));
}

bool contains(Rect2i outer, Rect2i inner) {
    return inner.position.x >= outer.position.x && inner.position.y >= outer.position.y &&
           inner.position.x + inner.size.x <= outer.position.x + outer.size.x &&
           inner.position.y + inner.size.y <= outer.position.y + outer.size.y;
}

// A picture drawn onto transparent pixels holds its colours multiplied by
// their alpha; copies expect them plain.
void unpremultiply(Image& img) {
    uint8_t* p = img.data();
    size_t n = static_cast<size_t>(img.width()) * img.height();
    for (size_t i = 0; i < n; ++i, p += 4) {
        unsigned a = p[3];
        // Alpha 0 would divide by zero, and at 255 the colours are already plain.
        if (a == 0 || a == 255) continue;
        // Half of alpha is added to round to nearest: 64 at alpha 128 becomes 16384 / 128 = 128.
        for (int c = 0; c < 3; ++c)
            p[c] = static_cast<uint8_t>(std::min(255u, (p[c] * 255u + a / 2) / a));
    }
}

}  // namespace

bool ItemPicture::current(const Renderer& renderer, const CanvasDraw& d, uint64_t generation,
                          Rect2i visible) const {
    if (!texture_ || generation != generation_) return false;
    if (renderer.id() != renderer_id_ || renderer.generation() != renderer_generation_)
        return false;
    // Only the axes must match; a moved origin is handled as a shift, as long as the moved picture
    // still covers what is visible.
    if (!near(d.transform.x, xf_.x) || !near(d.transform.y, xf_.y)) return false;
    if (!(d.modulate == modulate_) || d.filter != filter_) return false;
    Vector2i shift = rounded(d.transform.origin - xf_.origin);
    Rect2i moved{area_.position + shift, area_.size};
    return contains(moved, visible);
}

bool ItemPicture::bake(Renderer& renderer, const CanvasDraw& d, const DrawList& list,
                       Rect2i visible) {
    // With 800 visible pixels and a margin of 0.25, 200 are added on each side, making 1200.
    int mx = static_cast<int>(std::ceil(visible.size.x * margin_));
    int my = static_cast<int>(std::ceil(visible.size.y * margin_));
    Rect2i area{visible.position - Vector2i(mx, my), visible.size + Vector2i(2 * mx, 2 * my)};
    int cap = renderer.max_texture_size();
    // Over the texture limit the margin is given up first, then the picture.
    if (cap > 0 && (area.size.x > cap || area.size.y > cap)) area = visible;
    if (cap > 0 && (area.size.x > cap || area.size.y > cap)) return false;
    Transform2D xf = d.transform;
    // Puts the area's corner at the picture's pixel (0, 0).
    xf.origin -= Vector2(static_cast<float>(area.position.x), static_cast<float>(area.position.y));
    auto tex = RenderTarget::bake(renderer, area.size.x, area.size.y, [&](Renderer& r) {
        Canvas::replay(list, xf, d.modulate, d.filter, r);
    });
    if (!tex || !tex->image()) return false;
    Image img = *tex->image();
    unpremultiply(img);
    tex->set_image(std::move(img));
    texture_ = std::move(tex);
    area_ = area;
    // The screen transform is kept, not the shifted one, since later moves are measured from it.
    xf_ = d.transform;
    modulate_ = d.modulate;
    filter_ = d.filter;
    renderer_id_ = renderer.id();
    renderer_generation_ = renderer.generation();
    // The recorded copy uses the previous texture, so it must be recorded again even at an
    // unchanged position.
    copy_.clear();
    ++bakes_;
    return true;
}

bool ItemPicture::draw(Renderer& renderer, const CanvasDraw& d, const DrawList& list,
                       uint64_t generation) {
    // A graphics card draws the shapes faster than it hands a picture back.
    if (!renderer.is_software()) return false;
    Vector2i out = renderer.output_size();
    Rect2i visible{{0, 0}, out};
    if (d.clip) visible = visible.intersection(*d.clip);
    // Nothing to show counts as drawn, which spares the caller a replay.
    if (visible.size.x <= 0 || visible.size.y <= 0) return true;
    if (!current(renderer, d, generation, visible)) {
        if (!bake(renderer, d, list, visible)) return false;
        generation_ = generation;
    }
    Vector2i at = area_.position + rounded(d.transform.origin - xf_.origin);
    if (copy_.empty() || at != copy_at_) {
        copy_.clear();
        copy_.draw_texture(texture_, Vector2(static_cast<float>(at.x), static_cast<float>(at.y)));
        copy_at_ = at;
    }
    // Transform, tint and filter are already in the picture, so the copy adds none.
    Canvas::replay(copy_, Transform2D(), Color(1, 1, 1, 1), TextureFilter::NEAREST, renderer,
                   d.clip);
    return true;
}

}  // namespace engine
