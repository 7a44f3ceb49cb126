/*
 * Text helpers that compare bytes against fixed ASCII ranges, so the locale has no effect and
 * bytes of multi-byte UTF-8 characters never match.
 */
#include "engine/core/ascii_text.hpp"

#include <algorithm>

namespace engine {

std::string ascii_lower(std::string_view text) {
    std::string out(text);
    for (char& c : out) {
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    }
    return out;
}

std::string strip_ascii_space(std::string_view text) {
    constexpr std::string_view space = " \t\r\n\f\v";
    size_t a = text.find_first_not_of(space);
    if (a == std::string_view::npos) return {};
    size_t b = text.find_last_not_of(space);
    return std::string(text.substr(a, b - a + 1));
}

bool is_base_name(std::string_view name) {
    if (name.empty()) return false;
    return std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
    });
}

// Each part between slashes must pass is_base_name: "a/b.png" is accepted, while "/a.png",
// "a//b.png" and "../a.png" fail on an empty part or a dot.
bool is_png_base_path(std::string_view path) {
    constexpr std::string_view EXT = ".png";
    if (path.size() <= EXT.size() || path.substr(path.size() - EXT.size()) != EXT) return false;
    std::string_view rest = path.substr(0, path.size() - EXT.size());
    while (true) {
        const size_t slash = rest.find('/');
        // Without a slash left, npos makes substr take the whole rest, so the last part is checked
        // too.
        if (!is_base_name(rest.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        rest = rest.substr(slash + 1);
    }
}

}  // namespace engine
