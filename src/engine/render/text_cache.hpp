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
// the key) composed from them. Bounded in entries and in pixel bytes, each
// kind on its own: past either limit the oldest-used half goes (pictures still
// held by draw lists live on).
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
    void clear();
    void set_limit(size_t limit) { limit_ = limit; }
    void set_byte_limit(size_t bytes) { byte_limit_ = bytes; }

  private:
    template <typename T>
    struct Entry {
        T value;
        uint64_t last_use = 0;
        size_t bytes = 0;
    };
    struct PictureKey {
        std::string font;
        std::string text;
        int outline = 0;
        std::array<uint8_t, 12> colors{};  // fill, outline, shadow as rgba bytes
        float shadow_x = 0, shadow_y = 0;
        auto operator<=>(const PictureKey&) const = default;
    };
    // The entry of `key`, made by `make` when missing; `bytes` is the map's total.
    template <typename Map, typename Make>
    auto lookup(Map& map, size_t& bytes, typename Map::key_type key, Make make);

    std::map<std::tuple<std::string, std::string, int>, Entry<std::shared_ptr<Texture>>> entries_;
    std::map<PictureKey, Entry<TextPicture>> pictures_;
    size_t entry_bytes_ = 0;
    size_t picture_bytes_ = 0;
    uint64_t clock_ = 0;
    size_t limit_ = 4096;
    size_t byte_limit_ = size_t{32} << 20;
};

}  // namespace engine
