/*
 * Loads textures through GameData on the first request and answers later ones from two maps, one
 * for plain images and one for rasterised SVGs. Entries stay until clear().
 */
#include "engine/render/texture_cache.hpp"

#include "engine/core/game_data.hpp"
#include "engine/core/log.hpp"
#include "engine/render/image.hpp"
#include "engine/render/texture.hpp"

namespace engine {

TextureCache& TextureCache::instance() {
    static TextureCache c;
    return c;
}

std::shared_ptr<Texture> TextureCache::get(const std::string& rel_path) {
    if (auto it = textures_.find(rel_path); it != textures_.end()) return it->second;
    std::shared_ptr<Texture> tex;
    if (auto bytes = GameData::instance().read(rel_path)) {
        if (auto img = Image::from_encoded(*bytes)) {
            tex = Texture::from_image(std::move(*img));
        } else {
            log_warning("Texture", "imagem ilegível: {}", rel_path);
        }
    }
    // Also reached with a null tex after a failed read or decode, so find() then hits and returns
    // null until clear().
    textures_[rel_path] = tex;
    return tex;
}

std::shared_ptr<Texture> TextureCache::get_svg(const std::string& rel_path, int width, int height) {
    // The size is part of the key: one file asked for at 32x32 and 64x64 gives two entries.
    auto key = std::make_tuple(rel_path, width, height);
    if (auto it = svgs_.find(key); it != svgs_.end()) return it->second;
    std::shared_ptr<Texture> tex;
    if (auto bytes = GameData::instance().read(rel_path)) {
        if (auto img = Image::from_svg(*bytes, width, height)) {
            tex = Texture::from_image(std::move(*img));
        } else {
            log_warning("Texture", "SVG ilegível: {}", rel_path);
        }
    }
    svgs_[key] = tex;
    return tex;
}

void TextureCache::clear() {
    textures_.clear();
    svgs_.clear();
}

}  // namespace engine
