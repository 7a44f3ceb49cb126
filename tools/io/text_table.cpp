/*
 * Splits table text into numbered lines of words and checks the forms a word may take. lines()
 * copies no text: its words are views, so the caller's buffer must outlive them. size() and rgb()
 * may have changed their out arguments by the time they return false.
 */
#include "io/text_table.hpp"

#include <cstdint>

namespace tools::io {

std::vector<TextTable::Line> TextTable::lines(std::string_view text) {
    std::vector<Line> out;
    int no = 0;
    size_t pos = 0;
    while (pos <= text.size()) {
        size_t eol = text.find('\n', pos);
        if (eol == std::string_view::npos) eol = text.size();
        std::string_view line = text.substr(pos, eol - pos);
        pos = eol + 1;
        // Counted before blank and comment lines are dropped, so the numbers match the file's own
        // lines.
        ++no;
        // The cut may fall inside a word: "ab#cd" leaves "ab".
        if (size_t hash = line.find('#'); hash != std::string_view::npos)
            line = line.substr(0, hash);
        Line l{no, {}};
        size_t i = 0;
        while (i < line.size()) {
            while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) ++i;
            size_t j = i;
            while (j < line.size() && line[j] != ' ' && line[j] != '\t' && line[j] != '\r') ++j;
            if (j > i) l.words.push_back(line.substr(i, j - i));
            i = j;
        }
        if (!l.words.empty()) out.push_back(std::move(l));
    }
    return out;
}

bool TextTable::plain_name(std::string_view s) {
    if (s.empty()) return false;
    for (char c : s) {
        bool ok = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_';
        if (!ok) return false;
    }
    return true;
}

bool TextTable::size(std::string_view s, int max, int& w, int& h) {
    size_t x = s.find('x');
    // "32x16" gives 32 and 16; "32x16x8" fails because number() must use up all of "16x8".
    return x != std::string_view::npos && number(s.substr(0, x), w) && number(s.substr(x + 1), h) &&
           w >= 1 && h >= 1 && w <= max && h <= max;
}

bool TextTable::rgb(std::string_view s, uint32_t& out) {
    if (s.size() != 6) return false;
    out = 0;
    for (char c : s) {
        int d = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
        if (d < 0) return false;
        out = out * 16 + uint32_t(d);
    }
    return true;
}

}  // namespace tools::io
