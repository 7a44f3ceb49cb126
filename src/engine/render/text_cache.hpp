#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/core/math_types.hpp"
#include "engine/render/text_style.hpp"

namespace engine {

class Font;
class Texture;

// A string drawn with its outline and shadow in their colours, as one picture.
// `offset` places the picture's top-left from the fill's.
struct TextPicture {
    std::shared_ptr<Texture> texture;
    Vector2 offset;
};

// Rendered strings keyed by font, text and outline: white glyphs, coloured by
// modulation when drawn; and whole styled strings (fill colour and style in
// the key) composed from them. Bounded: past the limit the oldest-used half of
// each goes (pictures still held by draw lists live on).
class TextCache {
  public:
    static TextCache& instance();
    // Null for empty text or when the font cannot draw it.
    std::shared_ptr<Texture> get(const Font& font, std::string_view text, int outline);
    // The shadow, outline ring and fill of `text` composed in their colours
    // (each over the one before), as drawing them one by one would give over
    // any background. A null texture when nothing can be drawn.
    TextPicture get_picture(const Font& font, std::string_view text, Color color,
                            const TextStyle& style);
    size_t size() const { return entries_.size() + pictures_.size(); }
    void clear() {
        entries_.clear();
        pictures_.clear();
    }
    void set_limit(size_t limit) { limit_ = limit; }

  private:
    template <typename T>
    struct Entry {
        T value;
        uint64_t last_use = 0;
    };
    struct PictureKey {
        std::string font;
        std::string text;
        int outline = 0;
        std::array<uint8_t, 12> colors{};  // fill, outline, shadow as rgba bytes
        float shadow_x = 0, shadow_y = 0;
        auto operator<=>(const PictureKey&) const = default;
    };
    template <typename Map, typename Make>
    auto& lookup(Map& map, typename Map::key_type key, Make make);

    std::map<std::tuple<std::string, std::string, int>, Entry<std::shared_ptr<Texture>>> entries_;
    std::map<PictureKey, Entry<TextPicture>> pictures_;
    uint64_t clock_ = 0;
    size_t limit_ = 4096;
};

}  // namespace engine
