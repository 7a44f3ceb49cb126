#pragma once

#include <charconv>
#include <cstdint>
#include <string_view>
#include <vector>

namespace tools::io {

// The committed text tables of the content tools: one record a line, words split
// by blanks, "#" starts a comment, blank lines skipped.
class TextTable {
  public:
    struct Line {
        int no = 0;  // 1-based line number, for error messages
        std::vector<std::string_view> words;
    };

    // The non-empty lines of `text`; the views point into it.
    static std::vector<Line> lines(std::string_view text);

    // The whole word as one number of the type.
    template <typename T>
    static bool number(std::string_view s, T& out) {
        if (s.empty()) return false;
        auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), out);
        return ec == std::errc() && p == s.data() + s.size();
    }

    // a-z, 0-9 and "_": the names the tables give things by.
    static bool plain_name(std::string_view s);
    // "<w>x<h>" with both in 1..max.
    static bool size(std::string_view s, int max, int& w, int& h);
    // Six hexadecimal digits, lower case.
    static bool rgb(std::string_view s, uint32_t& out);
};

}  // namespace tools::io
