/*
 * Repairs the UTF-8 first and then copies whole characters one by one, so that the limit counts
 * characters and not bytes.
 */
#include "ui/texto_limpo.hpp"

#include <cstdint>

#include "engine/core/utf8.hpp"

namespace ui {

std::string texto_limpo(std::string_view text, size_t max_chars) {
    const std::string valid = engine::utf8_sanitize(text);
    std::string out;
    out.reserve(valid.size());
    size_t chars = 0;
    for (size_t i = 0; i < valid.size();) {
        const auto c = static_cast<uint8_t>(valid[i]);
        // The first byte gives the length of the sequence, which holds only because `valid` is
        // already well formed.
        const size_t n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        const bool c0 = c < 0x20 || c == 0x7F;
        // U+0080..U+009F are encoded C2 80..C2 9F.
        const bool c1 =
            c == 0xC2 && i + 1 < valid.size() && static_cast<uint8_t>(valid[i + 1]) < 0xA0;
        if (c1 || (c0 && c != '\t' && c != '\n' && c != '\r')) {
            i += n;
            continue;
        }
        // Reached only when one more character would be kept, so a text of exactly `max_chars`
        // stays whole. With a limit of 5, "abcdefg" becomes "ab...".
        if (chars == max_chars) {
            // Room for the mark: drop the last three characters kept.
            for (int k = 0; k < 3 && !out.empty(); ++k) {
                // Steps back over continuation bytes (10xxxxxx) to remove a whole character.
                size_t j = out.size() - 1;
                while (j > 0 && (static_cast<uint8_t>(out[j]) & 0xC0) == 0x80) --j;
                out.resize(j);
            }
            out += "...";
            return out;
        }
        if (c0) {
            out += ' ';
        } else {
            out.append(valid, i, n);
        }
        ++chars;
        i += n;
    }
    return out;
}

}  // namespace ui
