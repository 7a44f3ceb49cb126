#pragma once

#include <string>

#include "tileset/image.hpp"

namespace tools::tileset {

// PNG encoding of an RGBA image (colour type 6, 8 bits, no interlace). The same
// image always gives the same bytes: no time or text chunks are written. Empty
// when the image cannot be compressed.
class PngFile {
  public:
    static std::string encode(const Image& img);
};

}  // namespace tools::tileset
