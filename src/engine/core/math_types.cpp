#include "engine/core/math_types.hpp"

#include <cstring>

namespace engine {

namespace {

int hex_digit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

}  // namespace

// Turns pairs of hexadecimal digits into channels from 0 to 1. "#ff8000" gives 255/255, 128/255
// and 0, with alpha left at 1 because only three pairs were read; a null text, wrong length or bad
// digit gives the fallback.
Color Color::html(const char* text, Color fallback) {
    if (!text) return fallback;
    if (*text == '#') ++text;
    size_t n = std::strlen(text);
    if (n != 6 && n != 8) return fallback;
    float ch[4] = {0, 0, 0, 1};
    for (size_t i = 0; i < n / 2; ++i) {
        int hi = hex_digit(text[2 * i]), lo = hex_digit(text[2 * i + 1]);
        if (hi < 0 || lo < 0) return fallback;
        ch[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return {ch[0], ch[1], ch[2], ch[3]};
}

}  // namespace engine
