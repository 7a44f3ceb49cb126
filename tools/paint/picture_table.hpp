#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "io/tool_output.hpp"
#include "tileset/image.hpp"

namespace tools::paint {

// The tables of pictures: one PNG a line, "<kind> <file under assets/> ...".  The
// file must be a relative .png path that stays below assets/ and is named once.
class PictureTable {
  public:
    // Paints the picture of one line's words into the image, or says why not.
    using PaintLine = std::function<bool(const std::vector<std::string_view>& words,
                                         tileset::Image& out, std::string& why)>;

    // Every line through `paint_line`, encoded under assets/; `empty` is the error
    // for a table without lines.
    static io::ToolOutput build(std::string_view table, const char* empty,
                                const PaintLine& paint_line);
};

}  // namespace tools::paint
