#include "engine/render/text_cache.hpp"

#include <algorithm>
#include <vector>

#include "engine/render/font.hpp"
#include "engine/render/texture.hpp"

namespace engine {

TextCache& TextCache::instance() {
    static TextCache c;
    return c;
}

std::shared_ptr<Texture> TextCache::get(const Font& font, std::string_view text, int outline) {
    if (text.empty()) return nullptr;
    auto key = std::make_tuple(font.key(), std::string(text), outline);
    auto it = entries_.find(key);
    if (it == entries_.end()) {
        std::shared_ptr<Texture> tex;
        if (auto img = font.rasterize(text, outline)) tex = Texture::from_image(std::move(*img));
        it = entries_.emplace(std::move(key), Entry{tex, 0}).first;
        if (entries_.size() > limit_) {
            it->second.last_use = ++clock_;
            auto result = it->second.texture;
            trim();
            return result;
        }
    }
    it->second.last_use = ++clock_;
    return it->second.texture;
}

void TextCache::trim() {
    std::vector<uint64_t> uses;
    uses.reserve(entries_.size());
    for (auto& [k, e] : entries_) uses.push_back(e.last_use);
    std::nth_element(uses.begin(), uses.begin() + uses.size() / 2, uses.end());
    uint64_t cut = uses[uses.size() / 2];
    for (auto it = entries_.begin(); it != entries_.end();) {
        it = it->second.last_use < cut ? entries_.erase(it) : std::next(it);
    }
}

}  // namespace engine
