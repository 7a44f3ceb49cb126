/*
 * Checks, repairs, lowers and cuts UTF-8 held as plain bytes. utf8_valid() and utf8_sanitize()
 * both step through the text with sequence_length(), so they agree on what is well formed; the
 * others assume valid text and tell code points apart by their first bytes.
 */
#include "engine/core/utf8.hpp"

#include <cstddef>
#include <cstdint>
#include <cstring>

namespace engine {

namespace {

// Length of the well-formed sequence that starts at p, or 0 when there is none.
size_t sequence_length(const uint8_t* p, const uint8_t* end) {
    uint8_t c = *p;
    if (c < 0x80) return 1;
    size_t extra;
    uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        if (c == 0xE0) lo = 0xA0;  // overlong
        if (c == 0xED) hi = 0x9F;  // surrogates
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        if (c == 0xF0) lo = 0x90;  // overlong
        if (c == 0xF4) hi = 0x8F;  // above U+10FFFF
    } else {
        return 0;
    }
    // The lead byte needs `extra` bytes after it: for E2 82 at the end of the text, 2 bytes are
    // left and `extra` is 2, so the sequence is cut short.
    if (static_cast<size_t>(end - p) <= extra) return 0;
    if (p[1] < lo || p[1] > hi) return 0;
    for (size_t i = 2; i <= extra; ++i) {
        if ((p[i] & 0xC0) != 0x80) return 0;
    }
    return extra + 1;
}

}  // namespace

bool utf8_valid(std::string_view text) {
    const auto* p = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t* end = p + text.size();
    while (p < end) {
        // Runs of ASCII, the usual content, are skipped eight bytes at a time.
        while (end - p >= 8) {
            uint64_t chunk;
            std::memcpy(&chunk, p, 8);
            // The mask holds the top bit of each byte, so byte order does not matter; one set bit
            // hands the chunk to the slower steps below.
            if (chunk & 0x8080808080808080ULL) break;
            p += 8;
        }
        while (p < end && *p < 0x80) ++p;
        if (p == end) break;
        size_t n = sequence_length(p, end);
        if (n == 0) return false;
        p += n;
    }
    return true;
}

std::string utf8_sanitize(std::string_view text) {
    const auto* begin = reinterpret_cast<const uint8_t*>(text.data());
    const uint8_t* end = begin + text.size();
    std::string out;
    out.reserve(text.size());
    for (const uint8_t* p = begin; p < end;) {
        size_t n = sequence_length(p, end);
        if (n == 0) {
            out += "\xEF\xBF\xBD";
            // Moves on by one byte only, so a good character right after a broken one survives: E2
            // 82 41 gives two U+FFFD and then "A".
            ++p;
        } else {
            out.append(reinterpret_cast<const char*>(p), n);
            p += n;
        }
    }
    return out;
}

std::string utf8_lower(std::string_view text) {
    std::string out(text);
    for (size_t i = 0; i < out.size(); ++i) {
        auto c = static_cast<uint8_t>(out[i]);
        if (c >= 'A' && c <= 'Z') {
            out[i] = static_cast<char>(c + 32);
        } else if (c == 0xC3 && i + 1 < out.size()) {
            // U+00C0..U+00DE are C3 80..C3 9E; their small letters are 0x20 above.
            auto d = static_cast<uint8_t>(out[i + 1]);
            // D7 is the multiplication sign, which has no small letter. C3 89 (É) becomes C3 A9
            // (é), so the length in bytes never changes.
            if (d >= 0x80 && d <= 0x9E && d != 0x97) out[i + 1] = static_cast<char>(d + 0x20);
            ++i;
        }
    }
    return out;
}

int utf8_length(std::string_view text) {
    int n = 0;
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80) ++n;
    return n;
}

std::string_view utf8_prefix(std::string_view text, int count) {
    int n = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if ((static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) continue;
        // The cut falls just before the first byte of code point number `count`, so no sequence is
        // split: "aé" with 1 stops at the C3 and gives "a".
        if (n == count) return text.substr(0, i);
        ++n;
    }
    return text;
}

}  // namespace engine
