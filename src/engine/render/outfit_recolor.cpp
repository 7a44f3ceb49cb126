/*
 * Bakes recoloured copies of a template and keeps them in a cache bounded by count and bytes. get
 * looks a sheet up by template address and key, and on a miss recolours, evicts and stores.
 * baked_, uses_ and bytes_ describe the same set of sheets and must change together, which is why
 * removal goes through drop or clear.
 */
#include "engine/render/outfit_recolor.hpp"

#include "engine/core/log.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {
// Which part a mask pixel marks, or -1. Only pure colours count, so the
// antialiased edge of a mask never tints a neighbouring part.
int part_of(uint32_t rgba) {
    // Any alpha above zero counts. The shift drops it and leaves red, green, blue: opaque red,
    // 0xFF0000FF, becomes 0xFF0000.
    if ((rgba & 0xFF) == 0) return -1;
    switch (rgba >> 8) {
        case 0xFFFF00:
            return OutfitRecolor::HEAD;
        case 0xFF0000:
            return OutfitRecolor::BODY;
        case 0x00FF00:
            return OutfitRecolor::LEGS;
        case 0x0000FF:
            return OutfitRecolor::FEET;
        default:
            return -1;
    }
}
}  // namespace

Image OutfitRecolor::recolor(const Image& tmpl, const Image& mask,
                             const std::array<Color, 4>& colors) {
    Image out = tmpl;
    if (mask.width() != tmpl.width() || mask.height() != tmpl.height()) {
        log_warning("Outfit", "máscara {}x{} não casa com o modelo {}x{}", mask.width(),
                    mask.height(), tmpl.width(), tmpl.height());
        return out;
    }
    for (int y = 0; y < tmpl.height(); ++y) {
        for (int x = 0; x < tmpl.width(); ++x) {
            int part = part_of(mask.get_rgba(x, y));
            if (part < 0) continue;
            Color c = tmpl.get_pixel(x, y);
            // `colors` follows the order of Part. Multiplying can only keep or darken a channel
            // for factors up to 1: 200 times 0.5 gives 100.
            const Color& m = colors[part];
            out.set_pixel(x, y, Color(c.r * m.r, c.g * m.g, c.b * m.b, c.a));
        }
    }
    return out;
}

OutfitRecolor::OutfitRecolor(size_t max_count, size_t max_bytes)
    : max_count_(max_count), max_bytes_(max_bytes) {}

void OutfitRecolor::clear() {
    baked_.clear();
    uses_.clear();
    bytes_ = 0;
}

void OutfitRecolor::drop(std::map<Key, Entry>::iterator it) {
    bytes_ -= it->second.bytes;
    // The list node is reached through the map entry, so it must go before the entry does.
    uses_.erase(it->second.use);
    baked_.erase(it);
}

std::shared_ptr<Texture> OutfitRecolor::get(const std::shared_ptr<Texture>& tmpl,
                                            const std::shared_ptr<Texture>& mask,
                                            const std::string& key,
                                            const std::array<Color, 4>& colors) {
    if (!tmpl || !tmpl->image()) return nullptr;
    if (!mask || !mask->image()) return tmpl;
    // Neither the mask nor the colours are compared on a hit, so `key` has to differ whenever the
    // wanted result does.
    Key k(tmpl.get(), key);
    if (auto it = baked_.find(k); it != baked_.end()) {
        if (it->second.tmpl.lock() == tmpl) {
            // splice moves the node without invalidating iterators, so the stored `use` stays
            // good.
            uses_.splice(uses_.begin(), uses_, it->second.use);
            return it->second.baked;
        }
        // Another template now lives at the same address.
        drop(it);
    }
    auto tex = Texture::from_image(recolor(*tmpl->image(), *mask->image(), colors));
    const size_t size = size_t(tex->width()) * size_t(tex->height()) * 4;
    // Makes room before inserting. A 512x512 sheet takes 1 MiB, so the default byte limit holds 64
    // of them, reached before the count limit. A sheet larger than the whole limit empties the
    // cache and is still stored.
    while (!baked_.empty() && (baked_.size() >= max_count_ || bytes_ + size > max_bytes_))
        drop(baked_.find(uses_.back()));
    // Goes in first so that uses_.begin() below is this sheet's own node.
    uses_.push_front(k);
    baked_[k] = Entry{tmpl, tex, size, uses_.begin()};
    bytes_ += size;
    return tex;
}

}  // namespace engine
