#pragma once

#include <string>
#include <string_view>

namespace engine {

// Well-formed UTF-8: no overlong forms, no surrogates, nothing above U+10FFFF.
bool utf8_valid(std::string_view text);

// The text with every byte that does not start a well-formed sequence replaced by
// U+FFFD, so text read as raw bytes (map files, server strings) can be written where
// UTF-8 is required.
std::string utf8_sanitize(std::string_view text);

// The text with A-Z and the accented capitals of Latin-1 (U+00C0 to U+00DE but
// U+00D7) lowered; every other byte stays as it is.
std::string utf8_lower(std::string_view text);

// Code points of UTF-8 text: the bytes that are not continuation bytes.
int utf8_length(std::string_view text);

// The first `count` code points of `text` (all of it when shorter).
std::string_view utf8_prefix(std::string_view text, int count);

}  // namespace engine
