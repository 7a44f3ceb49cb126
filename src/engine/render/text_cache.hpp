#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

namespace engine {

class Font;
class Texture;

// Rendered strings keyed by font, text and outline: white glyphs, coloured by
// modulation when drawn. Bounded: past the limit the oldest-used half goes
// (pictures still held by draw lists live on).
class TextCache {
  public:
    static TextCache& instance();
    // Null for empty text or when the font cannot draw it.
    std::shared_ptr<Texture> get(const Font& font, std::string_view text, int outline);
    size_t size() const { return entries_.size(); }
    void clear() { entries_.clear(); }
    void set_limit(size_t limit) { limit_ = limit; }

  private:
    struct Entry {
        std::shared_ptr<Texture> texture;
        uint64_t last_use = 0;
    };
    void trim();
    std::map<std::tuple<std::string, std::string, int>, Entry> entries_;
    uint64_t clock_ = 0;
    size_t limit_ = 4096;
};

}  // namespace engine
