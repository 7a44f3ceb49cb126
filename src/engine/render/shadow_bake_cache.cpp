/*
 * Bakes a sheared silhouette cell into an upright picture and keeps the result for later draws.
 * get and bake both take their bounds from frame_of, so the offset that get stores agrees with the
 * pixels that bake wrote. A lookup either moves the entry to the front of the use list or bakes,
 * crops and inserts it, then trims from the back. The map, the use list and the byte total
 * describe the same entries and have to change together.
 */
#include "engine/render/shadow_bake_cache.hpp"

#include <algorithm>
#include <cmath>

#include "engine/render/texture.hpp"

namespace engine {

namespace {

// The uncropped bake: its top-left pixel from the corner, and its size
// (zero when nothing can be covered, or when it would be absurdly large).
struct Frame {
    Vector2i origin;
    Vector2i size;
};

// The bounds are rounded outwards to whole pixels, so partly covered edges stay inside. For a
// 32x48 size with kx 0.5 and ky 0.48, the shear reaches 24 across and 23.04 down, giving origin
// (0, 0) and size 56x24. A negative factor moves the origin left or up instead.
Frame frame_of(Vector2i size, float kx, float ky) {
    // The negated comparison turns away a NaN ky as well as zero, by which bake would divide.
    if (size.x <= 0 || size.y <= 0 || !(std::fabs(ky) > 0.0f)) return {};
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    // Far larger than any picture (a runaway transform): no bake.
    if (!(w + std::fabs(kx) * h < 16384.0f && std::fabs(ky) * h < 16384.0f)) return {};
    const int x0 = static_cast<int>(std::floor(std::min(0.0f, kx * h)));
    const int x1 = static_cast<int>(std::ceil(w + std::max(0.0f, kx * h)));
    const int y0 = static_cast<int>(std::floor(std::min(0.0f, ky * h)));
    const int y1 = static_cast<int>(std::ceil(std::max(0.0f, ky * h)));
    return {{x0, y0}, {x1 - x0, y1 - y0}};
}

}  // namespace

ShadowBakeCache& ShadowBakeCache::instance() {
    static ShadowBakeCache c;
    return c;
}

Image ShadowBakeCache::bake(const Image& silhouette, Rect2i cell, Vector2i size, bool flip_h,
                            float kx, float ky) {
    const Frame f = frame_of(size, kx, ky);
    const Vector2i dim = f.size;
    if (dim.x <= 0 || dim.y <= 0) return {};
    // Only what lies inside the picture is read.
    const int cx0 = std::max(0, cell.position.x), cy0 = std::max(0, cell.position.y);
    const int cx1 = std::min(silhouette.width(), cell.position.x + cell.size.x);
    const int cy1 = std::min(silhouette.height(), cell.position.y + cell.size.y);
    Image out(dim.x, dim.y);
    if (cx1 <= cx0 || cy1 <= cy0 || cell.size.x <= 0 || cell.size.y <= 0) return out;
    const float w = static_cast<float>(size.x), h = static_cast<float>(size.y);
    const float ox = static_cast<float>(f.origin.x), oy = static_cast<float>(f.origin.y);
    const float sx = static_cast<float>(cell.size.x) / w, sy = static_cast<float>(cell.size.y) / h;
    const uint8_t* src = silhouette.data();
    const int stride = silhouette.width() * 4;
    uint8_t* dst = out.data();
    for (int j = 0; j < dim.y; ++j) {
        // The pixel's centre, mapped back into the upright rectangle.
        const float v = (oy + static_cast<float>(j) + 0.5f) / ky;
        // Rounding outwards leaves rows whose centre misses the rectangle: with h 48 and ky 0.48,
        // row 23 maps to 23.5 / 0.48 = 48.96 and is skipped.
        if (!(v >= 0.0f && v < h)) continue;
        // The min keeps a product that rounds up to the cell's height on its last row.
        const int ty = cell.position.y + std::min(cell.size.y - 1, static_cast<int>(v * sy));
        if (ty < cy0 || ty >= cy1) continue;
        for (int i = 0; i < dim.x; ++i) {
            const float u = ox + static_cast<float>(i) + 0.5f - kx * v;
            if (!(u >= 0.0f && u < w)) continue;
            int tx = std::min(cell.size.x - 1, static_cast<int>(u * sx));
            // Mirrored before the cell's position is added, so the flip stays within the cell: in
            // one 32 wide, column 0 reads column 31.
            if (flip_h) tx = cell.size.x - 1 - tx;
            tx += cell.position.x;
            if (tx < cx0 || tx >= cx1) continue;
            uint8_t* p = dst + (static_cast<size_t>(j) * dim.x + i) * 4;
            p[0] = p[1] = p[2] = 255;
            p[3] = src[static_cast<size_t>(ty) * stride + tx * 4 + 3];
        }
    }
    return out;
}

std::optional<ShadowBakeCache::Baked> ShadowBakeCache::get(
    const std::shared_ptr<Texture>& silhouette, Rect2i cell, Vector2i size, bool flip_h, float kx,
    float ky) {
    if (!silhouette || !silhouette->image()) return std::nullopt;
    const Frame f = frame_of(size, kx, ky);
    const Vector2i dim = f.size;
    if (dim.x <= 0 || dim.y <= 0) return std::nullopt;
    // Checked in sizes, not bytes, so that a runaway size cannot overflow.
    if (static_cast<double>(dim.x) * dim.y * 4.0 > static_cast<double>(limit_)) return std::nullopt;
    // frame_of has already refused NaN shears, which would break the ordering the map relies on.
    const Key key{silhouette.get(), cell.position.x, cell.position.y, cell.size.x, cell.size.y,
                  size.x,           size.y,          flip_h,          kx,          ky};
    auto it = entries_.find(key);
    if (it != entries_.end()) {
        // A freed silhouette's address can be reused by a new one: check the owner.
        if (it->second.silhouette.lock() == silhouette) {
            // splice moves the list node without invalidating the iterator held in the entry.
            uses_.splice(uses_.begin(), uses_, it->second.use);
            return it->second.baked;
        }
        // The stale entry leaves the list as well as the map, otherwise the push below would list
        // the key twice.
        erase(it);
    }
    Image full = bake(*silhouette->image(), cell, size, flip_h, kx, ky);
    // Kept cropped to what is visible: frames leave wide clear margins.
    Entry e;
    e.silhouette = silhouette;
    const Rect2i used = full.get_used_rect();
    // A bake with nothing visible is still stored, with a null texture and zero bytes, so the next
    // request doesn't bake it again.
    if (used.size.x > 0 && used.size.y > 0) {
        e.baked.texture = Texture::from_image(full.get_region(used));
        e.baked.offset = {f.origin.x + used.position.x, f.origin.y + used.position.y};
        e.bytes = static_cast<size_t>(used.size.x) * used.size.y * 4;
    }
    uses_.push_front(key);
    e.use = uses_.begin();
    bytes_ += e.bytes;
    // Copied before the entry is moved into the map. The trim below stops short of the new entry:
    // it is at the front, and its uncropped size was already found to fit the limit.
    Baked out = e.baked;
    entries_[key] = std::move(e);
    trim();
    return out;
}

void ShadowBakeCache::erase(std::map<Key, Entry>::iterator it) {
    // The list node is reached through the entry, so the entry itself has to go last.
    bytes_ -= it->second.bytes;
    uses_.erase(it->second.use);
    entries_.erase(it);
}

void ShadowBakeCache::trim() {
    while (bytes_ > limit_ && !uses_.empty()) erase(entries_.find(uses_.back()));
}

void ShadowBakeCache::set_byte_limit(size_t limit) {
    // Lowering the limit evicts at once, but textures already handed out live on through their
    // shared pointers.
    limit_ = limit;
    trim();
}

void ShadowBakeCache::clear() {
    entries_.clear();
    uses_.clear();
    bytes_ = 0;
}

}  // namespace engine
