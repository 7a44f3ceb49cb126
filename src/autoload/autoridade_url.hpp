#pragma once

#include <string>
#include <string_view>

namespace autoload {

// The host and port part of an address: what follows the scheme, up to the
// path. An address without a scheme is read from its start.
inline std::string autoridade_url(std::string_view url) {
    if (size_t p = url.find("://"); p != std::string_view::npos) url.remove_prefix(p + 3);
    return std::string(url.substr(0, url.find('/')));
}

}  // namespace autoload
