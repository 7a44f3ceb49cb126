#pragma once

#include <string>
#include <string_view>

namespace engine {

// Letters A-Z lowered; every other byte (UTF-8 included) stays as it is.
std::string ascii_lower(std::string_view text);

// The text without the ASCII white space (space, tab, CR, LF, FF, VT) at its ends.
std::string strip_ascii_space(std::string_view text);

// A name that may become part of a file path: one or more of a-z, 0-9, '_' and '-'.
bool is_base_name(std::string_view name);

// A relative path of base names separated by '/' that ends in ".png": what a
// data file may name as a picture, so that it cannot reach outside its folder.
bool is_png_base_path(std::string_view path);

}  // namespace engine
