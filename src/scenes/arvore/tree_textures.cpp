/*
 * Makes white round masks in code, loads icons from disk, and keeps a chain of ever smaller copies
 * for each picture. A request runs through `pick`, which compares the wanted side with the copies'
 * widths. The disc and ring chains are built on first use, while those of other textures live in
 * one map that `scaled` fills as textures turn up.
 */
#include "scenes/arvore/tree_textures.hpp"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <map>
#include <vector>

#include "engine/render/texture.hpp"
#include "engine/render/texture_cache.hpp"

namespace scenes {

namespace {

using Chain = std::vector<std::shared_ptr<engine::Texture>>;

float clamp01(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

engine::Image round_image(bool ring) {
    engine::Image img(TreeTextures::SIDE, TreeTextures::SIDE);
    for (int y = 0; y < TreeTextures::SIDE; ++y) {
        for (int x = 0; x < TreeTextures::SIDE; ++x) {
            // The centre is 47.5 because the pixels run from 0 to 95, so the middle falls between
            // two of them.
            float d = std::hypot(static_cast<float>(x) - 47.5f, static_cast<float>(y) - 47.5f);
            float a = clamp01(47.0f - d + 0.5f);
            // Cuts the hole: the ring is fully opaque from about d = 35.98 to 46.5, with a soft
            // edge one pixel wide on each side.
            if (ring) a = std::min(a, clamp01(d - (47.0f - 11.52f) + 0.5f));
            img.set_pixel(x, y, engine::Color(1, 1, 1, a));
        }
    }
    return img;
}

// Half the size, each pixel the alpha-weighted mean of four (so transparent
// neighbours do not darken the edges).
engine::Image halved(const engine::Image& src) {
    int w = std::max(1, src.width() / 2), h = std::max(1, src.height() / 2);
    engine::Image out(w, h);
    const uint8_t* p = src.data();
    uint8_t* o = out.data();
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float rgb[3] = {0, 0, 0};
            float a = 0;
            for (int k = 0; k < 4; ++k) {
                // Bit 0 of `k` picks the column and bit 1 the row. The clamp repeats the last
                // pixel when a side is only 1 long.
                int sx = std::min(src.width() - 1, 2 * x + (k & 1));
                int sy = std::min(src.height() - 1, 2 * y + (k >> 1));
                const uint8_t* px = p + (static_cast<size_t>(sy) * src.width() + sx) * 4;
                float pa = px[3];
                for (int c = 0; c < 3; ++c) rgb[c] += px[c] * pa;
                a += pa;
            }
            uint8_t* q = o + (static_cast<size_t>(y) * w + x) * 4;
            for (int c = 0; c < 3; ++c)
                q[c] = a > 0 ? static_cast<uint8_t>(std::lround(rgb[c] / a)) : 0;
            // Alpha is a plain mean, unlike the colour: two opaque pixels of value 200 beside two
            // clear ones give colour 200 and alpha 510 / 4, rounded to 128.
            q[3] = static_cast<uint8_t>(std::lround(a / 4));
        }
    }
    return out;
}

Chain chain_of(engine::Image img) {
    Chain c;
    c.push_back(engine::Texture::from_image(img));
    // Stops once either side is 8 or less, so a 96 pixel picture gives widths 96, 48, 24, 12 and
    // 6.
    while (img.width() > 8 && img.height() > 8) {
        img = halved(img);
        c.push_back(engine::Texture::from_image(img));
    }
    return c;
}

std::shared_ptr<engine::Texture> pick(const Chain& c, float side_px) {
    if (c.empty()) return nullptr;
    // Walks from the smallest copy up: a side of 30 passes over 6, 12 and 24 and takes 48. A side
    // above the largest width falls through to the full picture.
    for (size_t i = c.size(); i-- > 0;)
        if (static_cast<float>(c[i]->width()) >= side_px) return c[i];
    return c.front();
}

std::map<const engine::Texture*, Chain>& chains() {
    static std::map<const engine::Texture*, Chain> m;
    return m;
}

}  // namespace

engine::Image TreeTextures::disc_image() {
    return round_image(false);
}

engine::Image TreeTextures::ring_image() {
    return round_image(true);
}

std::shared_ptr<engine::Texture> TreeTextures::disc(float side_px) {
    static const Chain c = chain_of(disc_image());
    return pick(c, side_px);
}

std::shared_ptr<engine::Texture> TreeTextures::ring(float side_px) {
    static const Chain c = chain_of(ring_image());
    return pick(c, side_px);
}

std::shared_ptr<engine::Texture> TreeTextures::icon(int n, float side_px) {
    char path[64];
    std::snprintf(path, sizeof path, ICON_PATH, n);
    return scaled(engine::TextureCache::instance().get(path), side_px);
}

std::shared_ptr<engine::Texture> TreeTextures::scaled(const std::shared_ptr<engine::Texture>& tex,
                                                      float side_px) {
    if (!tex || !tex->image()) return tex;
    auto& all = chains();
    auto it = all.find(tex.get());
    if (it == all.end()) {
        Chain c = chain_of(*tex->image());
        // Holding `tex` here also keeps it alive, so its address, which is the map key, cannot
        // pass to another texture while the entry exists.
        c.front() = tex;  // the original stays the top of its chain
        it = all.emplace(tex.get(), std::move(c)).first;
    }
    return pick(it->second, side_px);
}

}  // namespace scenes
