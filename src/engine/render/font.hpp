#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/core/math_types.hpp"

typedef struct _TTF_Font TTF_Font;

namespace engine {

class Image;

// A TTF font at one pixel size. Measuring needs no renderer; glyph pictures
// are white (colour comes from modulation) and cached by `TextCache`.
class Font {
  public:
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    // Through the game data (so an update pack can replace it); cached per
    // path and size, misses remembered. Null when the file is missing or bad.
    static std::shared_ptr<Font> load(const std::string& rel_path, int size);
    // From bytes already read (tests, embedded data). `key` names the font and
    // size in the string cache, so it must differ between fonts and sizes.
    static std::shared_ptr<Font> from_bytes(std::string bytes, int size, std::string key);

    const std::string& key() const { return key_; }
    int size() const { return size_; }
    int ascent() const;
    int descent() const;
    // Height of one line box, and the distance between baselines.
    int height() const;
    int line_height() const;
    float string_width(std::string_view text) const;
    Vector2 string_size(std::string_view text) const;
    // Lines no wider than `max_width`, breaking at spaces and "\n"; a word wider
    // than the line is broken between characters.
    std::vector<std::string> wrap(std::string_view text, float max_width) const;
    // `text` cut at each "\n"; an empty text is one empty line.
    static std::vector<std::string> split_lines(std::string_view text);
    // Height of `lines` lines set one line height apart.
    float block_height(size_t lines) const;

    // White glyphs of `text`; with `outline` > 0 just the outline ring, whose
    // picture is 2 * outline wider and taller than the fill's.
    std::optional<Image> rasterize(std::string_view text, int outline) const;

  private:
    Font(std::shared_ptr<std::string> bytes, TTF_Font* f, int size, std::string key);
    static std::shared_ptr<Font> open(std::shared_ptr<std::string> bytes, int size,
                                      std::string key);
    // This font drawing outlines of `outline` pixels, opened on its own; null
    // when SDL_ttf refuses.
    TTF_Font* outlined(int outline) const;

    std::shared_ptr<std::string> bytes_;  // TTF reads from this for the font's lifetime
    TTF_Font* font_ = nullptr;
    // SDL_ttf drops a font's glyphs whenever its outline changes, and strings
    // are drawn in pairs (fill and ring): each outline keeps a font of its own
    // (null: refused), so that digits and names are not drawn afresh each time.
    mutable std::unordered_map<int, TTF_Font*> outlined_;
    // Layout measures the same strings over and over; shaping them is costly.
    static constexpr size_t MEDIDAS_MAX = 4096;
    mutable std::unordered_map<std::string, Vector2> medidas_;
    int size_ = 0;
    std::string key_;
};

}  // namespace engine
