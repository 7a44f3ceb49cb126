#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// A text from outside (the server, a data file) made safe to show: well-formed
// UTF-8, without control characters (line breaks and tabs become spaces), and
// at most `max` code points.
std::string texto_limpo(std::string_view texto, size_t max = 64);

}  // namespace ui
