/*
 * Keeps rendered text so that repeated strings need not be rasterized again. One map holds white
 * glyph textures per font, text and outline size; the other holds finished pictures with shadow,
 * outline and fill merged in their colours. A missing picture is built from the glyph textures, so
 * its lookup runs a second lookup in the other map. Both share one clock and the same limits, but
 * each has its own byte total.
 */
#include "engine/render/text_cache.hpp"

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/font.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"

namespace engine {

namespace {

// lround(v * 255) of v clamped to [0, 1], without a call into the maths
// library: a new picture takes four per pixel of each layer.
uint8_t byte(float v) {
    const float t = std::clamp(v, 0.0f, 1.0f) * 255.0f;
    // std::clamp hands NaN back unchanged, and the negated comparison catches it before the
    // integer cast, which would be undefined. Halves round up: 0.5 becomes 127.5 and then 128.
    if (!(t > 0.0f)) return 0;  // NaN too
    const int whole = static_cast<int>(t);
    return static_cast<uint8_t>(whole + (t - static_cast<float>(whole) >= 0.5f ? 1 : 0));
}

// `glyphs` (white, their alpha the coverage) tinted by `c` and laid over `out`
// with its top-left at `at`: the usual "over" of unpremultiplied colours.
void lay_over(Image& out, const Image& glyphs, Vector2i at, Color c) {
    for (int y = 0; y < glyphs.height(); ++y) {
        const uint8_t* src = glyphs.data() + static_cast<size_t>(y) * glyphs.width() * 4;
        // No bounds are checked here, so `at` must be non-negative and the glyphs must fit inside
        // `out`. get_picture sizes its image to ensure this.
        uint8_t* dst = out.data() + (static_cast<size_t>(y + at.y) * out.width() + at.x) * 4;
        for (int x = 0; x < glyphs.width(); ++x, src += 4, dst += 4) {
            float sa = src[3] / 255.0f * c.a;
            // Skipping clear texels also keeps oa above zero for the division below.
            if (sa <= 0.0f) continue;
            float da = dst[3] / 255.0f;
            float oa = sa + da * (1.0f - sa);
            float keep = da * (1.0f - sa);
            const float sc[3] = {c.r, c.g, c.b};
            // Each colour is weighted by its share of the resulting alpha. Half-opaque white over
            // opaque black gives sa = 0.5, keep = 0.5 and oa = 1, so the channel becomes 128.
            for (int k = 0; k < 3; ++k) dst[k] = byte((sc[k] * sa + dst[k] / 255.0f * keep) / oa);
            dst[3] = byte(oa);
        }
    }
}

}  // namespace

TextCache& TextCache::instance() {
    static TextCache c;
    return c;
}

namespace {
// Counts four bytes per pixel; a null texture costs nothing towards the byte limit.
size_t bytes_of(const std::shared_ptr<Texture>& t) {
    return t ? static_cast<size_t>(t->width()) * t->height() * 4 : 0;
}
size_t bytes_of(const TextPicture& p) {
    return bytes_of(p.texture);
}
}  // namespace

void TextCache::clear() {
    entries_.clear();
    pictures_.clear();
    // The totals must fall with the maps, or later lookups would believe the cache is over its
    // limit and keep trimming.
    entry_bytes_ = picture_bytes_ = 0;
}

// The key is taken by value so that it can be moved into the map on a miss. Whatever `make`
// returns is stored, even a null texture, so text that failed to render is not tried again while
// its entry lasts.
template <typename Map, typename Make>
auto TextCache::lookup(Map& map, size_t& bytes, typename Map::key_type key, Make make) {
    auto it = map.find(key);
    if (it == map.end()) {
        // This may re-enter lookup for the other map, which is why the new entry's stamp is taken
        // afterwards. It must not add to or trim this same map.
        auto value = make();
        size_t size = bytes_of(value);
        it =
            map.emplace(std::move(key), typename Map::mapped_type{std::move(value), 0, size}).first;
        bytes += size;
    }
    it->second.last_use = ++clock_;
    // Copied before trimming, so the caller's result does not depend on the entry.
    auto result = it->second.value;
    if (map.size() > limit_ || bytes > byte_limit_) {
        // Drop what was used before the median use; the entry just used stays.
        std::vector<uint64_t> uses;
        uses.reserve(map.size());
        for (auto& [k, e] : map) uses.push_back(e.last_use);
        std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
        // Stamps 3, 7, 8, 12 and 20 give a cut of 8, so 3 and 7 go. A lone entry is its own median
        // and stays even when it exceeds the byte limit.
        uint64_t cut = uses[uses.size() / 2];
        for (auto at = map.begin(); at != map.end();) {
            if (at->second.last_use < cut) {
                // Subtracts the size recorded at insertion, so the total stays the exact sum of
                // the entries.
                bytes -= at->second.bytes;
                at = map.erase(at);
            } else {
                ++at;
            }
        }
    }
    return result;
}

std::shared_ptr<Texture> TextCache::get(const Font& font, std::string_view text, int outline) {
    if (text.empty()) return nullptr;
    // The key owns a copy of the text, since the view may not outlive the call.
    return lookup(entries_, entry_bytes_, std::make_tuple(font.key(), std::string(text), outline),
                  [&] {
                      std::shared_ptr<Texture> tex;
                      if (auto img = font.rasterize(text, outline))
                          tex = Texture::from_image(std::move(*img));
                      return tex;
                  });
}

TextPicture TextCache::get_picture(const Font& font, std::string_view text, Color color,
                                   const TextStyle& style) {
    if (text.empty()) return {};
    int outline = std::max(0, style.outline_size);
    PictureKey key{font.key(), std::string(text),     outline,
                   {},         style.shadow_offset.x, style.shadow_offset.y};
    const Color colors[3] = {color, style.outline_color, style.shadow_color};
    for (int i = 0; i < 3; ++i) {
        // Colours are compared as bytes, so shades that round to the same values share one
        // picture.
        key.colors[i * 4 + 0] = byte(colors[i].r);
        key.colors[i * 4 + 1] = byte(colors[i].g);
        key.colors[i * 4 + 2] = byte(colors[i].b);
        key.colors[i * 4 + 3] = byte(colors[i].a);
    }
    return lookup(pictures_, picture_bytes_, std::move(key), [&] {
        TextPicture pic;
        // These local pointers keep both textures alive: fetching the ring can trim the glyph map,
        // and the layers below hold raw pointers into the images.
        auto fill = get(font, text, 0);
        auto ring = outline > 0 ? get(font, text, outline) : nullptr;
        if (!fill || !fill->image() || (ring && !ring->image())) return pic;
        // Layers in the fill's frame, bottom first, as draw_string lays them.
        struct Layer {
            const Image* glyphs;
            Vector2i at;
            Color color;
        };
        std::vector<Layer> layers;
        Vector2i ring_at{-outline, -outline};
        // Offsets are cut towards zero to whole pixels, so 1.7 becomes 1 and -1.7 becomes -1.
        Vector2i shadow{static_cast<int>(style.shadow_offset.x),
                        static_cast<int>(style.shadow_offset.y)};
        if (style.shadow_color.a > 0.0f) {
            // With an outline the shadow is cast by the wider ring shape, otherwise by the plain
            // glyphs.
            if (ring) {
                layers.push_back({ring->image(), ring_at + shadow, style.shadow_color});
            } else {
                layers.push_back({fill->image(), shadow, style.shadow_color});
            }
        }
        if (ring) layers.push_back({ring->image(), ring_at, style.outline_color});
        layers.push_back({fill->image(), {0, 0}, color});
        // The box starts as the fill and grows to hold each layer. With a 40x12 fill, a 44x16 ring
        // at (-2, -2) and a shadow of (3, 3), it runs from (-2, -2) to (45, 17), making a 47x19
        // image.
        Vector2i lo{0, 0}, hi{fill->width(), fill->height()};
        for (const Layer& l : layers) {
            lo = {std::min(lo.x, l.at.x), std::min(lo.y, l.at.y)};
            hi = {std::max(hi.x, l.at.x + l.glyphs->width()),
                  std::max(hi.y, l.at.y + l.glyphs->height())};
        }
        Image out(hi.x - lo.x, hi.y - lo.y);
        // Subtracting lo makes each position non-negative, as lay_over requires.
        for (const Layer& l : layers) lay_over(out, *l.glyphs, l.at - lo, l.color);
        pic.texture = Texture::from_image(std::move(out));
        // The offset is zero or negative and tells where the picture's corner lies relative to the
        // fill's, so the glyphs stay put whatever the outline or shadow adds.
        pic.offset = Vector2(static_cast<float>(lo.x), static_cast<float>(lo.y));
        return pic;
    });
}

}  // namespace engine
