#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "tileset/image.hpp"

namespace tools::sprites {

// One line of the art tables: leading words, then "key=value" settings (a bare
// word after the first "=" setting, or after `words` words, is the flag
// "word=1"). "#" starts a comment; a blank line gives no words.
struct SpecLine {
    std::vector<std::string> words;
    std::vector<std::pair<std::string, std::string>> keys;

    static SpecLine parse(std::string_view line, size_t words);
    // The value of a key, if set.
    std::optional<std::string> get(std::string_view key) const;
};

// A whole decimal integer within [lo, hi].
bool parse_int(std::string_view s, int lo, int hi, int& out);
// A frame size "WxH", each side 16 to 256 pixels.
bool parse_frame(std::string_view v, int& w, int& h);

// a-z, 0-9 and single "-" between them: the ids that name files.
bool is_slug(std::string_view s);

// The smallest box [x, top, w, h] holding every visible pixel of the region;
// all zero for an empty one.
struct Box {
    int x = 0, y = 0, w = 0, h = 0;
};
Box used_box(const tileset::Image& img, int x, int y, int w, int h);
Box unite(const Box& a, const Box& b);

}  // namespace tools::sprites
