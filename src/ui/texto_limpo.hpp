#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace ui {

// Text from the server (a name, an item name) made fit to show: invalid UTF-8
// becomes U+FFFD, control characters (C0, DEL, C1) go, and it is cut after
// `max_pontos` code points, so a hostile value can neither break a line nor
// push a window's layout off the screen.
std::string texto_limpo(std::string_view texto, size_t max_pontos = 32);

}  // namespace ui
