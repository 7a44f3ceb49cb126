/*
 * Reads the text lines of the art tables and measures the visible area of images.
 * SpecLine::parse() splits a line without judging its values; parse_int(), parse_frame() and
 * is_slug() check single values and report failure by returning false. used_box() and unite()
 * share the convention that width 0 means an empty box.
 */
#include "sprites/spec_line.hpp"

#include <algorithm>
#include <charconv>
#include <sstream>

namespace tools::sprites {

SpecLine SpecLine::parse(std::string_view line, size_t words) {
    SpecLine out;
    std::string text(line.substr(0, line.find('#')));
    std::istringstream in(text);
    std::string w;
    while (in >> w) {
        size_t eq = w.find('=');
        // With `words` = 1, "orc height=44 robe" gives the word "orc" and the keys height=44 and
        // robe=1.
        if (eq == std::string::npos && out.keys.empty() && out.words.size() < words)
            out.words.push_back(w);
        else if (eq == std::string::npos)
            out.keys.emplace_back(w, "1");
        else
            out.keys.emplace_back(w.substr(0, eq), w.substr(eq + 1));
    }
    return out;
}

std::optional<std::string> SpecLine::get(std::string_view key) const {
    // The first match wins when a key is repeated.
    for (const auto& [k, v] : keys)
        if (k == key) return v;
    return std::nullopt;
}

bool parse_int(std::string_view s, int lo, int hi, int& out) {
    // `out` is already overwritten when a number parses but lies outside the range, so use it only
    // on true.
    auto r = std::from_chars(s.data(), s.data() + s.size(), out);
    return r.ec == std::errc() && r.ptr == s.data() + s.size() && out >= lo && out <= hi;
}

bool parse_frame(std::string_view v, int& w, int& h) {
    size_t x = v.find('x');
    return x != std::string_view::npos && parse_int(v.substr(0, x), 16, 256, w) &&
           parse_int(v.substr(x + 1), 16, 256, h);
}

bool is_slug(std::string_view s) {
    if (s.empty() || s.front() == '-' || s.back() == '-') return false;
    for (size_t i = 0; i < s.size(); ++i) {
        char c = s[i];
        // s[i - 1] is in bounds because a leading "-" was rejected above.
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || (c == '-' && s[i - 1] != '-');
        if (!ok) return false;
    }
    return true;
}

Box used_box(const tileset::Image& img, int x, int y, int w, int h) {
    int x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (int j = 0; j < h; ++j)
        for (int i = 0; i < w; ++i)
            if (img.alpha(x + i, y + j) > 0) {
                x0 = std::min(x0, i);
                x1 = std::max(x1, i);
                y0 = std::min(y0, j);
                y1 = std::max(y1, j);
            }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

Box unite(const Box& a, const Box& b) {
    // An empty box sits at (0, 0) and would otherwise drag the union to that corner.
    if (a.w == 0) return b;
    if (b.w == 0) return a;
    int x0 = std::min(a.x, b.x), y0 = std::min(a.y, b.y);
    int x1 = std::max(a.x + a.w, b.x + b.w), y1 = std::max(a.y + a.h, b.y + b.h);
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace tools::sprites
