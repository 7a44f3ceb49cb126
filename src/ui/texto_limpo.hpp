#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// Text from outside (the server, a data file) made fit to show: well-formed
// UTF-8, without control characters (C0, DEL and C1; tabs and line breaks
// become blanks), and at most `max_chars` characters, the cut marked by "...".
std::string texto_limpo(std::string_view text, size_t max_chars = 48);

}  // namespace ui
